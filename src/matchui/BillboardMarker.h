#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Camera.h"

namespace Engine {
class SpriteRenderer;
}

namespace Marvane {

// A world-space sprite marker that faces the camera: its scale, height, pull toward the camera
// and opacity follow curves over the distance to the camera, eased by frame time.
class BillboardMarker : public Engine::Component {
public:
    Engine::AnimationCurve _scaleByDistance = Engine::AnimationCurve::Constant(0, 1, 1);
    Engine::AnimationCurve _heightByDistance = Engine::AnimationCurve::Constant(0, 1, 0);
    Engine::AnimationCurve _offsetByDistance = Engine::AnimationCurve::Constant(0, 1, 0);
    Engine::AnimationCurve _visibilityByDistance = Engine::AnimationCurve::Constant(0, 1, 1);
    float _radius = 0;
    float _lerpMultiplier = 1;
    Engine::SpriteRenderer* _renderer = nullptr;

    float LastDistance() const { return _distance; }
    Engine::Vector3 InitialPosition() const { return _initialPosition; }

    void Start() override;
    void LateUpdate() override;
    bool WantsUpdate() const override { return true; }

private:
    Engine::Ref<Engine::UI::Camera> _camera;
    Engine::Vector3 _initialPosition{};
    float _distance = 0, _scale = 1, _height = 0, _radiusMultiplier = 0;
};

}  // namespace Marvane
