#pragma once

#include "combat/WeaponKind.h"
#include "combat/WeaponSettings.h"

namespace TarnwellKartPhysics {

// The roller grill: a salvo of sausages side by side, pitched up, each blasting every kart
// around where it ends.
class RollerGrillArtillery : public Marvane::WeaponKind {
public:
    RollerGrillArtillery() { powerupType = Marvane::PowerupType::RollerGrillArtillery; }

    Marvane::RollerGrillArtillerySettings _rollerGrillArtillerySettings;
    // Layers the blast looks for karts on.
    int _damageMask = 1 << 8;
    int _projectilesCount = 3;
    // Metres between neighbouring sausages.
    float _projectilesSpacing = 1.5f;
    // Not read.
    float _spreadAngle = 20;

    const Marvane::RollerGrillArtillerySettings& Settings() const { return _rollerGrillArtillerySettings; }

    void Awake() override;
    void OnDestroy() override;
    void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Activate(ItemCastProperties props) override;
    Marvane::SpawnedProjectile* SpawnProjectile(float xOffset);
    void OnExplosionHandler(Marvane::SpawnedProjectile* projectile);
};

}  // namespace TarnwellKartPhysics
