/*
 * Forwards a component's physics settings, pose and motion to its live body in the physics world,
 * and falls back on stored values while it has none. `_state` decides between the two: the world
 * creates it when the body is enabled and drops it on disable. Without it, velocities live in
 * plain fields and the pose is the transform's. Pushes are summed in the state for the next step
 * to consume, while setting changes make the world apply the body's settings again.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace Engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

Rigidbody::Rigidbody() : _serial(PhysicsWorld::NextSerial()) {}

Rigidbody::~Rigidbody() {
    // Existing() does not create a world, so a body destroyed after shutdown does not bring a new
    // one to life.
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->BodyDisabled(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().BodyEnabled(this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->BodyDisabled(this);
}

bool Rigidbody::CheckFinite(Vector3 v, const char* what) {
    if (Finite(v)) return true;
    // One flag serves velocity, pose and push checks alike, so a body that has logged a bad force
    // stays quiet about a later bad position.
    if (!_nanLogged) {
        _nanLogged = true;
        Debug::LogError("Rigidbody '" + (gameObject() ? gameObject()->name() : std::string()) + "': " + what +
                        " is not a number " + v.ToString() + "; ignored.");
    }
    return false;
}

bool Rigidbody::CheckFinite(Quaternion q, const char* what) {
    if (Finite(q)) return true;
    // Going through the vector overload shares its log-once flag; the message then shows a NaN
    // vector, not the quaternion's own values.
    return CheckFinite(Vector3{NAN, NAN, NAN}, what);
}

static void Changed(Rigidbody* rb) {
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->BodySettingsChanged(rb);
}

void Rigidbody::SetMass(float mass) {
    // Zero is refused along with negative values, since Bullet reads mass 0 as an immovable body.
    if (!std::isfinite(mass) || mass <= 0) return;
    _mass = mass;
    Changed(this);
}
void Rigidbody::SetDrag(float drag) {
    // The world is not told, because Step reads both drags from the component each time it runs.
    if (std::isfinite(drag)) _drag = std::max(0.0f, drag);
}
void Rigidbody::SetAngularDrag(float drag) {
    if (std::isfinite(drag)) _angularDrag = std::max(0.0f, drag);
}
void Rigidbody::SetUseGravity(bool use) {
    if (_useGravity == use) return;
    _useGravity = use;
    Changed(this);
}
void Rigidbody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    Changed(this);
}
void Rigidbody::SetContinuousSweepRadius(float radius) {
    if (!std::isfinite(radius)) return;
    radius = std::max(0.0f, radius);
    if (_sweepRadius == radius) return;
    _sweepRadius = radius;
    Changed(this);
}
void Rigidbody::SetDetectCollisions(bool detect) {
    if (_detectCollisions == detect) return;
    _detectCollisions = detect;
    Changed(this);
}
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (_constraints == constraints) return;
    _constraints = constraints;
    // Freezing axes needs just new factors on the live body, so it skips the removal and re-adding
    // that Changed() causes. Without a state, the stored value is picked up when the body is next
    // enabled.
    if (_state) PhysicsWorld::Get().ApplyConstraints(*_state);
}

Vector3 Rigidbody::velocity() const {
    if (_state) return PhysicsWorld::Get().BodyVelocity(*_state);
    return _velocity;
}
void Rigidbody::SetVelocity(Vector3 v) {
    if (!CheckFinite(v, "velocity")) return;
    if (_state) PhysicsWorld::Get().SetBodyVelocity(*_state, v);
    else _velocity = v;
}
Vector3 Rigidbody::angularVelocity() const {
    if (_state) return PhysicsWorld::Get().BodyAngularVelocity(*_state);
    return _angularVelocity;
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!CheckFinite(w, "angular velocity")) return;
    if (_state) PhysicsWorld::Get().SetBodyAngularVelocity(*_state, w);
    else _angularVelocity = w;
}
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // The spin adds w x r to the linear velocity: a body at rest turning at (0, 2, 0) gives a
    // point 3 units along x from its origin the velocity (0, 0, -6).
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - position());
}

Vector3 Rigidbody::position() const {
    if (_state) return PhysicsWorld::Get().BodyPosition(*_state);
    return transform()->position();
}
void Rigidbody::SetPosition(Vector3 p) {
    if (!CheckFinite(p, "position")) return;
    if (_state) PhysicsWorld::Get().TeleportBody(*_state, &p, nullptr);
    else transform()->SetPosition(p);
}
Quaternion Rigidbody::rotation() const {
    if (_state) return PhysicsWorld::Get().BodyRotation(*_state);
    return transform()->rotation();
}
void Rigidbody::SetRotation(Quaternion r) {
    if (!CheckFinite(r, "rotation")) return;
    if (_state) PhysicsWorld::Get().TeleportBody(*_state, nullptr, &r);
    else transform()->SetRotation(r);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // The finite check comes first, so a bad force is logged even where the push would be dropped
    // for want of a state or because the body is kinematic.
    if (!CheckFinite(force, "force") || !_state || _isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _state->force += force; break;
        case ForceMode::Acceleration: _state->acceleration += force; break;
        case ForceMode::Impulse: _state->impulse += force; break;
        case ForceMode::VelocityChange: _state->velocityChange += force; break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(transform()->TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    // Both vectors are checked before anything is added; otherwise a bad point would leave the
    // linear push in place without its turn.
    if (!CheckFinite(force, "force") || !CheckFinite(worldPoint, "force position") || !_state || _isKinematic) return;
    AddForce(force, mode);
    // The turning part as a true torque or angular impulse: mass-free modes are scaled by mass first.
    Vector3 lever = worldPoint - position();
    bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    // With mass 3, a VelocityChange of 2 along y at a lever of 1 along x gives the angular impulse
    // (0, 0, 6), which the world later divides by the inertia.
    float scale = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? _mass : 1.0f;
    Vector3 turn = Vector3::Cross(lever, force * scale);
    if (instant) _state->angularImpulse += turn;
    else _state->torque += turn;
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!CheckFinite(torque, "torque") || !_state || _isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _state->torque += torque; break;
        case ForceMode::Acceleration: _state->angularAcceleration += torque; break;
        case ForceMode::Impulse: _state->angularImpulse += torque; break;
        case ForceMode::VelocityChange: _state->angularVelocityChange += torque; break;
    }
}

}  // namespace Engine
