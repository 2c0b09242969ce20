#pragma once

#include "combat/WeaponKind.h"
#include "combat/WeaponSettings.h"

namespace TarnwellKartPhysics {

// The popcorn shotgun: a spread of local pellets on every peer; only the shooter's peer turns
// their hits into damage.
class PopcornShotgun : public Marvane::WeaponKind {
public:
    PopcornShotgun() { powerupType = Marvane::PowerupType::PopcornShotgun; }

    Marvane::PopcornShotgunSettings _weaponSettings;

    const Marvane::PopcornShotgunSettings& Settings() const { return _weaponSettings; }

    void Awake() override;
    void OnDestroy() override;
    void OnProjectileCollisionHandler(Engine::Component* projectile, Kart* target) override;
    void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Activate(ItemCastProperties props) override;
    Marvane::SpawnedProjectile* SpawnProjectile();
};

}  // namespace TarnwellKartPhysics
