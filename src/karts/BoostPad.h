#pragma once

#include "platform/engine/Component.h"

namespace TarnwellKartPhysics {

// A trigger that boosts a kart driving in fast enough and facing the way it boosts. Its forward
// points against the direction it boosts.
class BoostPad : public Engine::Component {
public:
    float boostAmount = 1.0f;
    float boostForce = 1.0f;
    // Seconds before the same kart can use a single-use pad again.
    float delayInterval = 1.0f;
    // Adds boost on every entry without the kick, instead of once per use.
    bool continuous = false;
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
