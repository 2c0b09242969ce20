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

    // The owner's replicated slot id, on a copy another peer drives: a booster kind becomes the
    // slot's id and kind, nothing is equipped; any other value (-1 included: such a copy's slot
    // empties through the replayed use or the kart's death), and any value on the owner's copy, is
    // ignored.
    void UpdateFromNetwork(int id);
};

}  // namespace Marvane
