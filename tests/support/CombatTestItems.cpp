/*
 * Supplies item kinds that record how they are used, and a catalogue object that holds them. Each
 * override runs the base item's step first and then adds its own record or its effect on the
 * kart's weapon slot. A test builds the catalogue, lets the game code equip and cast, and then
 * reads the recorded casts and counts.
 */
#include "support/CombatTestItems.h"

#include <memory>

#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "netschema/WeaponUsedEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"

namespace MarvaneTest {

void TestWeapon::Equip(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges) {
    WeaponItem::Equip(caster, charges, unlimitedCharges);
    TarnwellKartPhysics::Kart* kart = caster != nullptr ? caster->kart : nullptr;
    // Without a caster, a kart or a weapon slot, only the base equip takes place.
    if (kart == nullptr || kart->Weapon == nullptr) return;
    auto props = std::make_shared<Marvane::WeaponProperties>();
    props->Cooldown.Init(usageCooldown, 0, 1, true);
    props->item = this;
    props->charges = charges;
    props->unlimitedCharges = unlimitedCharges;
    kart->Weapon->UpdateLocally(static_cast<int>(powerupType), props);
    Engine::GameObject* model =
        Engine::GameObject::Create("TestWeaponModel", GetAttachmentSlot(TarnwellKartPhysics::WeaponAttachmentSlot::Roof, kart));
    kart->Weapon->SetObject(model);
}

void TestWeapon::Unequip(TarnwellKartPhysics::ItemCaster* caster) {
    ++unequips;
    WeaponItem::Unequip(caster);
}

void TestWeapon::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    WeaponItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    // Recorded before the checks below, so a cast without a kart still counts, as a null entry.
    casts.push_back(kart);
    if (kart == nullptr || kart->Weapon == nullptr) return;
    kart->Weapon->Use();
    // Peers may each hold a copy of the same kart. Only the owner's copy posts, so one use is not
    // announced once per copy.
    if (kart->IsOwner && kart->NetworkEntity != nullptr) {
        const Marvane::NetworkId entity = kart->NetworkEntity->NetworkId();
        Marvane::WeaponUsedEvent::Post(entity, Marvane::EntityEventTargets::Everyone, entity);
    }
}

void TestNitro::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    // Read after the base activation, so it is the slot's value as this cast left it. The -1 marks
    // a kart without a booster or properties, which a duration of 0 could not be told from.
    const float duration = kart != nullptr && kart->Booster != nullptr && kart->Booster->Props
                               ? kart->Booster->Props->durationOrCooldown
                               : -1.0f;
    casts.push_back({kart, duration});
}

TestCatalogue CreateTestCatalogue() {
    TestCatalogue catalogue;
    // The kinds sit under the catalogue before it wakes, so it finds them.
    catalogue.root = Engine::GameObject::Create("ItemManager");
    catalogue.root->SetActive(false);
    catalogue.weapon = Engine::GameObject::Create("TestWeapon", catalogue.root->transform())->AddComponent<TestWeapon>();
    catalogue.grill = Engine::GameObject::Create("TestGrill", catalogue.root->transform())->AddComponent<TestWeapon>();
    // The constructor made this a soda launcher like the other weapon. The kind is changed before
    // the manager is added, so the two differ by the time it looks.
    catalogue.grill->powerupType = Marvane::PowerupType::RollerGrillArtillery;
    catalogue.nitro = Engine::GameObject::Create("TestNitro", catalogue.root->transform())->AddComponent<TestNitro>();
    catalogue.root->AddComponent<TarnwellKartPhysics::ItemManager>();
    catalogue.root->SetActive(true);
    return catalogue;
}

}  // namespace MarvaneTest
