#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

struct BodyState;

// How a pushed vector is applied: Force (N, integrated over the step, divided by mass),
// Acceleration (m/s², integrated, mass ignored), Impulse (N·s, instant, divided by mass),
// VelocityChange (m/s, instant, mass ignored).
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A simulated body on its game object; the colliders on the object and its children (up to the
// next body) make its shape. Pushes made between two physics steps go into the next step, in
// the order the physics layer steps (see Physics.h). The centre of mass is the object's origin.
//
// Any push, velocity or pose that is not a finite number is skipped; the first one per body is
// logged, so a broken caller shows up without the body being lost.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void SetMass(float mass);
    // Linear drag per second: each step v becomes v * max(0, 1 - drag * dt).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // A kinematic body is moved only through its transform; the motion counts as its velocity.
    bool isKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    // False takes the body's colliders out of contacts and casts.
    bool detectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool detect);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    // Continuous collision: above 0, a step that would move the body further than this radius
    // sweeps a sphere of it along the motion and stops the body at the first solid it would
    // pass, so a fast, small body cannot tunnel through a thin wall or a kart. 0 (default) is
    // discrete. The sweep honours layers, ignored pairs and triggers as contacts do.
    float continuousSweepRadius() const { return _sweepRadius; }
    void SetContinuousSweepRadius(float radius);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // Velocity of the body at a world point (includes its spin).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // The body's pose in the world. Setting either teleports the body (and its transform) at
    // once; its velocity is kept.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion r);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    // A push at a world point: the push plus the turn it gives about the centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Torque in world axes (Force: N·m, Acceleration: rad/s², Impulse: N·m·s, VelocityChange: rad/s).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Physics-layer internals.
    BodyState* physicsState() const { return _state.get(); }
    std::uint64_t physicsSerial() const { return _serial; }
    // Logs the first non-finite value given to this body; returns false for such a value.
    bool CheckFinite(Vector3 v, const char* what);
    bool CheckFinite(Quaternion q, const char* what);

private:
    friend class PhysicsWorld;
    std::unique_ptr<BodyState> _state;
    std::uint64_t _serial;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    bool _nanLogged = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _sweepRadius = 0.0f;
    // Velocities kept while the body is not in the world.
    Vector3 _velocity;
    Vector3 _angularVelocity;
};

}  // namespace Engine
