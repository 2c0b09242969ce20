#pragma once

#include "karts/KartInput.h"

namespace TarnwellKartPhysics {

// A bridge that hands the shared kart input to the kart with no check of the round or the kart.
class KartInputPlayer : public KartInput {
public:
    void Update() override;

    // The shared kart input into a bridge's five targets.
    static void CopyMobileInput(KartInput& bridge);
};

}  // namespace TarnwellKartPhysics
