#pragma once

#include <memory>

#include "matchui/map/ActiveBehavior.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace Marvane::UI::Map {

// One blip of the match map: it follows a world object and fades by its behaviour (pings for
// other karts, the common fade for everything else).
class MapTarget : public Engine::Component {
public:
    // Hide the blip while its world object is farther than the map's visibility range.
    bool checkDistance = true;
    // Another kart: shown only by its pings, never merely for being near.
    bool isPlayer = false;
    // The blip's own rect; SetTransform reads it again.
    Engine::RectTransform* rectTransform = nullptr;
    // The world object the blip follows; none reads as gone.
    Engine::Ref<Engine::Transform> targetTransform;
    Engine::Color _pingColor{1, 0.3f, 0.3f, 1};
    // Logical visibility, kept by the behaviours; the object's active state at start.
    bool IsActive = false;

    // Follow this world object.
    void SetTransform(Engine::Transform* target);

    // None before the blip has started.
    UI::Map::ActiveBehavior* ActiveBehavior() const { return _activeBehavior.get(); }
    bool CheckDistance() const { return checkDistance; }
    bool IsPlayer() const { return isPlayer; }
    Engine::UI::CanvasGroup* Group() const { return _group; }
    Engine::Color InitialColor() const { return _initialColor; }

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    std::unique_ptr<UI::Map::ActiveBehavior> _activeBehavior;
    Engine::UI::CanvasGroup* _group = nullptr;
    Engine::UI::Graphic* _image = nullptr;
    Engine::Color _initialColor = Engine::Color::White();
};

}  // namespace Marvane::UI::Map
