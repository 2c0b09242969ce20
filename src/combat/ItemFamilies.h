#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/CompositeCooldown.h"
#include "combat/Item.h"

namespace Marvane {

class WeaponItem;
class BoosterItem;

// The kind's member name for log lines; the number for a value that names no kind.
std::string PowerupName(PowerupType type);

// What one weapon equip gives the kart's weapon slot; a new record for every equip.
struct WeaponProperties {
    // The kind's pacing; the slot copies its four values into its own cooldown.
    CompositeCooldown Cooldown;
    WeaponItem* item = nullptr;
    // Effect template shown at the weapon model on every use; empty for none.
    std::string usageVFX;
    int charges = 1;
    bool unlimitedCharges = true;
    // The kind's projectile template; empty for none.
    std::string projectileTemplate;
};

// What a booster equip gives the booster slot; `item` is none for a use replayed from the network.
struct BoosterProperties {
    BoosterItem* item = nullptr;
    float durationOrCooldown = 0;
};

// The family of the seven weapons: a new weapon always replaces the held one.
class WeaponItem : public TarnwellKartPhysics::Item {
public:
    void Equip(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Unequip(TarnwellKartPhysics::ItemCaster* caster) override;
};

// The family of the six boosters; they sit in the booster slot and never become the caster's
// current item.
class BoosterItem : public TarnwellKartPhysics::Item {
public:
    // Seconds the booster slot stays on cooldown after a use.
    float cooldown = 0;

    void Equip(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Unequip(TarnwellKartPhysics::ItemCaster* caster) override;
    std::shared_ptr<BoosterProperties> GetBoosterProperties();
    void UpdateCooldown(float settingsCooldown) { cooldown = settingsCooldown; }
};

// The direct children of a weapon model or projectile, in order, taken once when it wakes.
class WeaponPartsHolder : public Engine::Component {
public:
    const std::vector<Engine::Transform*>& Children() const { return _children; }
    void Awake() override;
    bool WantsUpdate() const override { return false; }

private:
    std::vector<Engine::Transform*> _children;
};

}  // namespace Marvane
