#pragma once

#include "combat/Buff.h"
#include "combat/WeaponKind.h"
#include "combat/WeaponSettings.h"

namespace TarnwellKartPhysics {

// The soda launcher: one can a shot, a stat debuff and a chance of a critical hit with Aquaman.
class SodaLauncher : public Marvane::WeaponKind, public Marvane::IBuffApplier {
public:
    SodaLauncher() { powerupType = Marvane::PowerupType::SodaLauncher; }

    Marvane::SodaLauncherSettings _sodaLauncherSettings;
    Marvane::BuffSettings _buffSettings;

    const Marvane::SodaLauncherSettings& Settings() const { return _sodaLauncherSettings; }
    const Marvane::BuffSettings* BuffSettings() const override { return &_buffSettings; }

    void Awake() override;
    void OnDestroy() override;
    void OnProjectileCollisionHandler(Engine::Component* projectile, Kart* target) override;
    void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Activate(ItemCastProperties props) override;
    void ApplyBuff(Kart* target, Kart* source);
};

}  // namespace TarnwellKartPhysics
