#pragma once

#include "combat/BoosterSettings.h"
#include "combat/ItemFamilies.h"

namespace Powerups::Boosters {

// The bloodlust booster: for its cooldown the kart heals from the hits it deals; a new use
// replaces the running buff.
class Bloodlust : public Marvane::BoosterItem {
public:
    Bloodlust() { powerupType = Marvane::PowerupType::Bloodlust; }

    BloodlustSettings _bloodlustSettings;

    void Awake() override;
    void OnDestroy() override;
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

}  // namespace Powerups::Boosters
