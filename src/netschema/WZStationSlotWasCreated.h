#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class WZStationSlotWasCreated;

class IWZStationSlotWasCreatedListener {
public:
    virtual ~IWZStationSlotWasCreatedListener() = default;
    virtual void OnEvent(const WZStationSlotWasCreated& evnt) = 0;
};

// Host to the others: the item rolled for a station slot.
class WZStationSlotWasCreated final : public NetworkEvent,
                                      public EventForms<WZStationSlotWasCreated, true, true, int, int, int> {
public:
    static constexpr int TypeIdValue = 23;
    enum PropertyIndex : int { StationIDProperty, ItemIDProperty, SlotNumberProperty };

    WZStationSlotWasCreated();
    static const TypeDescriptor& StaticDescriptor();

    // Id of the station; 0..255.
    int StationID() const { return IntValue(StationIDProperty); }
    void SetStationID(int value) { SetIntValue(StationIDProperty, value); }
    // Pickup kind of the item placed in the slot; -1..255.
    int ItemID() const { return IntValue(ItemIDProperty); }
    void SetItemID(int value) { SetIntValue(ItemIDProperty, value); }
    // Number of the slot within its station; 0..255.
    int SlotNumber() const { return IntValue(SlotNumberProperty); }
    void SetSlotNumber(int value) { SetIntValue(SlotNumberProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int stationID, int itemID, int slotNumber);
};

}  // namespace Marvane
