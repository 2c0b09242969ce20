#pragma once

#include "backend/staticdata/CameraVariationContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Rigidbody;
class Transform;
namespace UI {
class Camera;
}
}  // namespace Engine

namespace TarnwellKartPhysics {

class Kart;

// The follow camera the rig-based match camera replaced: it moves the engine camera itself in the
// fixed step, smoothing the kart's motion, and keeps out of walls with two line casts. Nothing in
// the game creates it; it reads the same presets.
class OldCameraMovement : public Engine::Component {
public:
    Engine::Ref<Kart> targetKart;
    Engine::Vector3 targetPos;
    Engine::Quaternion targetRot = Engine::Quaternion::Identity();
    float targetFov = 0;
    float initialDist = 8.5f;
    float initialHeight = 4;
    // Degrees of extra downward pitch.
    float rotationXOffset = 0;
    // Limit of the speed-dependent offsets, metres.
    float maxVelDist = 1;
    // Smoothing rate per second.
    float smoothRate = 10;
    // Orbit input shorter than this is ignored.
    float inputDeadZone = 0.1f;
    bool lookBack = false;
    // Layers the line casts hit.
    int castMask = 1;
    // "Kart Camera Rotator": where the camera wants to be; "Kart Camera Smoother": the smoothed
    // copy of the kart's rotator.
    Engine::Ref<Engine::Transform> tempRot;
    Engine::Ref<Engine::Transform> smoothObj;
    // Direction from the kart to the camera, in the smoother's frame.
    Engine::Vector3 localDir{0, 0, -1};
    Engine::Vector3 highPoint;
    // How far the camera is pulled towards the high point, 0..1.
    float castDist = 0;
    Engine::Vector3 smoothVel;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Initialize(Kart* kart);
    void SetLookBack(bool toggle) { lookBack = toggle; }
    void ChangePreset(const Marvane::StaticDatas::CameraConfig& config);
    // 0 at initialDist, 1 at initialDist + maxVelDist.
    float GetPercentDistance();

private:
    Engine::Ref<Engine::UI::Camera> _cam;
    Engine::Ref<Engine::Rigidbody> _targetBody;
    float _distance = 2;
    float _maxDistance = 0;
    float _height = 0;
};

// Releases its camera's render target when its object or the component is switched off.
class CameraCleaner : public Engine::Component {
public:
    void Awake() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Ref<Engine::UI::Camera> _camera;
};

}  // namespace TarnwellKartPhysics
