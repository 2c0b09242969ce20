#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Endpoint.h"
#include "platform/net/ProtocolToken.h"
#include "platform/net/RuntimeTypes.h"
#include "platform/net/SessionInfo.h"

namespace Net {

class Connection;
class NetworkEntity;
class NetworkRuntime;

// The match runtime's own callbacks of a global listener, in the order the listener base
// declares them. All run on the main thread when the runtime is polled at the start of a frame,
// in the order the runtime's events happened, listener by listener in the order the listeners
// were enabled. Every one is empty: override what you need.
class RuntimeCallbacks {
public:
    using TokenRef = std::shared_ptr<IProtocolToken>;

    virtual ~RuntimeCallbacks() = default;

    // True keeps the listener across a shutdown and the next start; a listener that answers
    // false hears nothing from a shutdown on until it is enabled again.
    virtual bool PersistBetweenStartupAndShutdown() { return false; }
    // The runtime is shutting down; actions added to `completion` run when it is down.
    virtual void ShutdownBegin(ShutdownCompletion& completion, DisconnectReason reason) {}
    // A start began; register token classes here.
    virtual void StartBegin() {}
    virtual void StartDone() {}
    virtual void StartFailed(StartFailReason reason) {}

    virtual void StreamDataStarted(Connection& connection, int channel, std::uint64_t streamId) {}
    virtual void StreamDataAborted(Connection& connection, int channel, std::uint64_t streamId) {}
    virtual void StreamDataProgress(Connection& connection, int channel, std::uint64_t streamId, float progress) {}
    virtual void StreamDataReceived(Connection& connection, std::span<const std::uint8_t> data) {}

    virtual void SceneLoadLocalBegin(const std::string& scene) {}
    virtual void SceneLoadLocalDone(const std::string& scene) {}
    // On the host: the connection reported its scene as loaded.
    virtual void SceneLoadRemoteDone(Connection& connection) {}

    // A connection is up: on the host a client that joined; on a client its link to the host.
    virtual void Connected(Connection& connection) {}
    // A client's connect got no answer (or its link closed before the host accepted it).
    virtual void ConnectFailed(const Endpoint& endpoint, const TokenRef& token) {}
    // On the host: a client asks to join with this connect token (every request is accepted
    // unless the session is full).
    virtual void ConnectRequest(const Endpoint& endpoint, const TokenRef& token) {}
    // On a client: the host turned the join away.
    virtual void ConnectRefused(const Endpoint& endpoint, const TokenRef& token, RefuseReason reason) {}
    // On a client: a connect to the endpoint started.
    virtual void ConnectAttempt(const Endpoint& endpoint, const TokenRef& token) {}
    // A connection was lost; its disconnect token and reason are set on it. On the host the
    // entities the lost client owns still exist here, and the one it controls still names it as
    // controller: control is revoked and its entities detached after every listener heard this.
    virtual void Disconnected(Connection& connection) {}

    // This peer lost or gained control of the entity (after the entity's own behaviours heard it).
    virtual void ControlOfEntityLost(NetworkEntity& entity) {}
    virtual void ControlOfEntityGained(NetworkEntity& entity) {}
    // The entity exists on this peer; runs after the entity's own attached handling.
    virtual void EntityAttached(NetworkEntity& entity) {}
    // The entity is gone from this peer; runs after the entity's own detached handling.
    virtual void EntityDetached(NetworkEntity& entity) {}
    // An entity created by another peer arrived (after its attached notices).
    virtual void EntityReceived(NetworkEntity& entity) {}
    // Never raised: this runtime does not freeze idle entities.
    virtual void EntityFrozen(NetworkEntity& entity) {}
    virtual void EntityThawed(NetworkEntity& entity) {}

    // On a client: the directory's list of sessions in the runtime's region changed.
    virtual void SessionListUpdated(const std::vector<SessionInfo>& sessions) {}
    virtual void SessionConnected(const SessionInfo& session, const TokenRef& token) {}
    virtual void SessionConnectFailed(const SessionInfo& session, const TokenRef& token,
                                      SessionConnectFailReason reason) {}
    // On the host: the session was published, or its properties changed.
    virtual void SessionCreatedOrUpdated(const SessionInfo& session) {}
    virtual void SessionCreationFailed(const SessionInfo& session, const std::string& reason) {}

protected:
    // A subclass whose enabling brings it back after a shutdown calls this (the global listener
    // base does it when enabled).
    void RejoinRuntimeCallbacks() { _droppedAtShutdown = false; }

private:
    friend class NetworkRuntime;
    // The runtime this listener hears; none hears whichever runtime runs (one per process
    // outside tests).
    NetworkRuntime* _boundRuntime = nullptr;
    bool _droppedAtShutdown = false;
};

}  // namespace Net
