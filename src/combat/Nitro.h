#pragma once

#include "combat/BoosterSettings.h"
#include "combat/ItemFamilies.h"

namespace Marvane {

// The nitro booster: a boost of the settings' duration, lengthened by the Ghost perk.
class Nitro : public BoosterItem {
public:
    Nitro() { powerupType = PowerupType::Nitro; }

    // The push of the boost.
    float _boostForce = 5;
    NitroSettings _nitroSettings;

    void Awake() override;
    void OnDestroy() override;
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

}  // namespace Marvane
