#pragma once

#include "combat/Buff.h"
#include "combat/ItemFamilies.h"

// The stat booster: a timed stat buff of its editor record on its own kart. It takes no title
// data: its record is the authored one.
class StatModifier : public Marvane::BoosterItem, public Marvane::IBuffApplier {
public:
    StatModifier() { powerupType = Marvane::PowerupType::StatModifier; }

    Marvane::BuffSettings _buffSettings;

    const Marvane::BuffSettings* BuffSettings() const override { return &_buffSettings; }
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};
