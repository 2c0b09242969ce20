/*
 * Carries out a cast: the shared bookkeeping first, then the effect of the item's kind.
 * Item::Activate completes the cast record and stores it in castProps, so the boost and projectile
 * versions call it before they read that record.
 */
#include "combat/Item.h"

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "karts/SpawnedProjectileItem.h"
#include "match/KartManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

void Item::Awake() { _perksManager = Marvane::ServiceLocator::TryGet<Marvane::PerksManager>(); }

void Item::Activate(ItemCastProperties props) {
    // The kart list is looked up on the first cast and the pointer kept. If the kart manager is
    // not registered yet, it stays null and the next cast tries again.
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
    Kart* kart = castProps.castKart;
    // By this point the cast has been recorded and its sound requested, even for a kart that
    // cannot boost.
    if (kart == nullptr || !kart->canBoost) return;
    kart->AddBoost(boostAmount, boostForce);
    kart->boostStartEvent.Raise();
}

void ProjectileItem::Activate(ItemCastProperties props) {
    Item::Activate(props);
    Engine::Engine* engine = Engine::Engine::Current();
    if (itemTemplate.empty() || engine == nullptr) return;
    Engine::GameObject* spawned = engine->Scenes().Instantiate(itemTemplate);
    if (spawned == nullptr) return;
    // The offset turns with the cast: from point (10, 0, 5) with no rotation, an offset of (0, 0,
    // 2) spawns at (10, 0, 7). The pose is set before Initialize, so a projectile starts from its
    // final place.
    spawned->transform()->SetPosition(castProps.castPoint + castProps.castRotation * spawnOffset);
    spawned->transform()->SetRotation(castProps.castRotation);
    spawnedItem = spawned;
    if (auto* projectile = spawned->GetComponent<Marvane::SpawnedProjectileItem>()) projectile->Initialize(castProps);
}

void ProjectileItem::Deactivate() {
    Item::Deactivate();
    if (Engine::GameObject* spawned = spawnedItem.Get()) Engine::Object::Destroy(spawned);
    spawnedItem.Reset();
}

}  // namespace TarnwellKartPhysics
