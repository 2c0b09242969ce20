#pragma once

#include "combat/WeaponKind.h"
#include "combat/WeaponSettings.h"

namespace TarnwellKartPhysics {

// The pizza shield: while held, its slices absorb air hits; thrown backwards once, it deals a
// base draw plus a draw for each slice left and empties the slot.
class PizzaShield : public Marvane::WeaponKind {
public:
    PizzaShield() { powerupType = Marvane::PowerupType::PizzaShield; }

    // Slices of a fresh shield.
    int _slicesAmount = 8;
    Marvane::PizzaShieldSettings _pizzaShieldSettings;

    const Marvane::PizzaShieldSettings& Settings() const { return _pizzaShieldSettings; }

    void Awake() override;
    void OnDestroy() override;
    void OnProjectileCollisionHandler(Engine::Component* projectile, Kart* target) override;
    void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Unequip(ItemCaster* caster) override;
    void Activate(ItemCastProperties props) override;
};

}  // namespace TarnwellKartPhysics
