#pragma once

#include "combat/Item.h"
#include "platform/engine/Component.h"

namespace Engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace TarnwellKartPhysics {

class Kart;

// The component on every kart through which its items are equipped and cast.
class ItemCaster : public Engine::Component {
public:
    // The weapon item last equipped; cleared when it is unequipped. Boosters never set it.
    Item* CurrentItem = nullptr;
    // The kart on the same object, its transform and body (found on wake) and its collider
    // (found at start); none while the object has none.
    Kart* kart = nullptr;
    Engine::Transform* kartTr = nullptr;
    Engine::Rigidbody* kartRb = nullptr;
    Engine::Collider* kartCol = nullptr;

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

    Kart* GetKart() const { return kart; }
    // Equips the item on this kart; a missing item is logged and nothing is equipped.
    void GiveItem(Item* givenItem, int charges, bool unlimitedCharges);
    // Casts the item from this kart's current pose.
    void Cast(Item* item);
    // A fresh cast record from the kart as it is now.
    ItemCastProperties GetCastProps() const;
    // Runs the held weapon item's unequip and forgets it.
    void RemoveCurrentItem();
};

}  // namespace TarnwellKartPhysics
