#include "combat/Item.h"

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

void Item::Awake() { _perksManager = Marvane::ServiceLocator::TryGet<Marvane::PerksManager>(); }

void Item::Activate(ItemCastProperties props) {
    if (allKarts == nullptr) {
        if (auto* karts = Marvane::ServiceLocator::TryGet<Marvane::KartManager>()) allKarts = &karts->Karts();
    }
    props.allKarts = allKarts;
    castProps = props;
    PlayCastSound();
}

Engine::Transform* Item::GetAttachmentSlot(WeaponAttachmentSlot type, Kart* target) const {
    if (target == nullptr) return nullptr;
    Engine::GameObject* point =
        type == WeaponAttachmentSlot::Back ? target->weaponSlotBack.Get() : target->weaponSlotRoof.Get();
    return point != nullptr ? point->transform() : target->transform();
}

void BoostItem::Activate(ItemCastProperties props) {
    Item::Activate(props);
    // The vehicle refuses the boost itself while it may not boost.
    if (castProps.castKart != nullptr) castProps.castKart->AddBoost(boostAmount, boostForce);
}

}  // namespace TarnwellKartPhysics
