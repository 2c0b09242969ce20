#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class WZStationSlotWasSetted;

class IWZStationSlotWasSettedListener {
public:
    virtual ~IWZStationSlotWasSettedListener() = default;
    virtual void OnEvent(const WZStationSlotWasSetted& evnt) = 0;
};

// Host to clients: a used slot's cooldown and the station's new slot contents.
class WZStationSlotWasSetted final
    : public NetworkEvent,
      public EventForms<WZStationSlotWasSetted, true, true, int, int, int, int, std::string_view> {
public:
    static constexpr int TypeIdValue = 34;
    enum PropertyIndex : int {
        CooldownProperty,
        SlotNumberProperty,
        IDStationProperty,
        CurrentItemIDProperty,
        SlotItemIDsProperty
    };

    WZStationSlotWasSetted();
    static const TypeDescriptor& StaticDescriptor();

    // Cooldown put on the used slot; 0..255.
    int Cooldown() const { return IntValue(CooldownProperty); }
    void SetCooldown(int value) { SetIntValue(CooldownProperty, value); }
    // Number of the used slot; 0..10.
    int SlotNumber() const { return IntValue(SlotNumberProperty); }
    void SetSlotNumber(int value) { SetIntValue(SlotNumberProperty, value); }
    // Id of the station; 0..50.
    int IDStation() const { return IntValue(IDStationProperty); }
    void SetIDStation(int value) { SetIntValue(IDStationProperty, value); }
    // The item that was taken; receivers do not read it; -1..255.
    int CurrentItemID() const { return IntValue(CurrentItemIDProperty); }
    void SetCurrentItemID(int value) { SetIntValue(CurrentItemIDProperty, value); }
    // The station's slot items as a JSON object; ASCII, at most 4096 bytes.
    const std::string& SlotItemIDs() const { return TextValue(SlotItemIDsProperty); }
    void SetSlotItemIDs(std::string_view value) { SetTextValue(SlotItemIDsProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int cooldown, int slotNumber, int iDStation, int currentItemID, std::string_view slotItemIDs);
};

}  // namespace Marvane
