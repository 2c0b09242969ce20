#pragma once

#include "combat/Buff.h"
#include "combat/WeaponKind.h"
#include "combat/WeaponSettings.h"

namespace TarnwellKartPhysics {

// The donut dispenser: a mine dropped behind that lies in wait for its lifespan; a hit slows
// its victim through a stat debuff.
class DonutMinesDispenser : public Marvane::WeaponKind, public Marvane::IBuffApplier {
public:
    DonutMinesDispenser() { powerupType = Marvane::PowerupType::DonutMinesDispenser; }

    // Written into a mine's cast record.
    float _projectileRange = 0;
    float _projectileSpeed = 0;
    Marvane::DonutMinesDispenserSettings _donutMinesDispenserSettings;
    Marvane::BuffSettings _buffSettings;

    const Marvane::DonutMinesDispenserSettings& Settings() const { return _donutMinesDispenserSettings; }
    const Marvane::BuffSettings* BuffSettings() const override { return &_buffSettings; }

    void Awake() override;
    void OnDestroy() override;
    void OnProjectileCollisionHandler(Engine::Component* projectile, Kart* target) override;
    void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Activate(ItemCastProperties props) override;
    Marvane::SpawnedProjectile* SpawnProjectile(float xOffset, float angle);
    void ApplyBuff(Kart* target, Kart* source);
};

}  // namespace TarnwellKartPhysics
