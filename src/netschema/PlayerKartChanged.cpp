/*
 * Ties the event that links a kart entity to a player id to its descriptor, factory and listener
 * dispatch.
 */
#include "netschema/PlayerKartChanged.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

PlayerKartChanged::PlayerKartChanged() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& PlayerKartChanged::StaticDescriptor() {
    using P = PropertyDescriptor;
    // These sender rules admit any peer; the limit to the host comes from the entry for type 37 in
    // the receive rules.
    static const TypeDescriptor descriptor(
        TypeIdValue, "PlayerKartChanged",
        {
            P::EntityRef("Kart"),
            P::Integer("PlayerId", 5, 0, 0, 20),
        },
        []() -> NetObject* { return new PlayerKartChanged(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<PlayerKartChanged, IPlayerKartChangedListener>);
    return descriptor;
}

void PlayerKartChanged::SetFields(NetworkId kart, int playerId) {
    SetKart(kart);
    SetPlayerId(playerId);
}

}  // namespace Marvane
