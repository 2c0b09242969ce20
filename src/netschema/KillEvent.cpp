/*
 * Describes the kill event and fills it in one call; the descriptor ties the fields, the sender
 * rules and the listener dispatch together.
 */
#include "netschema/KillEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

KillEvent::KillEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& KillEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The order follows PropertyIndex. DamageReasonId has 11 values, 0..10, so 4 bits are enough;
    // a larger range needs the width checked too.
    static const TypeDescriptor descriptor(
        TypeIdValue, "KillEvent",
        {
            P::NetworkIdProperty("KillerTargetKartId"),
            P::NetworkIdProperty("VictimTargetKartId"),
            P::Integer("DamageReasonId", 4, 0, 0, 10),
            P::TextProperty("Events", Net::TextEncoding::Ascii, PayloadTextMaxBytes),
        },
        []() -> NetObject* { return new KillEvent(); }, GlobalSenderRule::ServerOnly,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<KillEvent, IKillEventListener>);
    return descriptor;
}

// Both ids have the same type, so swapped arguments compile: the killer comes first.
void KillEvent::SetFields(NetworkId killerTargetKartId, NetworkId victimTargetKartId, int damageReasonId,
                          std::string_view events) {
    SetKillerTargetKartId(killerTargetKartId);
    SetVictimTargetKartId(victimTargetKartId);
    SetDamageReasonId(damageReasonId);
    SetEvents(events);
}

}  // namespace Marvane
