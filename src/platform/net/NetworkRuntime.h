#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/net/ClientStateUpdate.h"
#include "platform/net/Connection.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/ITransport.h"
#include "platform/net/NetworkCommand.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/ProtocolToken.h"
#include "platform/net/ReceivePolicy.h"
#include "platform/net/RuntimeCallbacks.h"
#include "platform/net/RuntimeListener.h"
#include "platform/net/RuntimeSchema.h"
#include "platform/net/RuntimeSettings.h"
#include "platform/net/SessionInfo.h"
#include "platform/net/TypeTable.h"

namespace Net {

// Counters of a runtime, summed over its connections and its transport.
struct RuntimeStats {
    std::uint64_t MalformedDatagrams = 0;  // dropped by the transport (not its framing, unknown sender)
    std::uint64_t MalformedPackets = 0;    // runtime packets that did not read
    std::uint64_t MalformedMessages = 0;   // messages inside good packets that did not read
    std::uint64_t EventsReceived = 0;
    std::uint64_t EventsRejected = 0;      // by the receive policy
    std::uint64_t EventsRelayed = 0;       // copies the host sent on for clients
    std::uint64_t EventsDispatched = 0;    // deliveries to this peer's listeners
    std::uint64_t EntityMessagesRejected = 0;  // entity messages that broke a sender rule
    std::uint64_t StateUpdatesSent = 0;        // per-entity updates put in packets
    std::uint64_t StateUpdatesApplied = 0;     // per-entity updates that brought new values
    std::uint64_t MalformedTotal() const { return MalformedDatagrams + MalformedPackets + MalformedMessages; }
};

// A client's new entity as the host's game check sees it, before the host creates or relays it.
struct ClientEntityRequest {
    Connection& Sender;
    Marvane::NetworkId Id;
    int SpawnableId = 0;
    std::shared_ptr<IProtocolToken> Token;
    Engine::Vector3 Position;
    Engine::Quaternion Rotation;
};

// The real-time match runtime: a host-relay star of one host and its clients, over a transport
// (UDP, or the simulated network in tests). It starts as host, as client or as single player (a
// host with no network), numbers connections, carries connect and disconnect tokens, publishes
// and lists sessions, measures round trips, and carries the schema's global events with their
// targets: the host relays a client's Others and Everyone events once the receive policy has
// passed them.
//
// Entities: made from registered templates by the host or a client; the creator owns an entity
// and writes its state, which reaches the other peers as bit-packed updates of the properties
// changed since each receiver's last acknowledged update, prioritised within a per-connection
// byte budget each send tick. Spawn, despawn, control and reliable events share one ordered
// stream per connection, so an event sent after an entity's creation arrives after it. The host
// relays a client's entities, their updates and their entity events to the other clients.
// Entities reach a client once the scene it reported is the host's own loaded scene, in the
// order the host created (or received) them.
//
// Frame placement: Poll runs at the start of each frame (the engine's BeforeFrame hook) and
// delivers everything that happened, callbacks and events alike, in the order it happened, then
// the state change callbacks; the owner and controller steps and the commands run inside each
// fixed step, after the game's fixed-step callbacks (the FixedStepPhysics hook); SendPackets
// runs at the end of the frame (EndOfFrame) at the send rate. Everything is on the main thread.
// While it runs the runtime is the schema's current runtime; in a test with several peers in one
// process, MakeCurrent picks the peer that raises the next event.
class NetworkRuntime final : public Marvane::INetworkRuntime {
public:
    // Both ends must speak the same packet and message layout.
    static constexpr std::uint16_t ProtocolVersion = 3;
    // The first byte of every message on a connection.
    enum class MessageKind : std::uint8_t {
        Hello = 1,
        Welcome = 2,
        Refuse = 3,
        Goodbye = 4,
        Event = 5,
        RelayedEvent = 6,
        SceneLoaded = 7,
        EntityCreate = 8,
        EntityDestroy = 9,
        EntityControl = 10,
    };

