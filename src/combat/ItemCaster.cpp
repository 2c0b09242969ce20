#include "combat/ItemCaster.h"

#include "karts/Kart.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

void ItemCaster::Awake() {
    kart = GetComponent<Kart>();
    kartTr = kart ? kart->transform() : nullptr;
    kartRb = GetComponent<Engine::Rigidbody>();
}

void ItemCaster::Start() {
    // The kart's collider sits on its rotator, a child of the kart's object.
    kartCol = GetComponentInChildren<Engine::Collider>(true);
}

void ItemCaster::GiveItem(Item* givenItem, int charges, bool unlimitedCharges) {
    if (givenItem == nullptr) {
        Engine::Debug::LogError("givenItem is null");
        return;
    }
    givenItem->Equip(this, charges, unlimitedCharges);
}

void ItemCaster::Cast(Item* item) {
    if (item != nullptr) item->Activate(GetCastProps());
}

ItemCastProperties ItemCaster::GetCastProps() const {
    ItemCastProperties props;
    props.castKart = kart;
    if (kartRb != nullptr) props.castKartVelocity = kartRb->velocity();
    if (kart != nullptr) {
        props.castPoint = kart->transform()->position();
        props.castDirection = kart->forwardDir;
        // A kart without a rotator casts with its rotation unturned rather than a zero quaternion,
        // which would place and turn every spawn with a degenerate rotation.
        if (Engine::Transform* rotator = kart->rotator.Get()) props.castRotation = rotator->rotation();
    }
    props.castCollider = kartCol;
    return props;
}

void ItemCaster::RemoveCurrentItem() {
    if (Item* item = CurrentItem) item->Unequip(this);
    CurrentItem = nullptr;
}

}  // namespace TarnwellKartPhysics
