#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"

namespace Engine {

class GameObject;
class Transform;
class Rigidbody;

// One point of a contact, seen from the collider that receives the callback.
struct ContactPoint {
    Vector3 point;
    // Unit normal pointing from the other collider towards this one.
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Distance between the shapes at the point; negative when they overlap.
    float separation = 0.0f;
};

// A contact between two colliders, as handed to OnCollisionEnter/Stay/Exit of one side.
struct Collision {
    // The other side.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // The receiving side's own collider.
    Collider* thisCollider = nullptr;
    // Velocity of the other side relative to this one at the first contact point, from the
    // velocities at the start of the step, before the contact was resolved.
    Vector3 relativeVelocity;
    // Empty in exit callbacks.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace Engine
