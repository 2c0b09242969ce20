#pragma once

#include "combat/BoosterSettings.h"
#include "combat/Buff.h"
#include "combat/ItemFamilies.h"

namespace Marvane {

// The monster wheels: the kart grows by the settings' scale and gets the stat buff of its own
// record, lengthened by the Monster perk; a new use replaces the running one.
class MonsterWheels : public BoosterItem {
public:
    MonsterWheels() { powerupType = PowerupType::MonsterWheels; }

    MonsterWheelsSettings _monsterWheelsSettings;
    // The wheels' stat buff; its "BuffSettings_PROD1" entry replaces it whole at wake.
    Marvane::BuffSettings _buffSettings;

    void Awake() override;
    void OnDestroy() override;
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

}  // namespace Marvane
