/*
 * Runs the pizza shield from equip to hit. Equipping puts a PizzaShieldBuff on the kart, which
 * from then on holds the slice count; activating turns the slices left into the damage of one
 * backward projectile; unequipping disposes the buff. The buff is fetched from the kart's Buffs at
 * each use, not kept here. Damage travels on the projectile, so the collision handler does not
 * look at the buff.
 */
#include "combat/PizzaShield.h"

#include <cmath>
#include <memory>

#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "combat/PizzaShieldBuff.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

using Marvane::PizzaShieldBuff;
using Marvane::SpawnedProjectile;

void PizzaShield::Awake() {
    WeaponKind::Awake();
    _pizzaShieldSettings.Initialize();
}

void PizzaShield::OnDestroy() { _pizzaShieldSettings.Dispose(); }

// One throw: the charge count is forced to a single limited one.
void PizzaShield::Equip(ItemCaster* caster, int, bool) {
    // On a null result no buff is added, so slices do not appear without an equipped weapon.
    if (EquipWith(caster, 1, false, _pizzaShieldSettings.cooldown, 0, 1, true) == nullptr) return;
    Kart* kart = caster->kart;
    kart->Buffs.Add(std::make_shared<PizzaShieldBuff>(_slicesAmount, _pizzaShieldSettings.sliceRegenerateTime))
        ->Apply(kart, nullptr);
}

void PizzaShield::Unequip(ItemCaster* caster) {
    WeaponKind::Unequip(caster);
    Kart* kart = caster != nullptr ? caster->kart : nullptr;
    PizzaShieldBuff* shield = kart != nullptr ? kart->Buffs.Get<PizzaShieldBuff>() : nullptr;
    if (shield == nullptr) {
        Engine::Debug::LogWarning("ExistingBuff Pizza is null");
        return;
    }
    shield->Dispose();
}

void PizzaShield::Activate(ItemCastProperties props) {
    Kart* caster = props.castKart;
    PizzaShieldBuff* shield = caster != nullptr ? caster->Buffs.Get<PizzaShieldBuff>() : nullptr;
    float damage = 0;
    // A base draw of 20 and three slices drawing 5, 6 and 4 give 35; with no buff the damage stays
    // 0 unless the perk sets it.
    if (shield != nullptr)
        damage = static_cast<float>(_pizzaShieldSettings.baseDamage.GetValue() +
                                    _pizzaShieldSettings.damagePerSlice.GetValueSum(shield->SlicesAmount));
    float chef = 0;
    // The perk's value replaces the slice damage instead of adding to it, with its fraction
    // dropped: 42.7 becomes 42.
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(caster, Marvane::Enumerators::Perk::PizzaChef, chef))
        damage = std::trunc(chef);
    // Thrown out of the back of the model.
    Engine::GameObject* model = caster != nullptr && caster->Weapon != nullptr ? caster->Weapon->WeaponObject.Get() : nullptr;
    if (model != nullptr) props.castDirection = model->transform()->forward() * -1.0f;
    WeaponKind::Activate(props);
    if (!projectileTemplate.empty()) {
        SpawnedProjectile* projectile = SpawnNetworked(
            caster, castProps.castPoint + castProps.castRotation * _projectileSpawnOffset, castProps.castRotation);
        if (projectile != nullptr) {
            castProps.projectileRange = _pizzaShieldSettings.projectileRange;
            castProps.projectileSpeed = _pizzaShieldSettings.projectileSpeed;
            projectile->Initialize(castProps);
            // Fixed at the throw: slices lost or regrown later do not change the hit.
            projectile->Damage = damage;
            ListenForHits(projectile);
            if (shield != nullptr) shield->UpdateCharges(projectile->GetComponentInChildren<Marvane::WeaponPartsHolder>(true));
        }
    }
    UseAndTell(caster);
}

void PizzaShield::OnProjectileCollisionHandler(Engine::Component* component, Kart* target) {
    auto* projectile = dynamic_cast<SpawnedProjectile*>(component);
    if (projectile == nullptr || target == nullptr) return;
    // Dropped before the damage is dealt, so one throw hurts one kart at most.
    projectile->OnKartCollision.UnsubscribeOwner(this);
    Marvane::DamageParameters parameters =
        HitParameters(static_cast<int>(projectile->Damage), projectile->Caster(), projectile);
    DealDamage(target, parameters, false);
    if (!Marvane::HasPizzaProtection(target)) PlayImpact(Marvane::SoundType::PizzaShieldImpact, target);
}

}  // namespace TarnwellKartPhysics
