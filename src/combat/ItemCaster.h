#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace TarnwellKartPhysics {

class Kart;

// The component on every kart through which its items are equipped and cast. The item model
// comes with combat; what the kart's slots need now is the kart it casts for.
class ItemCaster : public Engine::Component {
public:
    // The kart on the same object, its transform and body (found on wake) and its collider
    // (found at start); none while the object has none.
    Kart* kart = nullptr;
    Engine::Transform* kartTr = nullptr;
    Engine::Rigidbody* kartRb = nullptr;
    Engine::Collider* kartCol = nullptr;

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
