/*
 * Defines the wire layout, sender rules and dispatch of the event that announces a station slot's
 * item.
 */
#include "netschema/WZStationSlotWasCreated.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

WZStationSlotWasCreated::WZStationSlotWasCreated() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& WZStationSlotWasCreated::StaticDescriptor() {
    using P = PropertyDescriptor;
    // List order must follow PropertyIndex, since the accessors address fields by that index.
    // ItemID takes 9 bits because -1 to 255 is 257 values.
    static const TypeDescriptor descriptor(
        TypeIdValue, "WZStationSlotWasCreated",
        {
            P::Integer("StationID", 8, 0, 0, 255),
            P::Integer("ItemID", 9, 1, -1, 255),
            P::Integer("SlotNumber", 8, 0, 0, 255),
        },
        []() -> NetObject* { return new WZStationSlotWasCreated(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<WZStationSlotWasCreated, IWZStationSlotWasCreatedListener>);
    return descriptor;
}

// All three arguments are ints, so a swapped pair still compiles.
void WZStationSlotWasCreated::SetFields(int stationID, int itemID, int slotNumber) {
    SetStationID(stationID);
    SetItemID(itemID);
    SetSlotNumber(slotNumber);
}

}  // namespace Marvane
