#pragma once

#include "combat/BoosterSettings.h"
#include "combat/ItemFamilies.h"

namespace Marvane {

// The invincibility kit: an invincibility buff of the settings' duration, lengthened by the
// Shieldmaster perk; a new use replaces the running one.
class Invincibility : public BoosterItem {
public:
    Invincibility() { powerupType = PowerupType::Invincibility; }

    InvincibilityKitSettings _invincibilityKitSettings;

    void Awake() override;
    void OnDestroy() override;
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

}  // namespace Marvane
