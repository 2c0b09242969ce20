/*
 * In each late update the marker turns to the camera, reads its curves at the current distance and
 * eases toward a target rebuilt from the start position, so the pull does not add up from frame to
 * frame.
 */
#include "matchui/BillboardMarker.h"

#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"

namespace Marvane {

void BillboardMarker::Start() {
    _camera = Engine::UI::Camera::main();
    _initialPosition = transform()->position();
}

void BillboardMarker::LateUpdate() {
    // Looked up again whenever there is no camera, as at a Start that found none; until one turns
    // up the marker keeps its last pose.
    if (!_camera) _camera = Engine::UI::Camera::main();
    if (!_camera) return;
    Engine::Transform* at = transform();
    Engine::Transform* camera = _camera.Get()->transform();
    at->SetForward(camera->forward());

    const Engine::Vector3 cameraPosition = camera->position();
    _distance = Engine::Vector3::Distance(at->position(), cameraPosition);
    _scale = _scaleByDistance.Evaluate(_distance);
    _height = _heightByDistance.Evaluate(_distance);
    _radiusMultiplier = _offsetByDistance.Evaluate(_distance);
    at->SetLocalScale({_scale, _scale, _scale});

    // Pulled toward the camera on the ground plane, lifted by the height curve.
    Engine::Vector3 target = Engine::Vector3::MoveTowards(_initialPosition, cameraPosition, _radius * _radiusMultiplier);
    target.y = _initialPosition.y + _height;
    // Kept within 0 to 1 because LerpUnclamped would overshoot: at a multiplier of 5 a 0.02 s
    // frame covers a tenth of the way, while a 0.3 s frame gives 1.5 and is cut to 1, the target
    // itself.
    const float step = Engine::Mathf::Clamp01(Engine::Time::DeltaTime() * _lerpMultiplier);
    const Engine::Vector3 current = at->position();
    at->SetPosition({Engine::Mathf::LerpUnclamped(current.x, target.x, step), Engine::Mathf::LerpUnclamped(current.y, target.y, step),
                     Engine::Mathf::LerpUnclamped(current.z, target.z, step)});

    if (_renderer != nullptr) {
        Engine::Color faded = _renderer->color;
        faded.a = _visibilityByDistance.Evaluate(_distance);
        _renderer->color = Engine::Color::Lerp(_renderer->color, faded, Engine::Time::DeltaTime() * _lerpMultiplier);
    }
}

}  // namespace Marvane
