/*
 * Gives the pickup event its wire description, factory and dispatcher, and sets its kart, item
 * kind and charges together in one call.
 */
#include "netschema/PowerupPickedUp.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

PowerupPickedUp::PowerupPickedUp() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& PowerupPickedUp::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The list follows PropertyIndex. PowerupType needs 9 bits for the 257 values of -1..255,
    // while Charges without a negative value fits in 8.
    static const TypeDescriptor descriptor(
        TypeIdValue, "PowerupPickedUp",
        {
            P::EntityRef("Kart"),
            P::Integer("PowerupType", 9, 1, -1, 255),
            P::Integer("Charges", 8, 0, 0, 255),
        },
        []() -> NetObject* { return new PowerupPickedUp(); }, GlobalSenderRule::ServerOnly, EntitySenderRule::None,
        &DispatchEvent<PowerupPickedUp, IPowerupPickedUpListener>);
    return descriptor;
}

void PowerupPickedUp::SetFields(NetworkId kart, int powerupType, int charges) {
    SetKart(kart);
    SetPowerupType(powerupType);
    SetCharges(charges);
}

}  // namespace Marvane
