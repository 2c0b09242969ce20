#pragma once

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// A kart's booster slot. The slot's behaviour comes with combat; what others read is the type
// and the use notice.
class KartBooster {
public:
    PowerupType Type = PowerupType::None;

    // Raised with the kart whenever any kart uses its booster.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> BoosterUsed;
};

}  // namespace Marvane
