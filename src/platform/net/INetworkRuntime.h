#pragma once

#include <cstdint>
#include <functional>

#include "platform/net/NetworkId.h"
#include "platform/net/TypeDescriptor.h"

namespace Marvane {

class NetObject;
class NetworkEvent;
class NetworkState;

enum class PeerRole : std::uint8_t {
    Host,  // the dedicated match server or the in-app host of a networked match
    Client,
    SinglePlayer,  // a host with no network
};

// What a schema asks of the match runtime: the local role, what it knows of entities and
// connections, fresh instances and the send queue. The create forms check their sender rules
// through it and the receive policy checks received events through it. The runtime installs
// itself with SetCurrentNetworkRuntime while it runs.
class INetworkRuntime {
public:
    virtual ~INetworkRuntime() = default;

    virtual PeerRole LocalRole() const = 0;
    // The host, and the single-player host.
    bool IsServer() const { return LocalRole() != PeerRole::Client; }
    bool IsClient() const { return LocalRole() == PeerRole::Client; }

    // ---- Entities, by network id (an id the runtime does not know is not attached, has no owner,
    // no controller and no template) ----
    virtual bool IsAttached(NetworkId entity) const = 0;
    // This peer owns the entity.
    virtual bool IsOwner(NetworkId entity) const = 0;
    // On the host: the client connection that owns the entity; none when the host owns it.
    virtual ConnectionId OwnerConnection(NetworkId entity) const = 0;
    // On the host: the connection that controls the entity; none when the host controls it or nobody does.
    virtual ConnectionId ControllerConnection(NetworkId entity) const = 0;
    // The spawnable template id of the entity (the schema's numbering); 0 when unknown.
    virtual int SpawnableId(NetworkId entity) const = 0;
    // On the host: the connection owns at least one attached entity of this template.
    virtual bool OwnsAttachedEntityOf(ConnectionId connection, int spawnableId) const = 0;
    // On the host: the state of the first entity with a state of that type the connection
    // controls; none when it controls none.
    virtual const NetworkState* ControlledState(ConnectionId connection, int stateTypeId) const = 0;

    // ---- Instances and sending ----
    // A fresh instance of the type with one reference, or none when the runtime gives none.
    virtual NetObject* NewInstance(const TypeDescriptor& type) { return type.Take(); }
    // Queues the event for its targets, taking over one reference (the runtime releases it when
    // the last receiver is done).
    virtual void Send(NetworkEvent* evnt) = 0;
};

// The runtime now running on this peer; none while no runtime runs.
INetworkRuntime* CurrentNetworkRuntime();
void SetCurrentNetworkRuntime(INetworkRuntime* runtime);
// Told of every change of the current runtime, with the new one (none: no observer). Tests that
// run several peers in one process follow it to give each peer's code that peer's services.
void SetCurrentNetworkRuntimeObserver(std::function<void(INetworkRuntime*)> observer);

}  // namespace Marvane
