/*
 * Tells whether another peer drives the slot's kart; without a caster or kart the answer is false.
 */
#include "combat/KartItemSlot.h"

#include "combat/ItemCaster.h"
#include "karts/Kart.h"

namespace Marvane {

bool KartItemSlot::OnProxy() const {
    const TarnwellKartPhysics::Kart* kart = _caster != nullptr ? _caster->kart : nullptr;
    return kart != nullptr && !kart->IsOwner;
}

}  // namespace Marvane
