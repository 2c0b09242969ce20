#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class KillEvent;

class IKillEventListener {
public:
    virtual ~IKillEventListener() = default;
    virtual void OnEvent(const KillEvent& evnt) = 0;
};

// Host to everyone: a kill, with the list of kill events it earned.
class KillEvent final : public NetworkEvent,
                        public EventForms<KillEvent, true, true, NetworkId, NetworkId, int, std::string_view> {
public:
    static constexpr int TypeIdValue = 30;
    enum PropertyIndex : int {
        KillerTargetKartIdProperty,
        VictimTargetKartIdProperty,
        DamageReasonIdProperty,
        EventsProperty
    };

    KillEvent();
    static const TypeDescriptor& StaticDescriptor();

    // Network id of the killer's kart entity.
    NetworkId KillerTargetKartId() const { return IdValue(KillerTargetKartIdProperty); }
    void SetKillerTargetKartId(NetworkId value) { SetIdValue(KillerTargetKartIdProperty, value); }
    // Network id of the victim's kart entity.
    NetworkId VictimTargetKartId() const { return IdValue(VictimTargetKartIdProperty); }
    void SetVictimTargetKartId(NetworkId value) { SetIdValue(VictimTargetKartIdProperty, value); }
    // Damage reason id of the killing damage; 0..10.
    int DamageReasonId() const { return IntValue(DamageReasonIdProperty); }
    void SetDamageReasonId(int value) { SetIntValue(DamageReasonIdProperty, value); }
    // The kill event ids as a JSON array of numbers; ASCII, at most 4096 bytes.
    const std::string& Events() const { return TextValue(EventsProperty); }
    void SetEvents(std::string_view value) { SetTextValue(EventsProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId killerTargetKartId, NetworkId victimTargetKartId, int damageReasonId,
                   std::string_view events);
};

}  // namespace Marvane
