/*
 * Places the engine camera around the kart once per fixed step. Initialize picks the kart and
 * makes two helper objects: smoothObj lags behind the turning of the kart's rotator, and its child
 * tempRot holds the pose the camera would take with nothing in the way. FixedUpdate derives
 * distance and height from the smoothed velocity, moves the helpers, then pulls the camera in
 * front of whatever the line casts hit. Nothing moves until Awake has found a camera and
 * Initialize has been given a kart.
 */
#include "karts/OldCameraMovement.h"

#include <algorithm>
#include <cmath>

#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Camera.h"

namespace TarnwellKartPhysics {

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Turns `from` towards `to` by `t` of the angle between them, the length moving the same way.
Vector3 SlerpDirection(Vector3 from, Vector3 to, float t) {
    t = Engine::Mathf::Clamp01(t);
    const float fromLength = from.Magnitude(), toLength = to.Magnitude();
    // A vector of almost no length has no direction to turn, so the two are blended in a straight
    // line instead of divided by their length.
    if (fromLength < 1e-6f || toLength < 1e-6f) return Vector3::Lerp(from, to, t);
    const Vector3 a = from / fromLength, b = to / toLength;
    const float angle = Vector3::Angle(a, b);
    Vector3 axis = Vector3::Cross(a, b);
    // Parallel vectors give no cross product. For opposite ones any perpendicular axis will do,
    // and up is one for the horizontal directions FixedUpdate passes; for equal ones the angle is
    // 0 and the axis has no effect.
    if (axis.SqrMagnitude() < 1e-10f) axis = std::fabs(a.y) < 0.99f ? Vector3::Up() : Vector3::Right();
    const Vector3 direction = Quaternion::AngleAxis(angle * t, axis.Normalized()) * a;
    return direction * Engine::Mathf::Lerp(fromLength, toLength, t);
}

}  // namespace

void OldCameraMovement::Awake() { _cam = gameObject()->GetComponent<Engine::UI::Camera>(); }

void OldCameraMovement::OnDestroy() {
    // The helpers are separate scene objects, not children of the camera, so they would outlive
    // it.
    if (Engine::Transform* rot = tempRot.Get()) Engine::Object::Destroy(rot->gameObject());
    if (Engine::Transform* smoother = smoothObj.Get()) Engine::Object::Destroy(smoother->gameObject());
}

void OldCameraMovement::Initialize(Kart* kart) {
    targetKart = kart;
    if (kart == nullptr) return;
    Engine::Transform* rotator = kart->rotator.Get();
    // The helpers are made once and reused for later karts. Starting at the rotator's pose spares
    // the first kart a swing from the identity rotation.
    if (!smoothObj) {
        smoothObj = Engine::GameObject::Create("Kart Camera Smoother")->transform();
        if (rotator != nullptr) smoothObj->SetPositionAndRotation(rotator->position(), rotator->rotation());
    }
    if (!tempRot) {
        tempRot = Engine::GameObject::Create("Kart Camera Rotator")->transform();
        tempRot->SetParent(smoothObj.Get(), false);
        tempRot->SetLocalPosition({});
        tempRot->SetLocalRotation(Quaternion::Identity());
    }
    _targetBody = kart->rb;
}

void OldCameraMovement::ChangePreset(const Marvane::StaticDatas::CameraConfig& config) {
    initialDist = config.initialDist;
    initialHeight = config.initialHeight;
    rotationXOffset = config.rotationXOffset;
    maxVelDist = config.maxVelDist;
    smoothRate = config.smoothRate;
    inputDeadZone = config.inputDeadZone;
}

float OldCameraMovement::GetPercentDistance() {
    if (_maxDistance == 0) _maxDistance = initialDist + maxVelDist;
    return Engine::Mathf::InverseLerp(initialDist, _maxDistance, _distance);
}

