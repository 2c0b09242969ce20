/*
 * Launches one straight projectile per use and, when it meets a kart, applies a debuff and damage
 * that a perk can double. Activate launches with the configured range and speed and then reports
 * the use. The collision handler settles the debuff first, then the damage roll, and hands the
 * result to DealDamage.
 */
#include "combat/SodaLauncher.h"

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "platform/engine/Random.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

using Marvane::SpawnedProjectile;

void SodaLauncher::Awake() {
    WeaponKind::Awake();
    _sodaLauncherSettings.Initialize();
    if (Marvane::ServiceLocator::TryGet<Marvane::TitleDataManager>() != nullptr) _buffSettings.Initialize(_buffSettings);
}

void SodaLauncher::OnDestroy() { _sodaLauncherSettings.Dispose(); }

void SodaLauncher::Equip(ItemCaster* caster, int charges, bool unlimitedCharges) {
    EquipWith(caster, charges, unlimitedCharges, _sodaLauncherSettings.cooldown, 0, 1, true);
}

void SodaLauncher::Activate(ItemCastProperties props) {
    WeaponKind::Activate(props);
    LaunchStraight(_sodaLauncherSettings.projectileRange, _sodaLauncherSettings.projectileSpeed);
    UseAndTell(castProps.castKart);
}

void SodaLauncher::OnProjectileCollisionHandler(Engine::Component* component, Kart* target) {
    auto* projectile = dynamic_cast<SpawnedProjectile*>(component);
    if (projectile == nullptr || target == nullptr) return;
    // Unhooked before anything is dealt, so one projectile hits one kart.
    projectile->OnKartCollision.UnsubscribeOwner(this);
    Kart* dealer = projectile->Caster();
    // Protection is asked before DealDamage runs, so the debuff depends on the target's state at
    // the moment of contact.
    if (!Marvane::IsInvincible(target) && !Marvane::HasPizzaProtection(target)) ApplyBuff(target, dealer);
    int damage = _sodaLauncherSettings.damage.GetValue();
    bool critical = false;
    float aquaman = 0;
    // The perk is looked up on the shooter at impact, not at launch.
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(dealer, Marvane::Enumerators::Perk::Aquaman, aquaman)) {
        const int draw = Engine::Random::Range(0, 100);
        // Equality counts as a success: with a perk value of 20, a draw of 20 doubles 30 damage to
        // 60 and a draw of 21 leaves it at 30.
        if (aquaman >= static_cast<float>(draw)) {
            damage *= 2;
            critical = true;
        }
    }
    Marvane::DamageParameters parameters = HitParameters(damage, dealer, projectile);
    parameters.IsCriticalHit = critical;
    DealDamage(target, parameters, true);
    if (!Marvane::HasPizzaProtection(target)) PlayImpact(Marvane::SoundType::SodaLauncherImpact, target);
}

void SodaLauncher::ApplyBuff(Kart* target, Kart* source) {
    Marvane::ApplyStatModifier(target, _buffSettings);
    Marvane::PostBuffAdded(target, source, powerupType, _buffSettings.buffId);
}

}  // namespace TarnwellKartPhysics
