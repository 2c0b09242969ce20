#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Collider;
class Transform;
}  // namespace Engine

namespace Marvane {

class SoundManager;

// An area of a map the objectives point at: a polygon of marker points (x, z), or without one a
// circle of `radius` around the zone's position. Stations use it for their entrance area as well.
class ObjectiveZone : public Engine::Component {
public:
    // Local scale of the highlight per metre of radius.
    static constexpr float HIGHLIGHT_SCALE_MULTIPLIER = 2.0088496f;

    // Given by the objectives when they build their list.
    int Id = 0;
    std::vector<Engine::Vector2> ZonePolygon;
    std::string zoneName = "Zone X";
    Engine::Transform* mainPoint = nullptr;
    float radius = 50.0f;
    Engine::Transform* pointsContainer = nullptr;
    Engine::Transform* highlightObject = nullptr;
    Engine::GameObject* wallOfLight = nullptr;
    Engine::Transform* testObject = nullptr;
    std::string LocalizationKey;
    // What the highlight's material holds as "_Tiling"; kept here, as nothing draws headless.
    Engine::Vector4 HighlightTiling{};

    Engine::Vector3 Position() const;

    static std::string KeyOf(const std::string& zoneName);

    // The highlight follows the radius; the polygon is rebuilt from the marker points.
    void UpdateZone();
    void SetAsTarget(bool target);
    // Polygon: the even-odd test on x, z. Circle: strictly nearer than the radius in 3D.
    bool ContainsPoint(Engine::Vector3 point) const;
    void SetRadius(float value, bool updateShaderTiling);
    // A linear tween of the radius in game time from where it is now; a running one is replaced.
    void Shrink(float targetRadius, float duration);
    bool IsShrinking() const { return _shrinkTween && _shrinkTween->IsPlaying(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Tweening::TweenHandle _shrinkTween;
};

// On a zone's trigger: plays the entering sound when the local player's own kart drives in.
class ObjectiveZoneEnterSound : public Engine::Component {
public:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    bool WantsUpdate() const override { return false; }

private:
    SoundManager* _soundManager = nullptr;
};

}  // namespace Marvane
