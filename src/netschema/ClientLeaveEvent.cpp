/*
 * Describes the event that reports a leaving player's id, kill total and time of leaving, which
 * any peer may raise globally or on an attached entity.
 */
#include "netschema/ClientLeaveEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

ClientLeaveEvent::ClientLeaveEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& ClientLeaveEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The property list must stay in the order of the PropertyIndex enum, because each accessor
    // names its value by that index.
    static const TypeDescriptor descriptor(
        TypeIdValue, "ClientLeaveEvent",
        {
            P::Integer("PlayerID", 6, 0, 0, 50),
            P::Integer("TotalKills", 7, 0, 0, 100),
            P::TextProperty("LeftTime", Net::TextEncoding::Ascii, ShortTextMaxBytes),
        },
        []() -> NetObject* { return new ClientLeaveEvent(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<ClientLeaveEvent, IClientLeaveEventListener>);
    return descriptor;
}

void ClientLeaveEvent::SetFields(int playerID, int totalKills, std::string_view leftTime) {
    SetPlayerID(playerID);
    SetTotalKills(totalKills);
    SetLeftTime(leftTime);
}

}  // namespace Marvane
