/*
 * Stores an event's routing, hands the event with its creator's reference to the current runtime,
 * and puts the routing fields back to their defaults on reset.
 */
#include "platform/net/NetworkEvent.h"

#include "platform/net/INetworkRuntime.h"

namespace Marvane {

void NetworkEvent::SetRouting(int targets, ConnectionId connection, EventReliability reliability, NetworkId entity) {
    // Masks to one byte, so 266 is stored as 10.
    _targets = static_cast<std::uint8_t>(targets & 0xFF);
    _connection = connection;
    _reliability = reliability;
    _entity = entity;
}

void NetworkEvent::Send() {
    if (INetworkRuntime* runtime = CurrentNetworkRuntime()) {
        runtime->Send(this);
        return;
    }
    Release();
}

void NetworkEvent::OnReset() {
    _targets = 0;
    _connection = ConnectionId{};
    _reliability = EventReliability::Unreliable;
    _entity = NetworkId{};
    _raisedBy = ConnectionId{};
}

}  // namespace Marvane
