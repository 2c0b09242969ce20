#pragma once

#include "combat/KartItemSlot.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// A kart's booster slot, made by the kart's set-up around the kart's item caster. The slot's
// behaviour comes with combat; what others read is the type, the replicated id and the use
// notice.
class KartBooster : public KartItemSlot {
public:
    explicit KartBooster(TarnwellKartPhysics::ItemCaster* caster = nullptr, bool isMyVehicle = false)
        : KartItemSlot(caster, isMyVehicle) {}

    // Raised with the kart whenever any kart uses its booster.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> BoosterUsed;

    PowerupType Type = PowerupType::None;
};

}  // namespace Marvane
