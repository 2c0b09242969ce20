#pragma once

#include <cstdint>

#include "platform/net/EventTargets.h"
#include "platform/net/NetObject.h"

namespace Marvane {

// A one-shot match message, global (to a set of peers) or relative to one entity. Its routing
// is stored by the create forms; the runtime sets its source connection on receipt.
class NetworkEvent : public NetObject {
public:
    // The target number: an EventTargets value, 10 for one connection, or an EntityEventTargets value.
    std::uint8_t Targets() const { return _targets; }
    // The connection of a single-connection event; none otherwise.
    ConnectionId TargetConnection() const { return _connection; }
    EventReliability Reliability() const { return _reliability; }
    // The entity an entity event is raised on; none for a global event.
    NetworkId TargetEntity() const { return _entity; }
    bool IsEntityEvent() const { return IsEntityTargets(_targets); }
    bool IsGlobalEvent() const { return IsGlobalTargets(_targets); }

    // The connection the event came from; none when it was raised on this peer.
    ConnectionId RaisedBy() const { return _raisedBy; }
    void SetRaisedBy(ConnectionId connection) { _raisedBy = connection; }

    // Only the low 8 bits of the targets are kept.
    void SetRouting(int targets, ConnectionId connection, EventReliability reliability, NetworkId entity);

    // Hands the event to the runtime's send queue with the reference its creator holds; without a
    // running runtime the event is released unsent.
    void Send();

protected:
    explicit NetworkEvent(const TypeDescriptor& descriptor) : NetObject(descriptor) {}
    void OnReset() override;

private:
    std::uint8_t _targets = 0;
    ConnectionId _connection;
    EventReliability _reliability = EventReliability::Unreliable;
    NetworkId _entity;
    ConnectionId _raisedBy;
};

}  // namespace Marvane
