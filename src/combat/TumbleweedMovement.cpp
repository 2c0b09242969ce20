/*
 * Rolls a tumbleweed with two loops that share the current force and a push counter. The Movement
 * coroutine draws a new force and resets the counter; Update then applies that force at a fixed
 * rate until the counter is full. Touching an environmental object freezes the body and stops the
 * coroutine, and after a rest both resume with a force pointing away from the object. Awake finds
 * the body, without which Update does nothing.
 */
#include "combat/TumbleweedMovement.h"

#include "app/Utilities.h"
#include "combat/EnvironmentalObject.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

void TumbleweedMovement::Awake() {
    if (NetworkManager::IsMatchmakingServer()) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    _rigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    transform()->SetLocalScale(transform()->localScale() * Engine::Random::Range(1.0f, 2.5f));
    // Serves both as seconds between pushes and as the counter's step, so the counter advances one
    // unit per second of pushes: 15 a second give about 0.067. The rate must be above zero.
    _accelerationUpdateCoef = 1.0f / static_cast<float>(_accelerationUpdatesPerSecond);
    ToggleMovement(true);
}

void TumbleweedMovement::Start() {
    if (NetworkManager::IsMatchmakingServer()) return;
    StartCoroutine(StartMovement());
}

void TumbleweedMovement::OnDestroy() {
    if (_movementCor.IsRunning()) StopCoroutine(_movementCor);
    if (_unstuckCor.IsRunning()) StopCoroutine(_unstuckCor);
}

void TumbleweedMovement::ToggleMovement(bool activate) {
    _freezeMovement = !activate;
    if (_rigidbody == nullptr) return;
    // Only rotation is locked; the body rests because its velocity is zeroed and gravity is off.
    _rigidbody->SetConstraints(activate ? Engine::RigidbodyConstraints::None : Engine::RigidbodyConstraints::FreezeRotation);
    _rigidbody->SetUseGravity(activate);
    _rigidbody->SetVelocity({});
}

Engine::Routine TumbleweedMovement::StartMovement() {
    co_await Engine::WaitForSeconds(Engine::Random::Range(0.0f, _initialDelay));
    StartMovementRoutine();
}

void TumbleweedMovement::StartMovementRoutine() {
    // Two Movement loops at once would both redraw the force and reset the counter.
    if (_movementCor.IsRunning()) StopCoroutine(_movementCor);
    _movementCor = StartCoroutine(Movement());
}

// Each component of the push is drawn in [-multiplier, multiplier], the vertical one too.
Engine::Routine TumbleweedMovement::Movement() {
    while (true) {
        _accelerationValue = 0.0f;
        _currentForce = (Utilities::GetRandomVector3InRange(2.0f) - Engine::Vector3(1, 1, 1)) * _forceMultiplier;
        co_await Engine::WaitForSeconds(_directionChangeDelay);
    }
}

// The countdown carries its remainder, so the pushes keep their rate whatever the frame time;
// the window ends after speed / coefficient pushes (75), whatever the rounding of their sum.
void TumbleweedMovement::Update() {
    if (_freezeMovement || _rigidbody == nullptr) return;
    if (_nextAccelerationUpdate > 0.0f) {
        _nextAccelerationUpdate -= Engine::Time::DeltaTime();
        if (_nextAccelerationUpdate > 0.0f) return;
    }
    // Half a step of slack absorbs rounding. With the defaults the limit is about 4.967: after 74
    // pushes the counter is near 4.933 and one more follows, after 75 it is near 5 and the pushes
    // end.
    if (_accelerationValue < _accelerationSpeed - _accelerationUpdateCoef * 0.5f) {
        _accelerationValue += _accelerationUpdateCoef;
        _rigidbody->AddForce(_currentForce, Engine::ForceMode::Acceleration);
        // Added, not assigned: with 0.01 s left, a 0.03 s frame leaves -0.02, and the next wait is
        // about 0.047 s instead of 0.067.
        _nextAccelerationUpdate += _accelerationUpdateCoef;
        ++_pushes;
    } else {
        _nextAccelerationUpdate = 0.0f;
    }
}

void TumbleweedMovement::OnTriggerEnter(Engine::Collider& other) {
    const Engine::GameObject* obstacle = other.gameObject();
    if (obstacle == nullptr || obstacle->GetComponent<EnvironmentalObject>() == nullptr) return;
    ToggleMovement(false);
    // Left running, it could draw a new force during the rest.
    if (_movementCor.IsRunning()) StopCoroutine(_movementCor);
    // Kept at its full length, the distance between the two centres; `_forceMultiplier` does not
    // scale it.
    _unstuckVector = transform()->position() - obstacle->transform()->position();
    // A new contact during the rest starts the wait over.
    if (_unstuckCor.IsRunning()) StopCoroutine(_unstuckCor);
    _unstuckCor = StartCoroutine(UnstuckAfterDelay());
}

Engine::Routine TumbleweedMovement::UnstuckAfterDelay() {
    co_await Engine::WaitForSeconds(_delayBeforeUnstuck);
    UnstuckObject();
}

// The restarted direction routine draws a new force at once; the push away from the obstacle
// replaces it until the next direction change.
void TumbleweedMovement::UnstuckObject() {
    ToggleMovement(true);
    StartMovementRoutine();
    _currentForce = _unstuckVector;
}

}  // namespace Marvane
