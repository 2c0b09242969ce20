/*
 * Defines the event that carries a used slot's cooldown together with the station's slot items as
 * text, including its sender rules and dispatch.
 */
#include "netschema/WZStationSlotWasSetted.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

WZStationSlotWasSetted::WZStationSlotWasSetted() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& WZStationSlotWasSetted::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The entries follow PropertyIndex order. Slot and station use the narrow 4 and 6 bit ranges
    // that StationWireLimits checks, so a change here must be matched there.
    static const TypeDescriptor descriptor(
        TypeIdValue, "WZStationSlotWasSetted",
        {
            P::Integer("Cooldown", 8, 0, 0, 255),
            P::Integer("SlotNumber", 4, 0, 0, 10),
            P::Integer("IDStation", 6, 0, 0, 50),
            P::Integer("CurrentItemID", 9, 1, -1, 255),
            P::TextProperty("SlotItemIDs", Net::TextEncoding::Ascii, PayloadTextMaxBytes),
        },
        []() -> NetObject* { return new WZStationSlotWasSetted(); }, GlobalSenderRule::ServerOnly,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<WZStationSlotWasSetted, IWZStationSlotWasSettedListener>);
    return descriptor;
}

// Slot number comes before station id here, the reverse of WZStationSlotWasCreated, and the
// compiler cannot catch a swap.
void WZStationSlotWasSetted::SetFields(int cooldown, int slotNumber, int iDStation, int currentItemID,
                                       std::string_view slotItemIDs) {
    SetCooldown(cooldown);
    SetSlotNumber(slotNumber);
    SetIDStation(iDStation);
    SetCurrentItemID(currentItemID);
    SetSlotItemIDs(slotItemIDs);
}

}  // namespace Marvane
