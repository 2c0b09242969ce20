#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class BuffEvent;

class IBuffEventListener {
public:
    virtual ~IBuffEventListener() = default;
    virtual void OnEvent(const BuffEvent& evnt) = 0;
};

// Adds, refreshes or removes a timed buff on a kart.
class BuffEvent final
    : public NetworkEvent,
      public EventForms<BuffEvent, true, true, NetworkId, NetworkId, int, std::string_view, bool, float> {
public:
    static constexpr int TypeIdValue = 25;
    enum PropertyIndex : int {
        TargetProperty,
        SourceProperty,
        PowerupTypeProperty,
        BuffIdProperty,
        IsAddedProperty,
        UpdatedDurationProperty
    };

    BuffEvent();
    static const TypeDescriptor& StaticDescriptor();

    // The kart whose buff changes.
    NetworkId Target() const { return IdValue(TargetProperty); }
    void SetTarget(NetworkId value) { SetIdValue(TargetProperty, value); }
    // The kart that caused the buff.
    NetworkId Source() const { return IdValue(SourceProperty); }
    void SetSource(NetworkId value) { SetIdValue(SourceProperty, value); }
    // Pickup kind of the weapon behind the buff; -1..255.
    int PowerupType() const { return IntValue(PowerupTypeProperty); }
    void SetPowerupType(int value) { SetIntValue(PowerupTypeProperty, value); }
    // Id of the buff; UTF-8, at most 64 bytes.
    const std::string& BuffId() const { return TextValue(BuffIdProperty); }
    void SetBuffId(std::string_view value) { SetTextValue(BuffIdProperty, value); }
    // True: the buff is (re)applied; false: the running buff is refreshed or removed.
    bool IsAdded() const { return BoolValue(IsAddedProperty); }
    void SetIsAdded(bool value) { SetBoolValue(IsAddedProperty, value); }
    // New duration of the running buff when not added; 0 when added; 0..300, in steps of 0.01.
    float UpdatedDuration() const { return FloatValue(UpdatedDurationProperty); }
    void SetUpdatedDuration(float value) { SetFloatValue(UpdatedDurationProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId target, NetworkId source, int powerupType, std::string_view buffId, bool isAdded,
                   float updatedDuration);
};

}  // namespace Marvane