    NetworkRuntime();
    ~NetworkRuntime() override;
    NetworkRuntime(const NetworkRuntime&) = delete;
    NetworkRuntime& operator=(const NetworkRuntime&) = delete;

    // The process's runtime (created on first use, never destroyed).
    static NetworkRuntime& Main();

    // ---- Life ----------------------------------------------------------------------------------
    // Each start returns at once; start begun and start done (or failed) follow at the next poll.
    // Starting a running runtime is refused with an error logged.
    void StartHost(const RuntimeSettings& settings);
    void StartClient(const RuntimeSettings& settings);
    void StartSinglePlayer(const RuntimeSettings& settings);
    // Shuts down at once: the shutdown-begun callbacks run (they may add completion actions),
    // every connection is closed (each peer told, each loss reported), then the completion
    // actions and `onComplete` run. Ignored when not running.
    void Shutdown(DisconnectReason reason = DisconnectReason::Disconnected, std::function<void()> onComplete = {});

    bool IsRunning() const { return _state != RunState::Stopped; }
    bool IsSinglePlayer() const { return IsRunning() && _role == Marvane::PeerRole::SinglePlayer; }
    const RuntimeSettings& Settings() const { return _settings; }
    // The preferred region; takes effect at the next start.
    void SetPreferredRegion(std::string region) { _preferredRegion = std::move(region); }
    const std::optional<std::string>& PreferredRegion() const { return _preferredRegion; }

    // ---- Tokens ---------------------------------------------------------------------------------
    template <typename T>
    bool RegisterTokenClass(std::string_view name) {
        return _tokens.Register<T>(name);
    }
    TokenRegistry& Tokens() { return _tokens; }

    // ---- Sessions -------------------------------------------------------------------------------
    // On the host: creates the session under `name` with its properties and a capacity fixed now
    // (at most the start's MaxConnections; -1 takes that), and publishes it in the directory.
    // Session created (or creation failed) follows.
    void CreateSession(const std::string& name, const SessionProperties& properties, int capacity = -1);
    // On the host: the game could not prepare the session named `name`; its listeners hear the
    // creation failed with `reason`, as they would from the runtime itself.
    void FailSessionCreation(const std::string& name, const std::string& reason);
    // On the host: new properties for the created session.
    void UpdateSession(const SessionProperties& properties);
    // The host's created session, or the session a client joined.
    const std::optional<SessionInfo>& CurrentSession() const { return _session; }
    // On a client: the directory's sessions of the region, as last listed.
    const std::vector<SessionInfo>& SessionList() const { return _sessionList; }
    // Asks the directory now instead of at the next refresh.
    void RefreshSessionList();
    // On a client: joins the session at its endpoint with the connect token. False (with an error
    // logged) when not a running client, already connected, or the token cannot be written.
    bool JoinSession(const SessionInfo& session, std::shared_ptr<IProtocolToken> token = nullptr);
    // The first listed session of that name.
    bool JoinSession(const std::string& sessionName, std::shared_ptr<IProtocolToken> token = nullptr);
    // The first listed session that is open and not full.
    bool JoinRandomSession(std::shared_ptr<IProtocolToken> token = nullptr);
    // On a client: joins the host at an address.
    bool Connect(const Endpoint& endpoint, std::shared_ptr<IProtocolToken> token = nullptr);

    // ---- Connections ----------------------------------------------------------------------------
    // The accepted connections, in the order they connected (a dropped one stays until its loss
    // is reported); on a client, its link to the host once accepted.
    std::vector<std::shared_ptr<Connection>> Connections() const;
    Connection* FindConnection(Marvane::ConnectionId id) const;
    // On a client: the link to the host; none before it is accepted.
    Connection* ServerConnection() const;

    // ---- Listeners ------------------------------------------------------------------------------
    // Ties a global listener to this runtime: it then hears this runtime only. Unbound listeners
    // hear every runtime (there is one outside tests).
    void BindListener(RuntimeCallbacks& listener) { listener._boundRuntime = this; }

