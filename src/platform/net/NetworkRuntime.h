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
#include <vector>

#include "netschema/INetworkRuntime.h"
#include "netschema/ReceivePolicy.h"
#include "platform/engine/Event.h"
#include "platform/net/Connection.h"
#include "platform/net/ITransport.h"
#include "platform/net/ProtocolToken.h"
#include "platform/net/RuntimeCallbacks.h"
#include "platform/net/RuntimeSettings.h"
#include "platform/net/SessionInfo.h"

namespace Marvane {
class GlobalEventListener;
}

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
    std::uint64_t MalformedTotal() const { return MalformedDatagrams + MalformedPackets + MalformedMessages; }
};

// The real-time match runtime: a host-relay star of one host and its clients, over a transport
// (UDP, or the simulated network in tests). It starts as host, as client or as single player (a
// host with no network), numbers connections, carries connect and disconnect tokens, publishes
// and lists sessions, measures round trips, and carries the schema's global events with their
// targets: the host relays a client's Others and Everyone events once the receive policy has
// passed them.
//
// Frame placement: Poll runs at the start of each frame (the engine's BeforeFrame hook) and
// delivers everything that happened, callbacks and events alike, in the order it happened;
// SendPackets runs at the end of the frame (EndOfFrame) at the send rate. Everything is on the
// main thread. While it runs the runtime is the schema's current runtime; in a test with
// several peers in one process, MakeCurrent picks the peer that raises the next event.
class NetworkRuntime final : public Marvane::INetworkRuntime {
public:
    // Both ends must speak the same packet and message layout.
    static constexpr std::uint16_t ProtocolVersion = 1;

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

    // ---- The schema's view ----------------------------------------------------------------------
    Marvane::PeerRole LocalRole() const override { return _role; }
    bool IsAttached(Marvane::NetworkId entity) const override { return false; }
    bool IsOwner(Marvane::NetworkId entity) const override { return false; }
    Marvane::ConnectionId OwnerConnection(Marvane::NetworkId entity) const override { return {}; }
    Marvane::ConnectionId ControllerConnection(Marvane::NetworkId entity) const override { return {}; }
    int SpawnableId(Marvane::NetworkId entity) const override { return 0; }
    bool OwnsAttachedEntityOf(Marvane::ConnectionId connection, int spawnableId) const override { return false; }
    const Marvane::IMatchPlayerState* ControlledPlayer(Marvane::ConnectionId connection) const override {
        return nullptr;
    }
    // Routes the event to its targets: serialised at once for remote peers, delivered to this
    // peer's listeners at the next poll when the targets include it.
    void Send(Marvane::NetworkEvent* evnt) override;

    // ---- Frames ---------------------------------------------------------------------------------
    void Poll();
    void SendPackets();
    // Makes this runtime the schema's current one.
    void MakeCurrent() { Marvane::SetCurrentNetworkRuntime(this); }

    const RuntimeStats& Stats() const;
    ITransport* Transport() const { return _transport.get(); }
    double Now() const;

private:
    enum class RunState : std::uint8_t { Stopped, Running, ShuttingDown };
    enum class MessageKind : std::uint8_t {
        Hello = 1,
        Welcome = 2,
        Refuse = 3,
        Goodbye = 4,
        Event = 5,
        RelayedEvent = 6,
    };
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
    void ForEachListener(const std::function<void(Marvane::GlobalEventListener&)>& fn);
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
    void ResetState();
    void OnEngineShutdown();

    friend class Connection;

    RunState _state = RunState::Stopped;
    Marvane::PeerRole _role = Marvane::PeerRole::Client;
    RuntimeSettings _settings;
    std::optional<std::string> _preferredRegion;
    std::unique_ptr<ITransport> _transport;
    TokenRegistry _tokens;
    std::array<const Marvane::TypeDescriptor*, 128> _registeredTypes{};
    Marvane::ReceivePolicy _policy;

    std::vector<std::shared_ptr<Connection>> _connections;  // in the order their links came up
    std::map<PeerHandle, std::shared_ptr<Connection>> _byPeer;
    std::set<std::uint32_t> _reservedNumbers;  // lost connections whose loss is not reported yet
    std::optional<PendingJoin> _join;
    double _joinStartedAt = 0.0;

    std::optional<SessionInfo> _session;
    std::vector<SessionInfo> _sessionList;
    bool _sessionListKnown = false;
    double _nextSessionRefresh = 0.0;
    // Lets a directory answer that arrives after a restart or destruction find nothing to update.
    std::shared_ptr<std::uint64_t> _generation = std::make_shared<std::uint64_t>(0);

    std::deque<std::function<void()>> _pending;
    std::vector<TransportEvent> _transportEvents;
    BitWriter _scratch;
    mutable RuntimeStats _stats;
    bool _polling = false;

    Engine::EventToken _beforeFrame = 0;
    Engine::EventToken _endOfFrame = 0;
    Engine::EventToken _engineShutdown = 0;
};

}  // namespace Net
