/*
 * Turns a projectile's first kart contact into a stat change, fixed damage and an impact sound.
 * Start hooks the handler to the projectile on the same object; the handler drops that hook, tests
 * invincibility and then the shield, and only after both deals the hit. Damage is sent as a
 * network event and also applied to the local health.
 */
#include "combat/ProjectileActivator.h"

#include "combat/PizzaShieldBuff.h"
#include "combat/SpawnedProjectile.h"
#include "combat/WeaponKind.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netsession/NetworkGameplayManager.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

void ProjectileActivator::Start() {
    _projectile = GetComponent<SpawnedProjectile>();
    SpawnedProjectile* projectile = _projectile.Get();
    if (projectile == nullptr) return;
    // The callback resolves this reference on each call, so a contact after the component is gone
    // does nothing.
    Engine::Ref<ProjectileActivator> self(this);
    projectile->OnKartCollision.Subscribe(
        [self](SpawnedProjectile* shot, Kart* target) {
            if (ProjectileActivator* activator = self.Get()) activator->OnProjectileCollisionHandler(shot, target);
        },
        this);
}

// Only the copy of the peer that fired it decides: every other copy reports the same contact,
// and each deciding would deal the hit once per peer.
void ProjectileActivator::OnProjectileCollisionHandler(SpawnedProjectile* projectile, Kart* target) {
    if (projectile == nullptr || target == nullptr || !projectile->IsOwner) return;
    // Dropped before the checks below, so a blocked contact also uses up the single hit.
    projectile->OnKartCollision.UnsubscribeOwner(this);
    if (IsInvincible(target)) return;
    // Tested after invincibility, so an invincible kart spends no shield charge.
    if (auto* shield = target->Buffs.Get<PizzaShieldBuff>(); shield != nullptr && shield->UseCharge()) return;
    ApplyStatModifier(target, _buffSettings);
    DamageParameters parameters(_damage, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    parameters.DamageDealer = projectile->Caster();
    parameters.AirProjectileHit = projectile->projectileType == ProjectileType::Air;
    parameters.ProjectyleType = _powerupType;
    if (NetworkGameplayManager* network = NetworkGameplayManager::Current()) network->SendDamageEvent(target, parameters);
    if (target->Health) target->Health->TakeDamage(parameters);
    WeaponKind::PlayImpact(SoundType::DonutMinesImpact, target);
}

}  // namespace Marvane
