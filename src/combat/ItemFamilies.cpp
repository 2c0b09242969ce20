/*
 * Equips and unequips weapons and boosters on a kart. A weapon is held in the caster's
 * CurrentItem, while a booster goes to the kart's Booster as a property record and leaves
 * CurrentItem alone.
 */
#include "combat/ItemFamilies.h"

#include "combat/ItemCaster.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "platform/engine/Transform.h"
#include "telemetry/MatchEventNames.h"

namespace Marvane {

std::string PowerupName(PowerupType type) {
    const std::string_view name = Enumerators::EnumName(type);
    // A value without a name becomes its number as text, so an unnamed 99 gives "99".
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

void WeaponItem::Equip(TarnwellKartPhysics::ItemCaster* caster, int, bool) {
    if (caster == nullptr) return;
    if (caster->kart != nullptr && caster->kart->Weapon != nullptr) caster->kart->Weapon->RemoveLocally();
    // This unequips the previous item and sets CurrentItem to null, so the new item can only be
    // stored afterwards.
    caster->RemoveCurrentItem();
    caster->CurrentItem = this;
}

void WeaponItem::Unequip(TarnwellKartPhysics::ItemCaster* caster) {
    if (caster == nullptr) return;
    caster->CurrentItem = nullptr;
    if (caster->kart != nullptr && caster->kart->Weapon != nullptr) caster->kart->Weapon->RemoveLocally();
}

void BoosterItem::Equip(TarnwellKartPhysics::ItemCaster* caster, int, bool) {
    if (caster == nullptr || caster->kart == nullptr || caster->kart->Booster == nullptr) return;
    caster->kart->Booster->UpdateLocally(static_cast<int>(powerupType), GetBoosterProperties());
}

void BoosterItem::Unequip(TarnwellKartPhysics::ItemCaster* caster) {
    if (caster == nullptr || caster->kart == nullptr || caster->kart->Booster == nullptr) return;
    caster->kart->Booster->RemoveLocally();
}

// Builds a new record on each call, so it carries the cooldown as it stands at that moment.
std::shared_ptr<BoosterProperties> BoosterItem::GetBoosterProperties() {
    auto props = std::make_shared<BoosterProperties>();
    props->item = this;
    props->durationOrCooldown = cooldown;
    return props;
}

void WeaponPartsHolder::Awake() {
    // Cleared first so that a repeated wake does not list the parts twice; only direct children
    // are collected.
    _children.clear();
    for (int i = 0; i < transform()->childCount(); ++i) _children.push_back(transform()->GetChild(i));
}

}  // namespace Marvane
