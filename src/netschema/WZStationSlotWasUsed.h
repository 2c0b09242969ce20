#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class WZStationSlotWasUsed;

class IWZStationSlotWasUsedListener {
public:
    virtual ~IWZStationSlotWasUsedListener() = default;
    virtual void OnEvent(const WZStationSlotWasUsed& evnt) = 0;
};

// To the host: a player or bot took the item of a station slot.
class WZStationSlotWasUsed final : public NetworkEvent,
                                   public EventForms<WZStationSlotWasUsed, true, true, int, int, int, int> {
public:
    static constexpr int TypeIdValue = 22;
    enum PropertyIndex : int { CooldownProperty, SlotNumberProperty, IDStationProperty, CurrentItemIDProperty };

    WZStationSlotWasUsed();
    static const TypeDescriptor& StaticDescriptor();

    // Cooldown to put on the slot; 0..255.
    int Cooldown() const { return IntValue(CooldownProperty); }
    void SetCooldown(int value) { SetIntValue(CooldownProperty, value); }
    // Number of the used slot within its station; 0..10.
    int SlotNumber() const { return IntValue(SlotNumberProperty); }
    void SetSlotNumber(int value) { SetIntValue(SlotNumberProperty, value); }
    // Id of the station; 0..50.
    int IDStation() const { return IntValue(IDStationProperty); }
    void SetIDStation(int value) { SetIntValue(IDStationProperty, value); }
    // Pickup kind of the item taken; -1..255.
    int CurrentItemID() const { return IntValue(CurrentItemIDProperty); }
    void SetCurrentItemID(int value) { SetIntValue(CurrentItemIDProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int cooldown, int slotNumber, int iDStation, int currentItemID);
};

}  // namespace Marvane
