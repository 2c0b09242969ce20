#pragma once

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// A kart's weapon slot. The slot's behaviour comes with combat; what others read is the type
// and the equip notice.
class KartWeapon {
public:
    PowerupType Type = PowerupType::None;

    // Raised with the kart whenever a weapon is set on any kart.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> WeaponEquipped;
};

}  // namespace Marvane
