#pragma once

#ifdef MARVANE_DEV_TOOLS

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {
class Transform;
}

namespace TarnwellKartPhysics {

class Kart;

// Tuning aid: how parallel this object's forward direction is to a target's.
class DirectionTester : public Engine::Component {
public:
    Engine::Transform* target = nullptr;
    float epsilon = 0.1f;

    Engine::Vector3 ownDirection;
    Engine::Vector3 targetDirection;
    float dot = 0, ownMagnitude = 0, targetMagnitude = 0, result = 0, angle = 0;
    bool isParallel = false;

    void Update() override;
};

// Tuning aid: a box swept forward from above the object, for wall checks.
class BoxCaster : public Engine::Component {
public:
    Engine::Vector3 _boxSize{1, 1, 1};
    float _yOffset = 1.3f;
    float _maxDistance = 2.0f;

    bool HasHit() const { return _hasHit; }
    const Engine::RaycastHit& Hit() const { return _hit; }
    bool IsWallInFront();

    void Start() override;
    void FixedUpdate() override;
    bool WantsUpdate() const override { return false; }

private:
    bool Cast(Engine::RaycastHit& hit) const;

    int _layerMask = 0;
    bool _hasHit = false;
    Engine::RaycastHit _hit;
};

}  // namespace TarnwellKartPhysics

namespace Marvane {

// Pushes the own kart at a key press, for tuning collisions.
class TestCollision : public Engine::Component {
public:
    float strength = 20.0f;
    float currentVelocity = 35.0f;
    Engine::Vector3 direction{1, 1, 1};
    bool useKartDirection = false;
    bool randomDirection = false;
    bool useDirector = true;
    float angle = 90.0f;  // degrees about the up axis
    Engine::Transform* director = nullptr;
    Engine::ForceMode mode = Engine::ForceMode::Acceleration;
    Engine::Ref<TarnwellKartPhysics::Kart> kart;

    // The push itself; returns the force given to the kart's body.
    Engine::Vector3 Push();

    void Start() override;
    void Update() override;
};

// Holds the steering of the touch input, for tuning the controls.
class TestKartInput : public Engine::Component {
public:
    bool steerLeft = false;
    bool steerRight = false;

    void Update() override;
};

}  // namespace Marvane

#endif
