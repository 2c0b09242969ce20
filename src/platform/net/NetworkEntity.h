#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/NetworkCommand.h"
#include "platform/net/NetworkId.h"
#include "platform/net/NetworkState.h"
#include "platform/net/ProtocolToken.h"
#include "platform/net/ProxySmoother.h"
#include "platform/net/ValueCell.h"

namespace Engine {
class Rigidbody;
}

namespace Net {

class Connection;
class EntityStateChannel;
class NetworkRuntime;
struct SpawnableTemplate;

// A network entity as game code sees it: an object made from a registered template, its one
// replicated state, the peer that owns it and the peer that controls it. The creator owns it;
// the host relays a client's entities to the other clients. Its 64-bit network id is the same on
// every peer: the creating connection's number in the low half (the host's is 1), the creator's
// own counter in the high half.
//
// The runtime keeps an entity while it is attached; a detached entity answers IsAttached false
// and does nothing. Behaviours hold their entity, so a pointer taken from one stays valid while
// the behaviour lives.
class NetworkEntity : public std::enable_shared_from_this<NetworkEntity> {
public:
    NetworkEntity(NetworkRuntime& runtime, Marvane::NetworkId id, int spawnableId, bool owner);
    ~NetworkEntity();
    NetworkEntity(const NetworkEntity&) = delete;
    NetworkEntity& operator=(const NetworkEntity&) = delete;

    Marvane::NetworkId NetworkId() const { return _id; }
    // The template's spawnable id (the schema's numbering).
    int SpawnableId() const { return _spawnableId; }
    std::string_view TemplateName() const;
    bool IsAttached() const { return _attached; }
    // This peer created the entity.
    bool IsOwner() const { return _owner; }
    // The entity came from another peer.
    bool IsRemote() const { return !_owner; }
    // This peer controls the entity: it runs the controller step and queues commands.
    bool HasControl() const { return _hasControl; }
    bool IsControllerOrOwner() const { return _owner || _hasControl; }
    // On the host: the client connection that controls the entity; none when nobody or the host
    // does. Kept until every listener heard of that connection's loss.
    Connection* Controller() const;
    Marvane::ConnectionId ControllerId() const { return _controller; }
    // The connection the entity arrived on (its owner's on the host, the host's on a client);
    // none for an entity of this peer.
    Connection* Source() const;
    // On the host: the client that owns the entity; none when the host owns it.
    Marvane::ConnectionId OwnerConnection() const { return _ownerConnection; }
    // The token the creator attached, or none.
    const std::shared_ptr<IProtocolToken>& AttachToken() const { return _token; }
    Engine::GameObject* gameObject() const { return _object.Get(); }
    Marvane::NetworkState* State() const { return _state.get(); }
    template <typename T>
    T* GetState() const {
        return dynamic_cast<T*>(_state.get());
    }

    // On the owner: removes the entity here and on every peer that has it. Elsewhere it is
    // refused with an error logged.
    void Destroy();
    // On the host, for an entity it owns: the connection controls the entity from now on (the
    // host's own control, or another client's, ends).
    void AssignControl(Connection& connection);
    // On the owner: this peer controls the entity (a client controlling it loses control).
    void TakeControl();
    // On the owner: nobody controls the entity any more.
    void RevokeControl();
    // On the owner that controls the entity: gives its own control up.
    void ReleaseControl();

    // On the controller: hands over a command of the schema's command type made this step, taking
    // over its reference. It is executed here within the step, sent to the owner with the next
    // packets until the owner has it, and executed there once. False, and the command is
    // released, when this peer does not control the entity, the entity takes no commands or the
    // input queue is full.
    bool QueueCommand(Marvane::NetworkCommand* command);
    // The input queue holds InputQueueSize commands the owner does not have yet.
    bool InputQueueFull() const;

    // State updates that brought this peer new values of the entity (for tests and figures).
    std::uint64_t UpdatesReceived() const { return _updatesReceived; }
    // Proxy positions that jumped instead of sliding.
    std::size_t Snaps() const { return _smoother.Snaps(); }
    // "[Entity 2:5 {template name}]"
    std::string ToString() const;

private:
    friend class NetworkRuntime;
    friend class EntityStateChannel;