    // ---- Events ---------------------------------------------------------------------------------
    Marvane::ReceivePolicy& Policy() { return _policy; }

    // ---- Scenes ---------------------------------------------------------------------------------
    // This peer begins to load a scene: local scene load begun follows at the next poll.
    void SceneLoadBegin(const std::string& scene);
    // This peer has loaded `scene` (reported at every call): local scene load done follows at
    // the next poll; a client also reports the name to the host, whose runtime raises remote scene
    // load done for that connection at each report; on the host it is the scene clients must
    // report before the host's entities reach them.
    void SceneLoaded(const std::string& scene);
    // The scene this peer last reported as loaded; empty before.
    const std::string& LoadedScene() const { return _loadedScene; }

    // ---- Entities -------------------------------------------------------------------------------
    // Creates an entity from the engine template of that name (a spawnable template of the schema),
    // owned by this peer, at the pose given, with the attach token (of a registered class) for
    // every peer that receives it. Its attached callbacks have run when this returns. None, with
    // an error logged, when the runtime is not running (a client: not connected), the name is no
    // spawnable template or no engine template of it is registered, or the token's class is not.
    NetworkEntity* Instantiate(const std::string& templateName, std::shared_ptr<IProtocolToken> token = nullptr,
                               Engine::Vector3 position = {},
                               Engine::Quaternion rotation = Engine::Quaternion::Identity());
    NetworkEntity* Instantiate(int spawnableId, std::shared_ptr<IProtocolToken> token = nullptr,
                               Engine::Vector3 position = {},
                               Engine::Quaternion rotation = Engine::Quaternion::Identity());
    // The attached entity with this id; none otherwise.
    NetworkEntity* FindEntity(Marvane::NetworkId id) const;
    // The attached entities, in the order they attached here.
    std::vector<NetworkEntity*> Entities() const;
    // The templates a client may create, as the schema says; every other comes from the host alone.
    bool ClientMayCreate(int spawnableId) const;
    // The game's check of a client's new entity, run on the host before the entity is created
    // there or relayed (a kart's token must name the sender's own player, a projectile's caster
    // must be the sender's). None accepts every entity a client may create.
    void SetClientEntityCheck(std::function<bool(const ClientEntityRequest&)> check) {
        _clientEntityCheck = std::move(check);
    }
    // The game's check of a state update of a client's entity whose state is of that type, run on
    // the host before the update is applied there and relayed (a kart's health may not exceed the
    // host's maximum). None removes the check; then updates of that type pass as they came.
    void SetClientStateCheck(int stateTypeId, std::function<void(ClientStateUpdate&)> check) {
        if (check) _clientStateChecks[stateTypeId] = std::move(check);
        else _clientStateChecks.erase(stateTypeId);
    }
    // Entity messages from the connection dropped for that rule.
    int EntityRejections(Marvane::ConnectionId connection, EntityRejection kind) const;

    // ---- The schema's view ----------------------------------------------------------------------
    Marvane::PeerRole LocalRole() const override { return _role; }
    bool IsAttached(Marvane::NetworkId entity) const override { return FindEntity(entity) != nullptr; }
    bool IsOwner(Marvane::NetworkId entity) const override;
    Marvane::ConnectionId OwnerConnection(Marvane::NetworkId entity) const override;
    Marvane::ConnectionId ControllerConnection(Marvane::NetworkId entity) const override;
    int SpawnableId(Marvane::NetworkId entity) const override;
    bool OwnsAttachedEntityOf(Marvane::ConnectionId connection, int spawnableId) const override;
    const Marvane::NetworkState* ControlledState(Marvane::ConnectionId connection, int stateTypeId) const override;
    // Routes the event to its targets: serialised at once for remote peers, delivered to this
    // peer's listeners at the next poll when the targets include it.
    void Send(Marvane::NetworkEvent* evnt) override;

