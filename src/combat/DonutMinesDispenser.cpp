/*
 * Equips the mine dispenser, drops its mines and resolves their hits. Equip works out the
 * cooldown, and Activate runs the base activation before spawning one mine from castProps.
 * SpawnProjectile registers for the mine's hits, which arrive in OnProjectileCollisionHandler to
 * apply the debuff, damage and impact sound.
 */
#include "combat/DonutMinesDispenser.h"

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/ItemCaster.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;
using Marvane::SpawnedProjectile;

void DonutMinesDispenser::Awake() {
    WeaponKind::Awake();
    _donutMinesDispenserSettings.Initialize();
    // Without the title data service the buff settings keep the values they already have.
    if (Marvane::ServiceLocator::TryGet<Marvane::TitleDataManager>() != nullptr) _buffSettings.Initialize(_buffSettings);
}

void DonutMinesDispenser::OnDestroy() { _donutMinesDispenserSettings.Dispose(); }

void DonutMinesDispenser::Equip(ItemCaster* caster, int charges, bool unlimitedCharges) {
    float cooldown = _donutMinesDispenserSettings.cooldown;
    float sweetTooth = 0;
    Kart* kart = caster != nullptr ? caster->kart : nullptr;
    // The perk value is a percentage: a 10 s cooldown with a value of 20 becomes 10 * 0.8 = 8 s.
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(kart, Marvane::Enumerators::Perk::SweetTooth, sweetTooth))
        cooldown *= 1.0f - sweetTooth / 100.0f;
    EquipWith(caster, charges, unlimitedCharges, cooldown, 0, 1, true);
}

void DonutMinesDispenser::Activate(ItemCastProperties props) {
    WeaponKind::Activate(props);
    // An empty template spawns nothing, but the use is still processed below.
    if (!projectileTemplate.empty()) SpawnProjectile(0, 0);
    UseAndTell(castProps.castKart);
}

SpawnedProjectile* DonutMinesDispenser::SpawnProjectile(float xOffset, float angle) {
    Kart* caster = castProps.castKart;
    // The offsets are rotated with the cast, so xOffset moves the mine sideways relative to the
    // cast's orientation, not along the world's x axis.
    const Vector3 position = castProps.castPoint + castProps.castRotation * (_projectileSpawnOffset + Vector3(1, 0, 0) * xOffset);
    SpawnedProjectile* projectile = SpawnNetworked(caster, position, castProps.castRotation);
    if (projectile == nullptr) return nullptr;
    // Works on a copy, so one mine's range, speed and direction do not leak into castProps.
    ItemCastProperties props = castProps;
    props.projectileRange = _projectileRange;
    props.projectileSpeed = _projectileSpeed;
    const Vector3 forward = caster != nullptr ? caster->forwardDir : castProps.castDirection;
    // Turns the direction about the world's up axis; an angle of 0 keeps the kart's forward
    // direction.
    props.castDirection = Engine::Quaternion::AngleAxis(angle, Vector3::Up()) * forward;
    projectile->Initialize(props);
    projectile->SetForcedLifeSpan(_donutMinesDispenserSettings.lifeSpan);
    ListenForHits(projectile);
    return projectile;
}

// A pizza shield does not stop a mine's debuff; only invincibility does.
void DonutMinesDispenser::OnProjectileCollisionHandler(Engine::Component* component, Kart* target) {
    auto* projectile = dynamic_cast<SpawnedProjectile*>(component);
    if (projectile == nullptr || target == nullptr) return;
    // Dropped before any effect is applied, so one mine reports at most one kart hit to this
    // weapon.
    projectile->OnKartCollision.UnsubscribeOwner(this);
    Kart* dealer = projectile->Caster();
    // Invincibility skips only the debuff here; DealDamage and the impact sound still follow.
    if (!Marvane::IsInvincible(target)) ApplyBuff(target, dealer);
    Marvane::DamageParameters parameters = HitParameters(_donutMinesDispenserSettings.damage.GetValue(), dealer, projectile);
    DealDamage(target, parameters, false);
    PlayImpact(Marvane::SoundType::DonutMinesImpact, target);
}

void DonutMinesDispenser::ApplyBuff(Kart* target, Kart* source) {
    Marvane::ApplyStatModifier(target, _buffSettings);
    Marvane::PostBuffAdded(target, source, powerupType, _buffSettings.buffId);
}

}  // namespace TarnwellKartPhysics