    struct StateReleaser {
        void operator()(Marvane::NetworkState* state) const;
    };
    struct HeldCommand {
        std::uint32_t Sequence = 0;
        Marvane::NetworkCommand* Command = nullptr;
        bool Delivered = false;  // the owner has it
    };
    // A result the owner sent for one of this controller's commands, applied at the next dispatch.
    struct ArrivedResult {
        // Cells of a result part at most (a schema's command with a larger one takes no commands).
        static constexpr int MaxCells = 16;
        std::uint32_t Sequence = 0;
        std::array<Marvane::ValueCell, MaxCells> Cells{};
    };

    void ReleaseCommands();

    NetworkRuntime* _runtime;
    Marvane::NetworkId _id;
    int _spawnableId;
    const SpawnableTemplate* _template = nullptr;
    bool _owner;
    bool _attached = false;
    bool _detached = false;
    bool _hasControl = false;
    std::uint64_t _serial = 0;  // creation (or arrival) order on this peer
    Marvane::ConnectionId _ownerConnection;
    Marvane::ConnectionId _controller;
    // Read for every link on every send tick of every connection: kept together, next to the
    // controller, so a link's check touches as few of the entity's cache lines as it can.
    bool _takesCommands = false;
    std::uint32_t _controllerMask = 0;  // properties a controller receives
    std::uint32_t _proxyMask = 0;       // properties a proxy receives
    static constexpr std::size_t RecentChangeCount = 8;
    std::uint64_t _versionSerial = 1;
    std::array<std::uint32_t, RecentChangeCount> _recentChanges{};
    std::weak_ptr<Connection> _controllerLink;
    std::weak_ptr<Connection> _source;
    std::shared_ptr<IProtocolToken> _token;
    Engine::Vector3 _spawnPosition;
    Engine::Quaternion _spawnRotation = Engine::Quaternion::Identity();
    Engine::Ref<Engine::GameObject> _object;
    std::vector<Engine::Ref<EntityBehaviour<>>> _behaviours;

    std::unique_ptr<Marvane::NetworkState, StateReleaser> _state;
    int _transformProperty = -1;
    // Smoothed float properties, in property order (at most ProxySample::MaxFloats).
    std::vector<int> _smoothedFloats;
    double _detachedAt = 0.0;
    // Per property: bumped each time the owner's value changes (on the host also for a client's
    // entity, as its updates arrive); per-connection replication compares against these.
    std::vector<std::uint32_t> _versions;
    // Bumped with every change of _versions, with the properties each of the last bumps changed
    // (by serial), so a connection whose due properties were known at a recent serial adds what
    // changed since instead of comparing every property.
    void NoteVersionChange(std::uint32_t properties) {
        ++_versionSerial;
        _recentChanges[_versionSerial % RecentChangeCount] = properties;
    }
    // Per property on a receiver: the packet (extended sequence) of the value held, so that an
    // older packet arriving late never overwrites it.
    std::vector<std::int64_t> _appliedSequence;
    // On the host, for a client's entity: the owner's values as they arrived, which the host
    // relays. Its own writes to its copy of the state are never sent.
    std::vector<Marvane::ValueCell> _relayCells;
    std::uint32_t _pendingCallbacks = 0;
    std::uint64_t _updatesReceived = 0;
    // The update of the properties Due as this send pass wrote it, kept for the next connection
    // due the same ones (most are: every proxy of a moving kart is due its position each tick).
    struct EncodedUpdate {
        std::uint64_t Pass = 0;  // none: 0
        std::uint32_t Due = 0;
        std::uint32_t Mask = 0;  // what one update of Due carries
        int Bits = 0;            // the update's bits, its count included
        std::vector<std::uint8_t> Bytes;
    };
    std::array<EncodedUpdate, 2> _encoded;
    std::uint8_t _encodedNext = 0;

    // Transform binding: the body of the bound object, found when it is bound.
    std::uint32_t _bindCount = 0;
    Engine::Ref<Engine::Rigidbody> _body;
    ProxySmoother _smoother;

    // Commands on the controller: queued this step, then executed and kept until corrected.
    std::vector<Marvane::NetworkCommand*> _queued;
    std::deque<HeldCommand> _history;
    std::uint32_t _nextCommand = 0;
    std::vector<ArrivedResult> _arrivedResults;
    // Commands on the owner: arrived and waiting for the step, then executed with results owed.
    std::deque<HeldCommand> _toExecute;
    std::uint32_t _lastReceivedCommand = 0;
    std::deque<HeldCommand> _results;
};

}  // namespace Net