    // ---- Frames ---------------------------------------------------------------------------------
    void Poll();
    // The owner and controller steps, commands and proxy transforms of one fixed step.
    void FixedStep();
    void SendPackets();
    // Makes this runtime the schema's current one.
    void MakeCurrent() { Marvane::SetCurrentNetworkRuntime(this); }

    const RuntimeStats& Stats() const;
    ITransport* Transport() const { return _transport.get(); }
    double Now() const;

private:
    enum class RunState : std::uint8_t { Stopped, Running, ShuttingDown };
    static constexpr int SpawnableIdBits = 5;
    // Takes the schema of the start: its types, templates, command and receive rules.
    void RegisterSchema(const RuntimeSchema* schema);
    // The template of the id; none for an id the schema has no template of.
    const SpawnableTemplate* Template(int spawnableId) const;
    static constexpr std::size_t MaxSceneNameBytes = 256;
    struct PendingJoin {
        std::optional<SessionInfo> Session;
        std::shared_ptr<IProtocolToken> Token;
        std::vector<std::uint8_t> Hello;
    };

    bool BeginStart(const RuntimeSettings& settings, Marvane::PeerRole role);
    bool BeginJoin(const Endpoint& endpoint, std::optional<SessionInfo> session, std::shared_ptr<IProtocolToken> token);
    void Enqueue(std::function<void()> action);
    void DrainPending();
    // Calls fn on every listener that hears this runtime, in enabled order, skipping any that
    // went away during the walk.
    void ForEachListener(const std::function<void(RuntimeListener&)>& fn);
    void RaiseLater(std::function<void(RuntimeCallbacks&)> callback);

    void PumpTransport();
    void HandleTransportEvent(TransportEvent& event);
    void HandleDatagram(Connection& connection, std::span<const std::uint8_t> datagram);
    void HandleMessage(Connection& connection, std::span<const std::uint8_t> message, bool reliable);
    void HandleHello(Connection& connection, BitReader& reader);
    void HandleWelcome(Connection& connection, BitReader& reader);
    void HandleRefuse(Connection& connection, BitReader& reader);
    void HandleGoodbye(Connection& connection, BitReader& reader);
    void HandleEvent(Connection& connection, std::span<const std::uint8_t> message, bool reliable, bool relayed);
    void CountMalformedMessage(Connection& connection, const char* what);
    void HandleSceneLoaded(Connection& connection, BitReader& reader);
    void HandleEntityCreate(Connection& connection, BitReader& reader);
    void HandleEntityDestroy(Connection& connection, BitReader& reader);
    void HandleEntityControl(Connection& connection, BitReader& reader);
    void DeliverEntityEvent(Marvane::NetworkEvent* evnt);
    void SendEntityEvent(Marvane::NetworkEvent& evnt, const std::shared_ptr<Marvane::NetworkEvent>& held);
    void RelayEntityEvent(Connection& from, NetworkEntity& entity, std::uint8_t targets,
                          std::span<const std::uint8_t> message);
    // Whether an entity message for the connection should take the ordered stream: while the
    // entity's creation there is unacknowledged it would otherwise arrive before the entity.
    static bool CreationPending(Connection& connection, const NetworkEntity& entity);
    // Whether a peer in those roles is among the entity event's targets.
    static bool EntityTargetsInclude(std::uint8_t targets, bool owner, bool controller);

