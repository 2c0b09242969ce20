#pragma once

#include <vector>

#include "combat/Buff.h"
#include "combat/ItemFamilies.h"

namespace Engine {
class GameObject;
}

namespace MarvaneTest {

// A weapon kind that spawns nothing: its equip fills the slot with its pacing and a bare model
// under the roof point, its cast replays the use and tells the other peers.
class TestWeapon : public Marvane::WeaponItem {
public:
    TestWeapon() { powerupType = Marvane::PowerupType::SodaLauncher; }

    float usageCooldown = 0.5f;
    // Karts of the casts, in order.
    std::vector<TarnwellKartPhysics::Kart*> casts;
    int unequips = 0;

    void Equip(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Unequip(TarnwellKartPhysics::ItemCaster* caster) override;
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

// A Nitro booster that records its casts and the slot's duration at each cast.
class TestNitro : public Marvane::BoosterItem {
public:
    TestNitro() {
        powerupType = Marvane::PowerupType::Nitro;
        cooldown = 3.0f;
    }

    struct Cast {
        TarnwellKartPhysics::Kart* kart;
        float duration;
    };
    std::vector<Cast> casts;

    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

// A soda launcher variant carrying a stat-buff description of its own, as the buff events'
// receiver finds it in the catalogue by kind and buff id.
class TestBuffApplier : public Marvane::WeaponItem, public Marvane::IBuffApplier {
public:
    TestBuffApplier() { powerupType = Marvane::PowerupType::SodaLauncher; }
    Marvane::BuffSettings settings;
    const Marvane::BuffSettings* BuffSettings() const override { return &settings; }
};

// A catalogue object with two test weapons (a soda launcher and a roller grill) and one test
// booster on children of its own.
struct TestCatalogue {
    Engine::GameObject* root = nullptr;
    TestWeapon* weapon = nullptr;
    TestWeapon* grill = nullptr;
    TestNitro* nitro = nullptr;
};
TestCatalogue CreateTestCatalogue();

}  // namespace MarvaneTest
