#pragma once

#include "combat/Cullable.h"
#include "platform/engine/Math.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Marvane {

// A tumbleweed rolling across the map on its own: after each direction change it is pushed
// `_accelerationUpdatesPerSecond` times a second until its push counter reaches
// `_accelerationSpeed`, then rolls freely. Stuck on a destructible prop it rests, then is pushed
// away from it. Karts pass through it: their contact handling ignores it. Client side only.
class TumbleweedMovement : public Cullable {
public:
    // Seconds between direction changes.
    float _directionChangeDelay = 15.0f;
    // The first direction comes after a random wait up to this, in seconds.
    float _initialDelay = 2.0f;
    // Scale of the random push (each component in [-this, this]).
    float _forceMultiplier = 40.0f;
    // Seconds of rest after getting stuck.
    float _delayBeforeUnstuck = 5.0f;
    // Length of the push window in counter units (one unit per second of pushes).
    float _accelerationSpeed = 5.0f;
    int _accelerationUpdatesPerSecond = 15;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    void Activate(bool activate) override { ToggleMovement(activate); }
    // Frozen when false: no pushes, rotation locked, no gravity; the velocity is zeroed either way.
    void ToggleMovement(bool activate);
    void UnstuckObject();

    Engine::Rigidbody* Body() const { return _rigidbody; }
    Engine::Vector3 CurrentForce() const { return _currentForce; }
    bool IsFrozen() const { return _freezeMovement; }
    // Pushes given since the rigid body was found.
    int PushCount() const { return _pushes; }

private:
    Engine::Routine StartMovement();
    Engine::Routine Movement();
    Engine::Routine UnstuckAfterDelay();
    void StartMovementRoutine();

    Engine::Rigidbody* _rigidbody = nullptr;
    Engine::Vector3 _currentForce;
    Engine::Vector3 _unstuckVector;
    float _accelerationValue = 0.0f;
    float _accelerationUpdateCoef = 1.0f / 15.0f;
    bool _freezeMovement = false;
    float _nextAccelerationUpdate = 0.0f;
    int _pushes = 0;
    Engine::RoutineHandle _movementCor;
    Engine::RoutineHandle _unstuckCor;
};

}  // namespace Marvane