    // ---- Entities -------------------------------------------------------------------------------
    friend class NetworkEntity;
    friend class EntityStateChannel;
    std::uint32_t OwnConnectionNumber() const;
    // Binds behaviours and state, runs the attached callbacks and notices.
    void AttachEntity(const std::shared_ptr<NetworkEntity>& entity, bool received);
    // Runs the detached callbacks and notices, destroys the object, forgets the entity here. With
    // tellPeers the peers that have it are told to drop it too (the owner, or the host relaying).
    void DetachEntity(const std::shared_ptr<NetworkEntity>& entity, bool tellPeers);
    void DestroyEntity(NetworkEntity& entity);
    // Gives control to the connection; with none, takeLocal gives it to this peer, otherwise to nobody.
    void AssignControl(NetworkEntity& entity, Connection* connection, bool takeLocal);
    void SetLocalControl(NetworkEntity& entity, bool control);
    bool QueueCommand(NetworkEntity& entity, Marvane::NetworkCommand* command);
    // Creates the entity on the connection (a new link and its create message).
    void SendCreate(Connection& connection, const std::shared_ptr<NetworkEntity>& entity);
    void SendControl(Connection& connection, NetworkEntity& entity, bool gained);
    // A client's scene now matches the host's: every entity it may have is created there.
    void EnterScope(Connection& connection);
    bool InScope(const Connection& connection) const;
    // The connections that should have the entity (the host: in-scope clients but its owner).
    std::vector<Connection*> LinkTargets(const NetworkEntity& entity) const;
    // Writes the owner's bound transform into its state.
    void CaptureBinding(NetworkEntity& entity);
    // Turns the state's change marks into versions (on the owner) and due callbacks.
    void Harvest(NetworkEntity& entity);
    void DispatchEntityCallbacks();
    void CheckEntityObjects();
    // Moves every proxy's bound transform to its smoothed pose; bodies only when inFixedStep.
    void UpdateProxies(bool inFixedStep);
    void ExecuteCommands(NetworkEntity& entity);
    void ApplyArrivedResults(NetworkEntity& entity);
    void DetachAllEntities();
    void LoseEntitiesOf(Connection& connection);
    void RejectEntityMessage(Connection& connection, EntityRejection kind, const std::string& what);
    // Host: hands a client entity's arriving update (its cells as read) to the game's check of its
    // state type; gives the properties the update carries after the check.
    std::uint32_t CheckClientState(Connection& sender, NetworkEntity& entity, std::uint32_t mask, Marvane::ValueCell* cells,
                                   bool first = false);
    void CheckFirstState(Connection& sender, NetworkEntity& entity, std::uint32_t received);
    // The entity with this id, attached or arrived and about to attach; none otherwise.
    NetworkEntity* Lookup(Marvane::NetworkId id) const;
    // The time the states sent at `now` stand for: that of the last fixed step, in which bodies
    // and the owner steps moved them (a frame's steps all run at the frame's start).
    static double StateTime(double now);
    // A received state left new smoothed values: a sample at the sender's time.
    void AddProxySample(NetworkEntity& entity, double remoteTime, double interval);
    void UnlinkEntity(NetworkEntity& entity);
    template <typename Fn>
    void ForEachBehaviour(NetworkEntity& entity, Fn&& fn);
    void ForEachListenerNow(const std::function<void(RuntimeListener&)>& fn) { ForEachListener(fn); }

    void CheckTimers(double now);
    void SendTo(Connection& connection, double now, bool force);
    void QueueReliable(Connection& connection, std::span<const std::uint8_t> message);
    void QueueMessage(Connection& connection, std::span<const std::uint8_t> message, bool reliable);
    std::vector<std::uint8_t> BuildMessage(MessageKind kind, const std::function<bool(BitWriter&)>& body);
    std::vector<std::uint8_t> EncodeEvent(MessageKind kind, Marvane::NetworkEvent& evnt);
    void DeliverLocally(Marvane::NetworkEvent* evnt);

    void Refuse(Connection& connection, RefuseReason reason);
    void BeginClosing(Connection& connection, std::shared_ptr<IProtocolToken> token);
    void CloseLink(Connection& connection);
    // The connection is gone: reported (if it was ever accepted) and forgotten.
    void Lose(Connection& connection, DisconnectReason reason);
    void FailConnect(Connection& connection, bool refused, RefuseReason reason);
    void Remove(Connection& connection);
    std::uint32_t LowestFreeNumber() const;
    int AcceptedCount() const;
    void PublishSession(bool announce);
    // Takes the hosted session out of the directory once; the process does not quit until the
    // directory has answered (at most the quit's hold limit), so an exiting server is not left listed.
    void UnpublishSession();
    void ResetState();
    void OnEngineShutdown();

