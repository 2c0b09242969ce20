/*
 * Describes a four-integer network event to the runtime: one static descriptor, built on first
 * use, holds its field ranges, factory, sender rules and dispatch function, and each instance is
 * constructed on it.
 */
#include "netschema/WZStationSlotWasUsed.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

WZStationSlotWasUsed::WZStationSlotWasUsed() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& WZStationSlotWasUsed::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The list order must match PropertyIndex, because the accessors address fields by that index.
    // The range -1..255 has 257 values, one more than 8 bits can hold, hence the 9.
    static const TypeDescriptor descriptor(
        TypeIdValue, "WZStationSlotWasUsed",
        {
            P::Integer("Cooldown", 8, 0, 0, 255),
            P::Integer("SlotNumber", 4, 0, 0, 10),
            P::Integer("IDStation", 6, 0, 0, 50),
            P::Integer("CurrentItemID", 9, 1, -1, 255),
        },
        []() -> NetObject* { return new WZStationSlotWasUsed(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<WZStationSlotWasUsed, IWZStationSlotWasUsedListener>);
    return descriptor;
}

void WZStationSlotWasUsed::SetFields(int cooldown, int slotNumber, int iDStation, int currentItemID) {
    SetCooldown(cooldown);
    SetSlotNumber(slotNumber);
    SetIDStation(iDStation);
    SetCurrentItemID(currentItemID);
}

}  // namespace Marvane
