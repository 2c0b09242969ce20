#pragma once

#include "combat/KartItemSlot.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// A kart's weapon slot, made by the kart's set-up around the kart's item caster. The slot's
// behaviour comes with combat; what others read is the type, the replicated id and the equip
// notice.
class KartWeapon : public KartItemSlot {
public:
    explicit KartWeapon(TarnwellKartPhysics::ItemCaster* caster = nullptr, bool isMyVehicle = false)
        : KartItemSlot(caster, isMyVehicle) {}

    // Raised with the kart whenever a weapon is set on any kart.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> WeaponEquipped;

    PowerupType Type = PowerupType::None;

    // The owner's replicated slot id, on a copy another peer drives: -1 empties the slot, a
    // weapon kind becomes the held one; any other value, and any value on the owner's copy, is
    // ignored. The held weapon's model and charges come with combat.
    void UpdateFromNetwork(int id);
};

}  // namespace Marvane