    friend class Connection;

    RunState _state = RunState::Stopped;
    Marvane::PeerRole _role = Marvane::PeerRole::Client;
    RuntimeSettings _settings;
    std::optional<std::string> _preferredRegion;
    std::unique_ptr<ITransport> _transport;
    TokenRegistry _tokens;
    // The schema of the running start: its types by id, its templates by id, its command.
    const RuntimeSchema* _schema = nullptr;
    Marvane::TypeTable _registeredTypes;
    std::array<const SpawnableTemplate*, RuntimeSchema::MaxSpawnableId + 1> _spawnables{};
    CommandSchema _commands;
    CommandPartLayout _inputLayout;
    CommandPartLayout _resultLayout;
    Marvane::ReceivePolicy _policy;

    std::vector<std::shared_ptr<Connection>> _connections;  // in the order their links came up
    std::unordered_map<PeerHandle, std::shared_ptr<Connection>> _byPeer;
    std::set<std::uint32_t> _reservedNumbers;  // lost connections whose loss is not reported yet
    std::optional<PendingJoin> _join;
    double _joinStartedAt = 0.0;

    std::optional<SessionInfo> _session;
    // The hosted session has been taken out of the directory (a quit was asked): it is not
    // published again.
    bool _sessionUnpublished = false;
    std::vector<SessionInfo> _sessionList;
    bool _sessionListKnown = false;
    double _nextSessionRefresh = 0.0;
    // Lets a directory answer that arrives after a restart or destruction find nothing to update.
    std::shared_ptr<std::uint64_t> _generation = std::make_shared<std::uint64_t>(0);

    // Entities in the order they attached here, and by id.
    std::vector<std::shared_ptr<NetworkEntity>> _entities;
    std::unordered_map<std::uint64_t, std::shared_ptr<NetworkEntity>> _entityById;
    std::uint32_t _entityCounter = 0;
    std::uint64_t _entitySerial = 0;
    std::string _loadedScene;
    std::function<bool(const ClientEntityRequest&)> _clientEntityCheck;
    std::map<int, std::function<void(ClientStateUpdate&)>> _clientStateChecks;
    double _nextTombstoneSweep = 0.0;
    int _bodyProxies = 0;
    std::vector<std::shared_ptr<NetworkEntity>> _dispatchScratch;
    // Lists kept between frames for what a hook holds while it runs (no allocation each time).
    std::vector<std::shared_ptr<NetworkEntity>> _stepScratch;
    std::vector<std::shared_ptr<Connection>> _sendScratch;
    std::vector<std::shared_ptr<Connection>> _timerScratch;
    std::deque<NetworkEntity::HeldCommand> _executeScratch;
    // Numbers the passes that write packets: within one, no state changes, so an entity's update
    // written for one connection serves every other due the same properties.
    std::uint64_t _sendPass = 0;
    BitWriter _updateScratch{80};
    // The cells an entity block stages while one packet is read, shared by every connection (a
    // packet is read and applied before the next one is): one warm buffer instead of one each.
    std::vector<Marvane::ValueCell> _stagedCells;

    std::deque<std::function<void()>> _pending;
    std::vector<TransportEvent> _transportEvents;
    std::vector<TransportEvent> _handledEvents;
    BitWriter _scratch;
    mutable RuntimeStats _stats;
    bool _polling = false;

    Engine::EventToken _beforeFrame = 0;
    Engine::EventToken _fixedStep = 0;
    Engine::EventToken _endOfFrame = 0;
    Engine::EventToken _engineShutdown = 0;
    Engine::EventToken _quitAsked = 0;
};

}  // namespace Net
