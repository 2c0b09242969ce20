/*
 * Fires a row of projectiles and deals blast damage where each one explodes. Activate spreads the
 * sideways offsets, SpawnProjectile places, tilts and initializes one shot and subscribes to its
 * explosion, and OnExplosionHandler looks for karts around the end point. Range, speed, pitch,
 * damage and blast radius come from the settings that Awake initializes, so Awake has to run
 * before the first use.
 */
#include "combat/RollerGrillArtillery.h"

#include "combat/SpawnedProjectile.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;
using Marvane::SpawnedProjectile;

void RollerGrillArtillery::Awake() {
    WeaponKind::Awake();
    _rollerGrillArtillerySettings.Initialize();
}

void RollerGrillArtillery::OnDestroy() { _rollerGrillArtillerySettings.Dispose(); }

// Three shots, each coming back on its own timer after it was fired.
void RollerGrillArtillery::Equip(ItemCaster* caster, int charges, bool unlimitedCharges) {
    const auto& s = _rollerGrillArtillerySettings;
    EquipWith(caster, charges, unlimitedCharges, s.cooldown, s.singleChargeCooldown, s.chargesAmount, true);
}

void RollerGrillArtillery::Activate(ItemCastProperties props) {
    WeaponKind::Activate(props);
    if (!projectileTemplate.empty()) {
        for (int i = 0; i < _projectilesCount; ++i)
            SpawnProjectile(_projectilesSpacing * (static_cast<float>(i) + 0.5f - static_cast<float>(_projectilesCount) / 2.0f));
    }
    UseAndTell(castProps.castKart);
}

SpawnedProjectile* RollerGrillArtillery::SpawnProjectile(float xOffset) {
    Kart* caster = castProps.castKart;
    // The offset is turned by the cast rotation, so the row lies across the firing direction
    // whatever way the kart faces.
    const Vector3 position = castProps.castPoint + castProps.castRotation * (_projectileSpawnOffset + Vector3(1, 0, 0) * xOffset);
    SpawnedProjectile* projectile = SpawnNetworked(caster, position, castProps.castRotation);
    if (projectile == nullptr) return nullptr;
    // A copy for this shot; changing castProps itself would carry one shot's range and direction
    // into the next.
    ItemCastProperties props = castProps;
    float range = _rollerGrillArtillerySettings.projectileRange;
    float thrower = 0;
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(caster, Marvane::Enumerators::Perk::SausageThrower, thrower)) {
        // The perk value is a percentage: 25 gives a factor of 1.25, so a range of 40 becomes 50
        // while the added gravity is divided by 1.25.
        const float g = thrower / 100.0f + 1.0f;
        projectile->gravityAdd /= g;
        range *= g;
    }
    props.projectileRange = range;
    props.projectileSpeed = _rollerGrillArtillerySettings.projectileSpeed;
    // Nose up about the sausage's own x axis.
    Engine::Transform* tr = projectile->transform();
    tr->Rotate(Vector3(-_rollerGrillArtillerySettings.zAngle, 0, 0));
    // Read after the tilt so that the direction includes the pitch, and set before Initialize,
    // which receives the finished properties.
    props.castDirection = tr->forward();
    projectile->Initialize(props);
    Engine::Ref<RollerGrillArtillery> self(this);
    projectile->OnExplosion.Subscribe(
        [self](SpawnedProjectile* shot) {
            if (RollerGrillArtillery* kind = self.Get()) kind->OnExplosionHandler(shot);
        },
        this);
    return projectile;
}

// One draw for the whole blast, applied once per collider found, as the blast always did.
void RollerGrillArtillery::OnExplosionHandler(SpawnedProjectile* projectile) {
    if (projectile == nullptr) return;
    // Unhooked first, so one projectile blasts once for this weapon.
    projectile->OnExplosion.UnsubscribeOwner(this);
    Kart* caster = projectile->Caster();
    const std::vector<Engine::Collider*> found =
        Engine::Physics::OverlapSphere(projectile->transform()->position(),
                                       static_cast<float>(_rollerGrillArtillerySettings.damageAOE), _damageMask);
    const int damage = _rollerGrillArtillerySettings.damage.GetValue();
    for (Engine::Collider* collider : found) {
        Kart* kart = collider != nullptr ? F::GetTopmostParentComponent<Kart>(collider->transform()) : nullptr;
        // Colliders that belong to no kart are passed over, and the shooter takes no damage from
        // its own blast.
        if (kart == nullptr || kart == caster) continue;
        Marvane::DamageParameters parameters = HitParameters(damage, caster, projectile);
        DealDamage(kart, parameters, false);
        if (!Marvane::HasPizzaProtection(kart)) PlayImpact(Marvane::SoundType::RollerGrillImpact, kart);
    }
}

}  // namespace TarnwellKartPhysics