void OldCameraMovement::FixedUpdate() {
    Kart* kart = targetKart.Get();
    Engine::UI::Camera* cam = _cam.Get();
    Engine::Transform* rotator = kart != nullptr ? kart->rotator.Get() : nullptr;
    Engine::Transform* smoother = smoothObj.Get();
    Engine::Transform* wanted = tempRot.Get();
    if (cam == nullptr || kart == nullptr || !_targetBody || rotator == nullptr || smoother == nullptr || wanted == nullptr)
        return;
    const float dt = Engine::Time::FixedDeltaTime();
    const float s = lookBack ? -1.0f : 1.0f;
    const float k = Engine::Mathf::Clamp01(smoothRate * dt);
    smoothVel = smoothVel + (kart->localVel - smoothVel) * k;
    // A tenth of a speed becomes an offset, capped both ways: with maxVelDist 1, a speed of 6
    // gives 0.6 and 10 or more gives 1.
    auto limited = [&](float v) { return std::clamp(0.1f * v, -maxVelDist, maxVelDist); };

    _distance = initialDist + std::min(maxVelDist, 0.1f * Vector3{smoothVel.x, 0, smoothVel.z}.Magnitude());
    // Rising lowers the camera relative to the kart and falling lifts it: at the default height 4,
    // a smoothed upward speed of 5 gives 3.5.
    _height = initialHeight - limited(smoothVel.y);
    // The smoother has to move before the wanted pose is set, because tempRot is its child and its
    // world position is read below.
    smoother->SetPosition(rotator->position() - rotator->right() * limited(smoothVel.x));
    smoother->SetRotation(Quaternion::Lerp(smoother->rotation(), rotator->rotation(), Engine::Mathf::Clamp01(smoothRate * dt)));

    const Engine::Vector2 input = InputManager::camRotInput;
    float angle = 0;
    if (input.Magnitude() >= inputDeadZone) {
        const Engine::Vector2 v = input.Normalized();
        // The angle is measured from input up, so (0, 1) or no input gives 0 and the camera sits
        // behind the kart, while (1, 0) gives a quarter turn and puts it on the kart's left.
        angle = std::atan2(v.x, v.y);
    }
    localDir = lookBack ? Vector3{0, 0, -1} : SlerpDirection(localDir, {-std::sin(angle), 0, -std::cos(angle)}, 0.1f);

    // When looking back, s turns the fixed direction (0, 0, -1) into a position in front of the
    // kart; the same sign reverses the view further down, so the camera faces the kart again.
    wanted->SetLocalPosition({localDir.x * _distance, _height, localDir.z * _distance * s});
    wanted->SetRotation(Quaternion::LookRotation(smoother->TransformDirection(-localDir), Vector3::Up()));

    highPoint = smoother->position() + smoother->up() * _height;
    Engine::RaycastHit hit;
    // Under a ceiling the high point drops to just below the hit, by the near clip distance, so
    // that the second cast starts on the kart's side of it.
    if (Engine::Physics::Linecast(smoother->position(), highPoint, hit, castMask, Engine::QueryTriggerInteraction::Ignore))
        highPoint = hit.point + (smoother->position() - hit.point).Normalized() * cam->nearClipPlane;
    const Vector3 wantedPos = wanted->position();
    if (Engine::Physics::Linecast(highPoint, wantedPos, hit, castMask, Engine::QueryTriggerInteraction::Ignore)) {
        const float span = Vector3::Distance(highPoint, wantedPos);
        // The fraction of the line beyond the obstacle: a hit at 6 on a span of 8 gives 0.25,
        // which moves the camera 2 back from the wanted position, exactly onto the hit. Blocking
        // takes effect at once.
        castDist = span > 0 ? 1 - hit.distance / span : 0;
    } else {
        // Once the line is free the camera eases out again rather than jumping: at rate 10 and a
        // step of 0.02 s, a fifth of the pull goes each step.
        castDist = Engine::Mathf::Lerp(castDist, 0, smoothRate * dt);
    }
    targetPos = wantedPos + (highPoint - wantedPos) * castDist;

    const Quaternion look = Quaternion::LookRotation(wanted->forward() * s, wanted->up());
    const Vector3 euler = look.EulerAngles();
    targetRot = Quaternion::Euler(euler.x + rotationXOffset, euler.y, euler.z);
    transform()->SetPositionAndRotation(targetPos, targetRot);
}

void CameraCleaner::Awake() { _camera = gameObject()->GetComponent<Engine::UI::Camera>(); }

void CameraCleaner::OnDisable() {
    if (Engine::UI::Camera* camera = _camera.Get()) camera->targetTexture.clear();
}

}  // namespace TarnwellKartPhysics
