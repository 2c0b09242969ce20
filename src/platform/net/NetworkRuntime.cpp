/*
 * Runs one peer of a match as host, client or single player, driven by the engine's frame phases.
 * Poll takes in datagrams, checks timers and runs queued actions; SendPackets captures entity
 * state and writes packets at the end of the frame. Incoming data passes from HandleTransportEvent
 * through HandleDatagram to HandleMessage, which picks a handler by message kind and connection
 * state. Handlers queue listener callbacks in _pending instead of calling them, while Shutdown
 * calls listeners directly because ResetState empties that queue. Starting and stopping bump
 * _generation, which voids directory replies still under way.
 */
#include "platform/net/NetworkRuntime.h"

#include <algorithm>
#include <cstdio>

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/QuitAsked.h"
#include "platform/engine/Time.h"
#include "platform/net/EventCodec.h"
#include "platform/net/RuntimeLog.h"
#include "platform/net/Transports.h"

namespace Net {

using Marvane::ConnectionId;
using Marvane::EventOrigin;
using Marvane::EventReliability;
using Marvane::EventTargets;
using Marvane::NetworkEvent;
using Marvane::PeerRole;

namespace {

// Transport slots beyond a session's capacity, so that a client knocking on a full session
// still gets its refusal with a reason.
constexpr int ExtraTransportSlots = 4;
// Packets one connection may send in one send tick while reliable data waits (a large token).
constexpr int MaxPacketsPerTick = 4;

// Adopts the caller's reference without adding one. The last copy of the pointer releases the
// event, so a queued delivery can share it with the function that queued it, and every early
// return releases it too.
std::shared_ptr<NetworkEvent> HoldEvent(NetworkEvent* evnt) {
    return std::shared_ptr<NetworkEvent>(evnt, [](NetworkEvent* e) { e->Release(); });
}

}  // namespace

// ---- Connection -----------------------------------------------------------------------------

Connection::Connection(NetworkRuntime& runtime, PeerHandle peer, const Endpoint& remote, bool isHostSide)
    : _runtime(&runtime),
      _peer(peer),
      _remote(remote),
      _hostSide(isHostSide),
      _entities(runtime, *this, isHostSide) {
    // Wire order: both ends add the same channels in the same order.
    _packets.AddChannel(&_reliable);
    _packets.AddChannel(&_unreliable);
    _packets.AddChannel(&_entities);
    // The host's connect timeout counts from here, and so does the silence timeout until a first
    // packet has been received.
    _openedAt = runtime.Now();
}

// A connection the runtime has removed has no clock to ask any more, so it answers with the last
// smoothed figure.
float Connection::RoundTripTime() const {
    if (_runtime == nullptr) return _packets.RoundTrip().SmoothedRoundTripTime();
    return _packets.RoundTrip().RoundTripTime(_runtime->Now());
}

// Does nothing on a connection already removed, because Remove and ResetState clear _runtime.
void Connection::Disconnect(std::shared_ptr<IProtocolToken> token) {
    if (_runtime != nullptr) _runtime->BeginClosing(*this, std::move(token));
}

// ---- Life -----------------------------------------------------------------------------------

NetworkRuntime::NetworkRuntime() : _policy(*this), _scratch(ReliableChannel::MaxMessageBytes + 64) {
    // The thread that constructs the runtime is recorded as the main thread.
    RuntimeLog::MarkMainThread();
    _beforeFrame = Engine::Engine::BeforeFrame().Subscribe([this] { Poll(); }, this);
    _fixedStep = Engine::Engine::FixedStepPhysics().Subscribe([this] { FixedStep(); }, this);
    _endOfFrame = Engine::Engine::EndOfFrame().Subscribe([this] { SendPackets(); }, this);
    _engineShutdown = Engine::Engine::EngineShutdown().Subscribe([this] { OnEngineShutdown(); }, this);
    // The frame loop ends soon after a quit and the runtime shuts down after it, too late for a
    // request to be answered: the session leaves the directory while the loop still runs.
    _quitAsked = Engine::OnQuitAsked().Subscribe([this] { UnpublishSession(); }, this);
}

// Unsubscribing comes first so that no frame phase reaches a half-cleared runtime. The generation
// counter is shared with pending directory callbacks: bumping it makes them return before they use
// their pointer to this object.
NetworkRuntime::~NetworkRuntime() {
    Engine::Engine::BeforeFrame().Unsubscribe(_beforeFrame);
    Engine::Engine::FixedStepPhysics().Unsubscribe(_fixedStep);
    Engine::Engine::EndOfFrame().Unsubscribe(_endOfFrame);
    Engine::Engine::EngineShutdown().Unsubscribe(_engineShutdown);
    Engine::OnQuitAsked().Unsubscribe(_quitAsked);
    ResetState();
    ++*_generation;
    if (Marvane::CurrentNetworkRuntime() == this) Marvane::SetCurrentNetworkRuntime(nullptr);
}

NetworkRuntime& NetworkRuntime::Main() {
    // Allocated once and never deleted, so its destructor does not run at process exit, when the
    // engine events it would unsubscribe from may be gone.
    static auto* runtime = new NetworkRuntime();
    return *runtime;
}

double NetworkRuntime::Now() const { return Engine::Time::RealtimeSinceStartup(); }

// Shared first half of every start. ResetState must run before anything is queued, since it
// empties _pending and would drop StartBegin with it. The state is Running before a transport is
// open; StartHost and StartClient put it back to Stopped when opening fails.
bool NetworkRuntime::BeginStart(const RuntimeSettings& settings, PeerRole role) {
    if (IsRunning()) {
        RuntimeLog::Error("The network runtime is already running; shut it down before starting it again");
        return false;
    }
    ResetState();
    _settings = settings;
    if (_preferredRegion) _settings.Region = *_preferredRegion;
    _settings.MaxConnections = std::max(0, _settings.MaxConnections);
    // Keeps the send interval finite: 1 packet a second gives 1 s, 120 give about 8.3 ms, and a
    // setting of 0 cannot divide by zero in SendTo.
    _settings.PacketsPerSecond = std::clamp(_settings.PacketsPerSecond, 1, 120);
    _settings.HostPacketsPerSecond = std::clamp(_settings.HostPacketsPerSecond, 1, 120);
    _role = role;
    _state = RunState::Running;
    ++*_generation;
    RegisterSchema(_settings.Schema);
    MakeCurrent();
    RaiseLater([](RuntimeCallbacks& l) { l.StartBegin(); });
    return true;
}

void NetworkRuntime::StartHost(const RuntimeSettings& settings) {
    if (!BeginStart(settings, PeerRole::Host)) return;
    _transport = _settings.TransportFactory ? _settings.TransportFactory() : MakeUdpTransport();
    // With MaxConnections 8 the transport opens 12 slots. The session limit itself is enforced in
    // HandleHello, not by the transport.
    if (!_transport || !_transport->Open(_settings.HostBind, _settings.MaxConnections + ExtraTransportSlots)) {
        RuntimeLog::Error("The network runtime cannot start as host: " +
                          (_transport ? _transport->LastError() : std::string("no transport")));
        _transport.reset();
        _state = RunState::Stopped;
        // Listeners still hear of the failure although the runtime is stopped, because Poll goes
        // on while _pending has entries.
        RaiseLater([](RuntimeCallbacks& l) { l.StartFailed(StartFailReason::TransportFailed); });
        return;
    }
    RuntimeLog::Info("Network runtime started as host on " + _transport->LocalEndpoint().ToString());
    RaiseLater([](RuntimeCallbacks& l) { l.StartDone(); });
}

void NetworkRuntime::StartClient(const RuntimeSettings& settings) {
    if (!BeginStart(settings, PeerRole::Client)) return;
    _transport = _settings.TransportFactory ? _settings.TransportFactory() : MakeUdpTransport();
    if (!_transport || !_transport->Open(_settings.ClientBind, 0)) {
        RuntimeLog::Error("The network runtime cannot start as client: " +
                          (_transport ? _transport->LastError() : std::string("no transport")));
        _transport.reset();
        _state = RunState::Stopped;
        RaiseLater([](RuntimeCallbacks& l) { l.StartFailed(StartFailReason::TransportFailed); });
        return;
    }
    // Due at once, so the first timer check asks the directory for sessions instead of waiting a
    // whole refresh interval.
    _nextSessionRefresh = Now();
    RuntimeLog::Info("Network runtime started as client on " + _transport->LocalEndpoint().ToString());
    RaiseLater([](RuntimeCallbacks& l) { l.StartDone(); });
}

// No transport is made. Poll then skips the pump and SendPackets returns early, while callbacks,
// local events and entities go on as on a host without clients.
void NetworkRuntime::StartSinglePlayer(const RuntimeSettings& settings) {
    if (!BeginStart(settings, PeerRole::SinglePlayer)) return;
    RuntimeLog::Info("Network runtime started for single player");
    RaiseLater([](RuntimeCallbacks& l) { l.StartDone(); });
}

// Stops the run in a fixed order: listeners are told, goodbyes leave, losses are reported,
// entities are detached, and only then is the state cleared. Setting ShuttingDown first makes a
// second call from inside a listener return at once.
void NetworkRuntime::Shutdown(DisconnectReason reason, std::function<void()> onComplete) {
    if (_state != RunState::Running) return;
    _state = RunState::ShuttingDown;
    Marvane::INetworkRuntime* previous = Marvane::CurrentNetworkRuntime();
    MakeCurrent();
    RuntimeLog::Info(std::string("Network runtime shutting down: ") + DisconnectReasonName(reason));

    ShutdownCompletion completion;
    ForEachListener([&](RuntimeListener& l) { l.ShutdownBegin(completion, reason); });
    completion.Add(std::move(onComplete));

    double now = Now();
    auto connections = _connections;
    if (_transport) {
        std::vector<std::uint8_t> goodbye =
            BuildMessage(MessageKind::Goodbye, [&](BitWriter& w) { return _tokens.Write(w, nullptr); });
        // Each goodbye is pushed out now with a forced send, since the transport closes below and
        // nothing will resend a lost one. A peer that misses it notices the loss through its
        // transport or its timeout.
        for (auto& c : connections) {
            if (!c->_transportUp || c->_state != Connection::State::Connected) continue;
            QueueReliable(*c, goodbye);
            SendTo(*c, now, true);
        }
        _transport->Flush();
    }
    for (auto& c : connections) {
        bool accepted = !c->_id.IsNone() &&
                        (c->_state == Connection::State::Connected || c->_state == Connection::State::Closing);
        // A reason recorded earlier is kept, for example when the connection was already closing
        // by request.
        if (c->_lossReason == DisconnectReason::Unknown) c->_lossReason = reason;
        c->_state = Connection::State::Closed;
        // Called directly rather than queued, because ResetState empties the queue before another
        // poll could run it.
        if (accepted) ForEachListener([&](RuntimeListener& l) { l.Disconnected(*c); });
    }
    DetachAllEntities();
    UnpublishSession();
    // Listeners that do not persist hear nothing more until they are enabled again.
    ForEachListener([](RuntimeListener& l) {
        RuntimeCallbacks& callbacks = l;
        if (!callbacks.PersistBetweenStartupAndShutdown()) callbacks._droppedAtShutdown = true;
    });
    ResetState();
    _state = RunState::Stopped;
    ++*_generation;
    Marvane::SetCurrentNetworkRuntime(previous == this ? nullptr : previous);
    // Runs last, with the runtime stopped and the generation bumped, so a completion action may
    // start the runtime again without its new state being cleared.
    for (auto& action : completion.Take()) action();
}

// Drops everything that belongs to one run: connections, entities, session, queued actions,
// transport and schema tables. It leaves _state, _role, _settings and the generation to its
// callers. Connections and entities may be kept alive by game code, so they are marked closed or
// detached here as well as removed from the lists.
void NetworkRuntime::ResetState() {
    for (auto& c : _connections) {
        // Only accepted connections have a number, and the policy keeps what it knows under that
        // number.
        if (!c->_id.IsNone()) _policy.ForgetConnection(c->_id);
        c->_runtime = nullptr;
        c->_state = Connection::State::Closed;
        c->_entities.Clear();
    }
    // Entities still here (the engine went first) are dropped without callbacks.
    for (auto& e : _entities) {
        e->_attached = false;
        e->_detached = true;
        e->_hasControl = false;
        e->ReleaseCommands();
    }
    _entities.clear();
    _entityById.clear();
    _entityCounter = 0;
    _loadedScene.clear();
    _connections.clear();
    _byPeer.clear();
    _reservedNumbers.clear();
    _join.reset();
    _session.reset();
    _sessionUnpublished = false;
    _sessionList.clear();
    _sessionListKnown = false;
    _pending.clear();
    if (_transport) {
        _stats.MalformedDatagrams += _transport->Stats().MalformedDropped;
        _transport->Close();
        _transport.reset();
    }
    _schema = nullptr;
    _registeredTypes.Clear();
    _spawnables.fill(nullptr);
    _commands = CommandSchema{};
    _inputLayout = CommandPartLayout{};
    _resultLayout = CommandPartLayout{};
    _policy.UseRules({});
}

// Fills the lookup tables from the schema and leaves out, with an error, what cannot be used. The
// tables point into the schema, so it has to outlive the run.
void NetworkRuntime::RegisterSchema(const RuntimeSchema* schema) {
    _schema = schema;
    if (schema == nullptr) return;
    for (const Marvane::TypeDescriptor* type : schema->Types) {
        if (type == nullptr) continue;
        if (!_registeredTypes.Add(*type)) {
            RuntimeLog::Error("Wire type " + type->Name() + " has a type id the runtime cannot register");
        }
    }
    for (const SpawnableTemplate& t : schema->Spawnables) {
        const Marvane::TypeDescriptor* state = _registeredTypes.Find(t.StateTypeId);
        // A template needs an id from 1 to MaxSpawnableId that is not taken and a registered type
        // of kind State. Of two templates with the same id the first stays. The NetworkEntity
        // constructor relies on this and does not check the type again.
        if (t.Id <= 0 || t.Id > RuntimeSchema::MaxSpawnableId || _spawnables[static_cast<std::size_t>(t.Id)] != nullptr ||
            state == nullptr || state->Kind() != Marvane::TypeKind::State) {
            RuntimeLog::Error("Spawnable template " + std::string(t.Name) + " cannot be registered");
            continue;
        }
        _spawnables[static_cast<std::size_t>(t.Id)] = &t;
    }
    const CommandSchema& commands = schema->Commands;
    if (commands.Command != nullptr) {
        // The pointer comparison makes sure the id leads to this very descriptor and not to
        // another type registered under it. Neither part may hold text, and the result must fit
        // the fixed cells of ArrivedResult: 16 cells pass, 17 do not. A refused command type
        // leaves _commands empty, so no entity takes commands.
        bool registered = _registeredTypes.Find(commands.Command->TypeId()) == commands.Command &&
                          commands.Command->Kind() == Marvane::TypeKind::Command && commands.Input != nullptr &&
                          commands.Result != nullptr && commands.Input->TextCount() == 0 &&
                          commands.Result->TextCount() == 0 &&
                          commands.Result->CellCount() <= NetworkEntity::ArrivedResult::MaxCells;
        if (registered) {
            _commands = commands;
            _inputLayout = CommandPartLayout::Of(*commands.Input);
            _resultLayout = CommandPartLayout::Of(*commands.Result);
        } else {
            RuntimeLog::Error("Command type " + commands.Command->Name() + " cannot be registered");
        }
    }
    _policy.UseRules(schema->ReceiveRules);
}

// Null for an id out of range as well as for one whose template was not registered. Slot 0 is
// never filled.
const SpawnableTemplate* NetworkRuntime::Template(int spawnableId) const {
    if (spawnableId <= 0 || spawnableId > RuntimeSchema::MaxSpawnableId) return nullptr;
    return _spawnables[static_cast<std::size_t>(spawnableId)];
}

void NetworkRuntime::OnEngineShutdown() {
    // Every listener is gone with the engine's objects: nothing is reported.
    ResetState();
    _state = RunState::Stopped;
    ++*_generation;
    if (Marvane::CurrentNetworkRuntime() == this) Marvane::SetCurrentNetworkRuntime(nullptr);
}

// ---- Callbacks ------------------------------------------------------------------------------

void NetworkRuntime::Enqueue(std::function<void()> action) { _pending.push_back(std::move(action)); }

void NetworkRuntime::DrainPending() {
    // Only what is queued now: what these actions queue runs at the next poll.
    std::size_t count = _pending.size();
    // The second condition is needed because an action may shut the runtime down, and ResetState
    // then empties the queue while this loop still counts on it.
    for (std::size_t i = 0; i < count && !_pending.empty(); ++i) {
        // Moved out and popped before it runs, so the action may append to the queue or clear it
        // without destroying itself.
        auto action = std::move(_pending.front());
        _pending.pop_front();
        action();
    }
}

// Works on a snapshot, since a callback may enable or disable listeners. Each entry is looked up
// in the live list before use, so one that went away during the round is skipped without being
// dereferenced, and one enabled during the round is not called. A listener bound to another
// runtime is passed over.
void NetworkRuntime::ForEachListener(const std::function<void(RuntimeListener&)>& fn) {
    std::vector<RuntimeListener*> snapshot = RuntimeListener::Enabled();
    Marvane::INetworkRuntime* previous = Marvane::CurrentNetworkRuntime();
    Marvane::SetCurrentNetworkRuntime(this);
    for (RuntimeListener* listener : snapshot) {
        const auto& live = RuntimeListener::Enabled();
        if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
        RuntimeCallbacks& callbacks = *listener;
        if (callbacks._droppedAtShutdown) continue;
        if (callbacks._boundRuntime != nullptr && callbacks._boundRuntime != this) continue;
        fn(*listener);
    }
    // Restores the previous current runtime only when no callback chose another one. If the
    // callback stopped this runtime and it was also the previous one, none is current afterwards.
    if (Marvane::CurrentNetworkRuntime() == this) {
        Marvane::SetCurrentNetworkRuntime(IsRunning() || previous != this ? previous : nullptr);
    }
}

// The set of listeners is taken when the action runs, not when it is queued. Callbacks must
// therefore capture what they report by value or hold a shared reference to it.
void NetworkRuntime::RaiseLater(std::function<void(RuntimeCallbacks&)> callback) {
    Enqueue([this, callback = std::move(callback)] {
        ForEachListener([&](RuntimeListener& l) { callback(l); });
    });
}

// ---- Frames ---------------------------------------------------------------------------------

void NetworkRuntime::Poll() {
    // A callback that calls Poll returns here, which lets the scratch lists below be members. A
    // stopped runtime still polls while actions wait.
    if (_polling || (_pending.empty() && !IsRunning())) return;
    _polling = true;
    DrainPending();
    if (IsRunning() && _transport) {
        PumpTransport();
        _stats.MalformedDatagrams = _transport ? _transport->Stats().MalformedDropped : _stats.MalformedDatagrams;
    }
    if (IsRunning()) {
        CheckTimers(Now());
        CheckEntityObjects();
    }
    // Reports what the transport and the timers have just queued in the same frame. Entity clocks,
    // proxies and entity callbacks come after it, so they see the entities those actions created
    // or removed.
    DrainPending();
    if (IsRunning()) {
        double now = Now();
        for (auto& c : _connections) c->_entities.Clock().Advance(now);
        UpdateProxies(false);
        DispatchEntityCallbacks();
    }
    _polling = false;
}

// Owned entities are captured and harvested before any connection is served, so all packets of
// this pass carry the same values. The new pass number then retires the encodings kept from the
// pass before.
void NetworkRuntime::SendPackets() {
    if (!IsRunning() || !_transport) return;
    for (auto& e : _entities) {
        if (!e->_attached || !e->_owner) continue;
        CaptureBinding(*e);
        Harvest(*e);
    }
    double now = Now();
    ++_sendPass;
    std::vector<std::shared_ptr<Connection>>& connections = _sendScratch;
    // A copy that holds each connection for the whole pass; clearing it afterwards keeps its
    // memory for the next frame without keeping connections alive.
    connections.assign(_connections.begin(), _connections.end());
    for (auto& c : connections) {
        if (c->_transportUp && c->_state != Connection::State::Closed) SendTo(*c, now, false);
    }
    connections.clear();
    _transport->Flush();
}

// Sends one packet, and more while a channel still has data to send, up to MaxPacketsPerTick. A
// forced send ignores the schedule and leaves the next regular tick where it was.
void NetworkRuntime::SendTo(Connection& c, double now, bool force) {
    double interval = 1.0 / (c._hostSide ? _settings.HostPacketsPerSecond : _settings.PacketsPerSecond);
    if (!force) {
        // Ticks at the rate on average, whatever the frame rate: a frame late for one tick leaves
        // the next one as due as before (at 30 frames a second, 12 a second is 3, 2, 3, 2 frames).
        if (c._nextSendTime >= 0.0 && now + 1e-6 < c._nextSendTime) return;
        // The first tick, or one more than a whole interval late, restarts the schedule from now.
        // At 10 packets a second a send due at 2.00 s but reached at 2.35 s puts the next at 2.45
        // s, so a stall is not followed by a burst of overdue ticks.
        c._nextSendTime = c._nextSendTime < 0.0 || now - c._nextSendTime > interval ? now + interval
                                                                                     : c._nextSendTime + interval;
    } else {
        // Outside the send pass: states may have changed since its encodings.
        ++_sendPass;
    }
    int packets = 0;
    // The first packet goes out even when no channel has anything to say: the other end measures
    // its timeout from the last packet it received, so a quiet connection has to keep sending.
    do {
        auto datagram = c._packets.WritePacket(now, ITransport::MaxDatagramBytes);
        _transport->Send(c._peer, datagram);
        ++packets;
    } while (packets < MaxPacketsPerTick && c._packets.ChannelsWantToSend(now));
    c._lastSendTime = now;
}

void NetworkRuntime::CheckTimers(double now) {
    // Held while a loss may remove them (only Poll checks timers, and it does not nest).
    std::vector<std::shared_ptr<Connection>>& connections = _timerScratch;
    connections.assign(_connections.begin(), _connections.end());
    for (auto& c : connections) {
        if (!IsRunning()) break;
        switch (c->_state) {
        case Connection::State::Closing:
            // A closing connection lingers until the peer has acknowledged everything reliable,
            // the goodbye or refusal included, or until the grace time is over. Closing it sooner
            // could lose the reason or the token.
            if (c->_reliable.Unacknowledged() == 0 || now - c->_closingSince >= _settings.GoodbyeGraceSeconds) {
                Lose(*c, c->_lossReason);
            }
            break;
        case Connection::State::Connecting:
            // On the host this drops a link that never sent an acceptable hello. Nothing was
            // reported as connected, so nothing is reported now. The client's time counts from the
            // start of the join and ends in FailConnect.
            if (c->_hostSide && now - c->_openedAt > _settings.ConnectTimeoutSeconds) {
                CloseLink(*c);
                Remove(*c);
            } else if (!c->_hostSide && now - _joinStartedAt > _settings.ConnectTimeoutSeconds) {
                RuntimeLog::Warn("No answer from " + c->RemoteEndPointText() + " in time");
                FailConnect(*c, false, RefuseReason::Unknown);
            }
            break;
        case Connection::State::Connected: {
            // A negative time means that no packet has arrived yet; silence then counts from the
            // opening of the connection.
            double heard = c->_packets.LastReceiveTime();
            if (now - (heard < 0.0 ? c->_openedAt : heard) > _settings.TimeoutSeconds) {
                RuntimeLog::Warn("Connection " + std::to_string(c->_id.Number) + " timed out");
                Lose(*c, DisconnectReason::Timeout);
            }
            break;
        }
        case Connection::State::Closed: break;
        }
    }
    connections.clear();
    // Only an idle client asks for sessions: refreshing pauses while a join is under way or a
    // connection exists.
    if (IsRunning() && _role == PeerRole::Client && _settings.Directory && _connections.empty() && !_join &&
        now >= _nextSessionRefresh) {
        RefreshSessionList();
    }
}

const RuntimeStats& NetworkRuntime::Stats() const {
    if (_transport) _stats.MalformedDatagrams = _transport->Stats().MalformedDropped;
    return _stats;
}

// ---- Transport ------------------------------------------------------------------------------

void NetworkRuntime::PumpTransport() {
    _transportEvents.clear();
    _transport->Poll(_transportEvents);
    // Handled from a list of their own (a handler may stop the runtime), swapped rather than moved,
    // so both lists keep their room from frame to frame. Poll does not nest.
    std::vector<TransportEvent>& events = _handledEvents;
    events.swap(_transportEvents);
    for (TransportEvent& e : events) {
        if (!IsRunning() || !_transport) break;
        HandleTransportEvent(e);
    }
    events.clear();
}

void NetworkRuntime::HandleTransportEvent(TransportEvent& e) {
    auto found = _byPeer.find(e.Peer);
    // A reference of its own: handlers may remove the connection from both containers while it is
    // still in use here.
    std::shared_ptr<Connection> c = found == _byPeer.end() ? nullptr : found->second;
    switch (e.Type) {
    case TransportEvent::Kind::Connected:
        // An unknown peer is a new client, which only a host accepts. It gets a connection but no
        // number; that waits for its hello. A known peer is the link this client opened in
        // BeginJoin, and the stored hello goes out at once.
        if (c == nullptr) {
            if (_role != PeerRole::Host) {
                _transport->Disconnect(e.Peer);
                return;
            }
            c = std::make_shared<Connection>(*this, e.Peer, e.Remote, true);
            c->_transportUp = true;
            _connections.push_back(c);
            _byPeer[e.Peer] = c;
            return;
        }
        c->_transportUp = true;
        if (_join) {
            QueueReliable(*c, _join->Hello);
            SendTo(*c, Now(), true);
        }
        return;
    case TransportEvent::Kind::ConnectFailed:
        if (c != nullptr && !c->_hostSide) {
            c->_transportUp = false;
            FailConnect(*c, false, RefuseReason::Unknown);
        }
        return;
    case TransportEvent::Kind::Disconnected:
        if (c == nullptr) return;
        // Marked down before anything else, so CloseLink does not ask the transport to disconnect
        // a link that is already gone.
        c->_transportUp = false;
        _byPeer.erase(e.Peer);
        if (c->_state == Connection::State::Connecting) {
            if (c->_hostSide) {
                Remove(*c);
            } else {
                FailConnect(*c, false, RefuseReason::Unknown);
            }
            return;
        }
        // A reason set by BeginClosing outranks what the transport says: a link that ends while a
        // requested goodbye is under way still counts as Disconnected, not Timeout.
        Lose(*c, c->_lossReason != DisconnectReason::Unknown
                     ? c->_lossReason
                     : (e.TimedOut ? DisconnectReason::Timeout : DisconnectReason::Disconnected));
        return;
    case TransportEvent::Kind::Received:
        if (c != nullptr && c->_transportUp) HandleDatagram(*c, e.Data);
        return;
    }
}

void NetworkRuntime::HandleDatagram(Connection& c, std::span<const std::uint8_t> datagram) {
    if (c._state == Connection::State::Closed) return;
    auto result = c._packets.ReadPacket(datagram, Now());
    if (result == PacketConnection::ReceiveResult::Malformed) {
        ++_stats.MalformedPackets;
        if (!c._malformedLogged) {
            c._malformedLogged = true;
            RuntimeLog::Warn("Dropped a malformed packet from " + c.RemoteEndPointText() +
                             " (further ones from this connection are only counted)");
        }
        return;
    }
    if (result != PacketConnection::ReceiveResult::Accepted) return;
    // Reliable messages come first, so an entity's creation is handled before an unreliable event
    // about that entity in the same packet. The state is checked again for each message because
    // the one before may have closed the connection or stopped the runtime.
    for (auto& message : c._reliable.TakeReceived()) {
        if (c._state == Connection::State::Closed || !IsRunning()) return;
        HandleMessage(c, message, true);
    }
    for (auto& message : c._unreliable.TakeReceived()) {
        if (c._state == Connection::State::Closed || !IsRunning()) return;
        HandleMessage(c, message, false);
    }
}

// Counts each bad message for the runtime and for the connection but logs once per connection. The
// flag is shared with HandleDatagram, so a peer sending garbage cannot fill the log.
void NetworkRuntime::CountMalformedMessage(Connection& c, const char* what) {
    ++_stats.MalformedMessages;
    ++c._stats.MalformedMessages;
    if (!c._malformedLogged) {
        c._malformedLogged = true;
        RuntimeLog::Warn(std::string("Dropped a malformed ") + what + " from " + c.RemoteEndPointText() +
                         " (further ones from this connection are only counted)");
    }
}

// Leaving the switch with break counts the message as malformed; returning means that it was
// handled or deliberately ignored. A kind is accepted only on the right channel, side and state: a
// Welcome that reaches the host, or a second Hello after acceptance, ends up counted. Messages
// that were merely in flight when a connection began closing are ignored without blame.
void NetworkRuntime::HandleMessage(Connection& c, std::span<const std::uint8_t> message, bool reliable) {
    ++c._stats.MessagesReceived;
    BitReader reader(message);
    std::uint32_t kind = 0;
    if (!reader.ReadBits(8, kind)) return CountMalformedMessage(c, "message");
    using State = Connection::State;
    switch (static_cast<MessageKind>(kind)) {
    case MessageKind::Hello:
        if (!reliable || !c._hostSide || c._state != State::Connecting) break;
        return HandleHello(c, reader);
    case MessageKind::Welcome:
        if (!reliable || c._hostSide || c._state != State::Connecting) break;
        return HandleWelcome(c, reader);
    case MessageKind::Refuse:
        if (!reliable || c._hostSide || c._state != State::Connecting) break;
        return HandleRefuse(c, reader);
    case MessageKind::Goodbye:
        if (!reliable) break;
        return HandleGoodbye(c, reader);
    case MessageKind::SceneLoaded:
        if (!reliable || !c._hostSide) break;
        if (c._state == State::Closing) return;
        if (c._state != State::Connected) break;
        return HandleSceneLoaded(c, reader);
    case MessageKind::EntityCreate:
    case MessageKind::EntityDestroy:
    case MessageKind::EntityControl:
        if (!reliable) break;
        if (c._state == State::Closing) return;
        if (c._state != State::Connected) break;
        if (static_cast<MessageKind>(kind) == MessageKind::EntityCreate) return HandleEntityCreate(c, reader);
        if (static_cast<MessageKind>(kind) == MessageKind::EntityDestroy) return HandleEntityDestroy(c, reader);
        return HandleEntityControl(c, reader);
    case MessageKind::Event:
    case MessageKind::RelayedEvent: {
        bool relayed = static_cast<MessageKind>(kind) == MessageKind::RelayedEvent;
        if (c._state == State::Closing) return;  // a connection being dropped is not listened to
        if (c._state != State::Connected || (relayed && c._hostSide)) break;
        return HandleEvent(c, message, reliable, relayed);
    }
    }
    CountMalformedMessage(c, "message");
}

// ---- Handshake ------------------------------------------------------------------------------

void NetworkRuntime::HandleHello(Connection& c, BitReader& reader) {
    std::uint32_t version = 0;
    if (!reader.ReadBits(16, version)) return CountMalformedMessage(c, "hello");
    std::shared_ptr<IProtocolToken> token;
    // Up to 7 bits may remain, as padding to a whole byte. A full byte or more means that the
    // message holds something this peer does not understand. HandleWelcome and HandleEvent apply
    // the same test.
    bool tokenRead = _tokens.Read(reader, token) && reader.BitsRemaining() < 8;
    c._connectToken = token;
    Endpoint remote = c._remote;
    // Queued before any check, so listeners hear of a request even if it is refused below.
    RaiseLater([remote, token](RuntimeCallbacks& l) { l.ConnectRequest(remote, token); });
    // The version is judged before the token, since a peer of another version may write tokens
    // differently. If both are wrong, the client is told ProtocolMismatch.
    if (version != ProtocolVersion) return Refuse(c, RefuseReason::ProtocolMismatch);
    if (!tokenRead) {
        CountMalformedMessage(c, "connect token");
        return Refuse(c, RefuseReason::BadConnectToken);
    }
    // A session's own capacity replaces the setting. With MaxConnections 12 and a session for 6,
    // the seventh client is refused. Closing connections still count until they are gone.
    int capacity = _session ? _session->ConnectionsMax : _settings.MaxConnections;
    if (AcceptedCount() >= capacity) return Refuse(c, RefuseReason::SessionFull);

    std::uint32_t number = LowestFreeNumber();
    // Having a number is what marks a connection as accepted: Lose, AcceptedCount and Connections
    // all test for it.
    c._id = ConnectionId{number};
    c._state = Connection::State::Connected;
    QueueReliable(c, BuildMessage(MessageKind::Welcome, [number](BitWriter& w) {
                      w.WriteBits(number, 16);
                      return !w.Failed();
                  }));
    RuntimeLog::Info("Connection " + std::to_string(number) + " from " + c.RemoteEndPointText() + " accepted");
    auto held = c.shared_from_this();
    RaiseLater([held](RuntimeCallbacks& l) { l.Connected(*held); });
    PublishSession(false);
}

void NetworkRuntime::HandleWelcome(Connection& c, BitReader& reader) {
    std::uint32_t number = 0;
    // Numbers start at 2, because 0 is none and 1 is the host's own.
    if (!reader.ReadBits(16, number) || number < 2 || reader.BitsRemaining() >= 8) {
        return CountMalformedMessage(c, "welcome");
    }
    c._id = ConnectionId{number};
    c._state = Connection::State::Connected;
    std::optional<SessionInfo> session;
    std::shared_ptr<IProtocolToken> token = c._connectToken;
    if (_join) {
        // The join is finished here, so its session is copied out first. A join by bare endpoint
        // has none, and then only Connected is raised.
        session = _join->Session;
        _join.reset();
    }
    if (session) _session = session;
    RuntimeLog::Info("Connected to " + c.RemoteEndPointText() + " as connection " + std::to_string(number));
    auto held = c.shared_from_this();
    RaiseLater([held](RuntimeCallbacks& l) { l.Connected(*held); });
    if (session) RaiseLater([s = *session, token](RuntimeCallbacks& l) { l.SessionConnected(s, token); });
}

void NetworkRuntime::HandleRefuse(Connection& c, BitReader& reader) {
    std::uint32_t code = 0;
    if (!reader.ReadBits(8, code)) return CountMalformedMessage(c, "refusal");
    // A code above the last known reason becomes Unknown instead of an enum value without a name.
    auto reason = code <= static_cast<std::uint32_t>(RefuseReason::BadConnectToken) ? static_cast<RefuseReason>(code)
                                                                                    : RefuseReason::Unknown;
    RuntimeLog::Warn("The host at " + c.RemoteEndPointText() + " refused the join: " + RefuseReasonName(reason));
    FailConnect(c, true, reason);
}

void NetworkRuntime::HandleGoodbye(Connection& c, BitReader& reader) {
    std::shared_ptr<IProtocolToken> token;
    // An unreadable token does not keep the connection open: the peer is leaving either way, so
    // the loss is reported without a token.
    if (!_tokens.Read(reader, token)) {
        CountMalformedMessage(c, "disconnect token");
        token.reset();
    }
    if (c._state == Connection::State::Connecting) {
        // A client that leaves before it was accepted: nothing was reported, nothing is.
        CloseLink(c);
        if (c._hostSide) {
            Remove(c);
        } else {
            FailConnect(c, false, RefuseReason::Unknown);
        }
        return;
    }
    c._disconnectToken = token;
    Lose(c, DisconnectReason::Disconnected);
}

// Leaves the connection closing rather than cutting it, so the refusal can arrive. It never got a
// number, so when CheckTimers ends it Lose removes it without telling listeners.
void NetworkRuntime::Refuse(Connection& c, RefuseReason reason) {
    RuntimeLog::Warn("Refused the join from " + c.RemoteEndPointText() + ": " + RefuseReasonName(reason));
    QueueReliable(c, BuildMessage(MessageKind::Refuse, [reason](BitWriter& w) {
                      w.WriteBits(static_cast<std::uint32_t>(reason), 8);
                      return !w.Failed();
                  }));
    c._state = Connection::State::Closing;
    c._closingSince = Now();
}

// Ends a client's attempt in one place, whether refused, timed out or unreachable. A join that
// named a session raises SessionConnectFailed after the connection callback. Endpoint, token and
// session are copied into the queued callbacks, which run after the connection has been removed.
void NetworkRuntime::FailConnect(Connection& c, bool refused, RefuseReason reason) {
    Endpoint remote = c._remote;
    std::shared_ptr<IProtocolToken> token = c._connectToken;
    std::optional<SessionInfo> session;
    if (_join) {
        session = _join->Session;
        _join.reset();
    }
    if (refused) {
        RaiseLater([remote, token, reason](RuntimeCallbacks& l) { l.ConnectRefused(remote, token, reason); });
    } else {
        RaiseLater([remote, token](RuntimeCallbacks& l) { l.ConnectFailed(remote, token); });
    }
    if (session) {
        auto why = refused ? SessionConnectFailReason::Refused : SessionConnectFailReason::Unreachable;
        RaiseLater([s = *session, token, why](RuntimeCallbacks& l) { l.SessionConnectFailed(s, token, why); });
    }
    CloseLink(c);
    Remove(c);
}

// ---- Closing --------------------------------------------------------------------------------

void NetworkRuntime::BeginClosing(Connection& c, std::shared_ptr<IProtocolToken> token) {
    if (!IsRunning()) return;
    if (c._state == Connection::State::Connecting) {
        CloseLink(c);
        if (c._hostSide) {
            Remove(c);
        } else {
            FailConnect(c, false, RefuseReason::Unknown);
        }
        return;
    }
    if (c._state != Connection::State::Connected) return;
    std::vector<std::uint8_t> goodbye =
        BuildMessage(MessageKind::Goodbye, [&](BitWriter& w) { return _tokens.Write(w, token.get()); });
    // An empty message means that the token could not be written. The goodbye is built again
    // without it, so the peer still learns that this was a proper disconnect.
    if (goodbye.empty()) {
        RuntimeLog::Error("The disconnect token cannot be sent; connection " + std::to_string(c._id.Number) +
                          " is dropped without it");
        token.reset();
        goodbye = BuildMessage(MessageKind::Goodbye, [&](BitWriter& w) { return _tokens.Write(w, nullptr); });
    }
    c._disconnectToken = token;
    c._lossReason = DisconnectReason::Disconnected;
    c._state = Connection::State::Closing;
    c._closingSince = Now();
    QueueReliable(c, goodbye);
}

void NetworkRuntime::CloseLink(Connection& c) {
    if (c._transportUp && _transport) _transport->Disconnect(c._peer);
    c._transportUp = false;
    auto it = _byPeer.find(c._peer);
    // The entry is erased only if it still belongs to this connection, in case the handle now
    // leads to another one.
    if (it != _byPeer.end() && it->second.get() == &c) _byPeer.erase(it);
}

// Takes the connection out of both containers. It is still read after the list has let go of it,
// so the caller must hold a reference of its own.
void NetworkRuntime::Remove(Connection& c) {
    c._state = Connection::State::Closed;
    // Game code may keep the connection past the runtime's life: it no longer reaches back.
    c._runtime = nullptr;
    std::erase_if(_connections, [&](const std::shared_ptr<Connection>& p) { return p.get() == &c; });
    auto it = _byPeer.find(c._peer);
    if (it != _byPeer.end() && it->second.get() == &c) _byPeer.erase(it);
}

// Ends a connection for good. The first recorded reason wins, and the closed state makes a second
// call return at once. The link goes now, but the report and the removal of entities are queued,
// which lets a loss be found in the middle of message handling without running game code there.
void NetworkRuntime::Lose(Connection& c, DisconnectReason reason) {
    if (c._state == Connection::State::Closed) return;
    bool accepted = !c._id.IsNone() &&
                    (c._state == Connection::State::Connected || c._state == Connection::State::Closing);
    if (c._lossReason == DisconnectReason::Unknown) c._lossReason = reason;
    // Keeps the connection alive past Remove and into the queued report, where listeners still
    // receive it.
    auto held = c.shared_from_this();
    CloseLink(c);
    Remove(c);
    if (!accepted) return;
    ConnectionId id = c._id;
    RuntimeLog::Info("Connection " + std::to_string(id.Number) + " (" + c.RemoteEndPointText() +
                     ") lost: " + DisconnectReasonName(c._lossReason));
    // The number stays taken until the loss is reported, so a newcomer never shares it with a
    // connection the game still handles.
    if (c._hostSide) _reservedNumbers.insert(id.Number);
    Enqueue([this, held, id] {
        ForEachListener([&](RuntimeListener& l) { l.Disconnected(*held); });
        // Only now: the listeners handled the loss with the lost client's entities still here.
        if (IsRunning()) {
            if (held->_hostSide) {
                LoseEntitiesOf(*held);
            } else {
                DetachAllEntities();
            }
        }
        held->_entities.Clear();
        _policy.ForgetConnection(id);
        _reservedNumbers.erase(id.Number);
        // Refreshes the player count in the directory now that the number is free, without a
        // callback.
        PublishSession(false);
    });
}

// Finds the smallest number from 2 up that is neither held nor reserved. With 2 and 4 connected
// and 3 awaiting its loss report, a newcomer gets 5; once that report has run, the next gets 3.
std::uint32_t NetworkRuntime::LowestFreeNumber() const {
    for (std::uint32_t n = 2;; ++n) {
        if (_reservedNumbers.contains(n)) continue;
        bool held = std::any_of(_connections.begin(), _connections.end(), [n](const std::shared_ptr<Connection>& c) {
            return c->_id.Number == n && c->_state != Connection::State::Closed;
        });
        if (!held) return n;
    }
}

int NetworkRuntime::AcceptedCount() const {
    return static_cast<int>(std::count_if(_connections.begin(), _connections.end(), [](const auto& c) {
        return !c->_id.IsNone() &&
               (c->_state == Connection::State::Connected || c->_state == Connection::State::Closing);
    }));
}

// ---- Messages -------------------------------------------------------------------------------

std::vector<std::uint8_t> NetworkRuntime::BuildMessage(MessageKind kind,
                                                       const std::function<bool(BitWriter&)>& body) {
    // The writer is shared by all messages, so a body must not build another message while it
    // writes. The result is a copy and stays valid afterwards. Empty means that the body failed or
    // the buffer overflowed, and callers test for that.
    _scratch.Reset();
    _scratch.WriteBits(static_cast<std::uint32_t>(kind), 8);
    bool ok = body(_scratch);
    _scratch.Flush();
    if (!ok || _scratch.Failed()) return {};
    auto data = _scratch.Data();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::uint8_t> NetworkRuntime::EncodeEvent(MessageKind kind, NetworkEvent& evnt) {
    return BuildMessage(kind, [&](BitWriter& w) { return Marvane::EventCodec::Write(w, evnt); });
}

void NetworkRuntime::QueueReliable(Connection& c, std::span<const std::uint8_t> message) {
    // A message that could not be built is dropped here without a second error; its builder's
    // caller decides what to report.
    if (message.empty()) return;
    if (!c._reliable.Queue(message)) {
        RuntimeLog::Error("A reliable message of " + std::to_string(message.size()) + " bytes for " +
                          c.RemoteEndPointText() + " was dropped: too large, or the connection is not taking any");
    }
}

void NetworkRuntime::QueueMessage(Connection& c, std::span<const std::uint8_t> message, bool reliable) {
    if (reliable) return QueueReliable(c, message);
    if (!c._unreliable.Queue(message, Now())) {
        RuntimeLog::Warn("An unreliable message of " + std::to_string(message.size()) + " bytes for " +
                         c.RemoteEndPointText() + " was dropped");
    }
}

// ---- Events ---------------------------------------------------------------------------------

void NetworkRuntime::Send(NetworkEvent* evnt) {
    if (evnt == nullptr) return;
    auto held = HoldEvent(evnt);
    const std::string& name = evnt->Descriptor().Name();
    if (!IsRunning()) {
        RuntimeLog::Warn("The network runtime is not running: " + name + " is not sent");
        return;
    }
    if (evnt->IsEntityEvent()) return SendEntityEvent(*evnt, held);
    bool host = IsServer();
    std::vector<Connection*> clients;
    if (host) {
        for (auto& c : _connections) {
            if (c->_state == Connection::State::Connected && !c->_id.IsNone()) clients.push_back(c.get());
        }
    }
    Connection* server = host ? nullptr : ServerConnection();
    std::vector<Connection*> serverOnly;
    if (server != nullptr && server->IsConnected()) serverOnly.push_back(server);

    bool local = false;
    std::vector<Connection*> to;
    switch (evnt->Targets()) {
    case static_cast<std::uint8_t>(EventTargets::Everyone):
        local = true;
        to = host ? clients : serverOnly;
        break;
    case static_cast<std::uint8_t>(EventTargets::Others): to = host ? clients : serverOnly; break;
    case static_cast<std::uint8_t>(EventTargets::OnlyServer):
        if (host) {
            local = true;
        } else {
            to = serverOnly;
        }
        break;
    case static_cast<std::uint8_t>(EventTargets::AllClients):
        if (host) {
            to = clients;
        } else {
            local = true;
            to = serverOnly;
        }
        break;
    case Marvane::SingleConnectionTargets: {
        ConnectionId target = evnt->TargetConnection();
        // The host looks the target up among its clients. A client has one connection, so it
        // accepts only its own number, which that connection carries, or none; any other number
        // leaves the list empty and the event unsent.
        if (host) {
            Connection* c = FindConnection(target);
            if (c != nullptr && c->IsConnected()) to.push_back(c);
        } else if (server != nullptr && (target.IsNone() || target == server->Id())) {
            to = serverOnly;
        }
        if (to.empty()) {
            RuntimeLog::Warn(name + " is for connection " + std::to_string(target.Number) + ", which is not connected");
        }
        break;
    }
    case static_cast<std::uint8_t>(EventTargets::OnlySelf): local = true; break;
    default: RuntimeLog::Warn(name + " has no target set the runtime knows"); return;
    }

    if (!to.empty()) {
        // Encoded once and queued to every recipient, since the bytes do not depend on who
        // receives them.
        std::vector<std::uint8_t> bytes = EncodeEvent(MessageKind::Event, *evnt);
        if (bytes.empty()) {
            RuntimeLog::Error(name + " does not fit in a message and is not sent");
        } else {
            bool reliable = evnt->Reliability() == EventReliability::ReliableOrdered;
            for (Connection* c : to) QueueMessage(*c, bytes, reliable);
        }
    }
    if (local) {
        // Local delivery is queued too, so raising an event never runs its listeners inside the
        // caller.
        Enqueue([this, held] { DeliverLocally(held.get()); });
    }
}

void NetworkRuntime::DeliverLocally(NetworkEvent* evnt) {
    ForEachListener([&](RuntimeListener& l) {
        evnt->Descriptor().Dispatch(*evnt, l);
        // Counts one per listener, not one per event.
        ++_stats.EventsDispatched;
    });
}

// Decodes an event, checks it against the policy and, on the host, passes it on. The whole message
// is kept, kind byte included, because the host relays the received bytes instead of encoding the
// event again.
void NetworkRuntime::HandleEvent(Connection& c, std::span<const std::uint8_t> message, bool reliable, bool relayed) {
    BitReader reader(message);
    std::uint32_t kind = 0;
    reader.ReadBits(8, kind);
    // The reliability is taken from the channel the message came in on.
    NetworkEvent* raw = Marvane::EventCodec::Read(
        reader, reliable ? EventReliability::ReliableOrdered : EventReliability::Unreliable, _registeredTypes);
    if (raw == nullptr) return CountMalformedMessage(c, "event");
    auto held = HoldEvent(raw);
    if (reader.BitsRemaining() >= 8) return CountMalformedMessage(c, "event");
    ++_stats.EventsReceived;
    // The source is set from the connection, so the sender cannot claim to be another. On a client
    // that is its link to the host, for relayed events as well.
    raw->SetRaisedBy(c._id);
    bool host = IsServer();
    EventOrigin origin = host      ? EventOrigin::FromClient(c._id)
                         : relayed ? EventOrigin::RelayedByHost(c._id)
                                   : EventOrigin::FromHostPeer(c._id);
    // True means refused. The check comes before both relaying and delivery, so a rejected event
    // reaches neither the host's listeners nor other clients.
    if (_policy.Check(*raw, origin, Now())) {
        ++_stats.EventsRejected;
        return;
    }
    if (raw->IsEntityEvent()) {
        NetworkEntity* entity = Lookup(raw->TargetEntity());
        // The entity may have been destroyed while the event travelled, so this is not counted as
        // an error.
        if (entity == nullptr || entity->_detached) return;
        if (host) {
            // The host passes on a client's entity events only from the entity's owner.
            if (entity->_ownerConnection != c._id) {
                return RejectEntityMessage(c, EntityRejection::EntityEventFromNonOwner, "an entity event");
            }
            RelayEntityEvent(c, *entity, raw->Targets(), message);
            // Relaying comes first and does not depend on whether the host itself is among the
            // targets.
            if (!EntityTargetsInclude(raw->Targets(), false, entity->_hasControl)) return;
        }
        Enqueue([this, held] { DeliverEntityEvent(held.get()); });
        return;
    }

    bool local = !host;
    bool relay = false;
    if (host) {
        // The host's own share is decided here. AllClients is relayed but not delivered on the
        // host; OnlyServer and single-connection events stop here. OnlySelf and unknown sets have
        // no business on the wire and are ignored.
        switch (raw->Targets()) {
        case static_cast<std::uint8_t>(EventTargets::Everyone):
        case static_cast<std::uint8_t>(EventTargets::Others): local = relay = true; break;
        case static_cast<std::uint8_t>(EventTargets::OnlyServer):
        case Marvane::SingleConnectionTargets: local = true; break;
        case static_cast<std::uint8_t>(EventTargets::AllClients): relay = true; break;
        default: return;
        }
    }
    if (relay) {
        std::vector<std::uint8_t> relayedBytes(message.begin(), message.end());
        // The kind fills the first 8 bits, so changing one byte is enough to turn a client's event
        // into a relayed one.
        relayedBytes[0] = static_cast<std::uint8_t>(MessageKind::RelayedEvent);
        for (auto& other : _connections) {
            // The sender is left out, because Send already delivered the event there when its
            // target set includes the sender.
            if (other.get() == &c || other->_state != Connection::State::Connected || other->_id.IsNone()) continue;
            QueueMessage(*other, relayedBytes, reliable);
            ++_stats.EventsRelayed;
        }
    }
    if (local) Enqueue([this, held] { DeliverLocally(held.get()); });
}

// ---- Sessions -------------------------------------------------------------------------------

void NetworkRuntime::CreateSession(const std::string& name, const SessionProperties& properties, int capacity) {
    if (!IsRunning() || !IsServer()) {
        RuntimeLog::Error("Only a running host creates a session");
        return;
    }
    std::optional<std::string> id = Crypto::SecureRandom::UuidText();
    if (!id) {
        FailSessionCreation(name, "no session id: the system's secure random source failed");
        return;
    }
    // The earlier session leaves the directory before its id is replaced. Unpublishing sets
    // _sessionUnpublished, so the flag has to be cleared after it or the new session would never
    // be published.
    UnpublishSession();
    _sessionUnpublished = false;
    SessionInfo info;
    info.Id = std::move(*id);
    info.HostName = name;
    info.Region = _settings.Region;
    if (_settings.ForcedExternalEndpoint) {
        info.HostEndpoint = *_settings.ForcedExternalEndpoint;
    } else if (_transport) {
        // Without a forced external endpoint the transport's own is listed, with a fixed address
        // standing in where the local one is zero.
        info.HostEndpoint = _transport->LocalEndpoint();
        if (info.HostEndpoint.Address == 0) info.HostEndpoint.Address = 0x7F000001u;
    }
    int max = _settings.MaxConnections;
    // A negative capacity asks for the setting's maximum, and a larger one is cut to it. With a
    // maximum of 12, 6 gives 6, 20 gives 12 and -1 gives 12. Single player takes nobody.
    info.ConnectionsMax = _role == PeerRole::SinglePlayer ? 0 : (capacity >= 0 ? std::min(capacity, max) : max);
    info.ConnectionsCurrent = AcceptedCount();
    info.Properties = properties;
    _session = info;
    RuntimeLog::Info("Creating session \"" + name + "\" (" + info.Id + ") at " + info.HostEndpoint.ToString());
    PublishSession(true);
}

// The reported session has a name and a region but no id, since none could be made. A session
// already hosted stays as it is.
void NetworkRuntime::FailSessionCreation(const std::string& name, const std::string& reason) {
    RuntimeLog::Error("Creating session \"" + name + "\" failed: " + reason);
    SessionInfo info;
    info.HostName = name;
    info.Region = _settings.Region;
    RaiseLater([info, reason](RuntimeCallbacks& l) { l.SessionCreationFailed(info, reason); });
}

void NetworkRuntime::UpdateSession(const SessionProperties& properties) {
    if (!IsRunning() || !IsServer() || !_session) {
        RuntimeLog::Error("There is no hosted session to update");
        return;
    }
    _session->Properties = properties;
    PublishSession(true);
}

// Runs at most once per session, and only for a host with a directory. The flag also stops
// PublishSession, so a later change in the player count does not list the session again. The
// completion callback owns the hold, which therefore lasts until the directory lets go of that
// callback.
void NetworkRuntime::UnpublishSession() {
    if (!_session || _role != PeerRole::Host || !_settings.Directory || _sessionUnpublished) return;
    _sessionUnpublished = true;
    auto hold = std::make_shared<Engine::Application::QuitHold>("session unpublish");
    _settings.Directory->Unpublish(_session->Region, _session->Id, [hold] {});
}

// Called with announce for a change the game asked for, and without it to refresh the player
// count. Only an announced call raises callbacks. Without a directory, or in single player,
// success is reported right away.
void NetworkRuntime::PublishSession(bool announce) {
    if (!_session || !IsServer() || !IsRunning() || _sessionUnpublished) return;
    _session->ConnectionsCurrent = AcceptedCount();
    SessionInfo copy = *_session;
    if (_role == PeerRole::SinglePlayer || !_settings.Directory) {
        if (announce) RaiseLater([copy](RuntimeCallbacks& l) { l.SessionCreatedOrUpdated(copy); });
        return;
    }
    auto generation = _generation;
    std::uint64_t expected = *generation;
    _settings.Directory->Publish(copy, [this, generation, expected, copy, announce](bool ok, const std::string& error) {
        // The reply may come after a restart or after the runtime is gone. The counter is owned
        // jointly, so it can be compared before this object is touched.
        if (*generation != expected) return;
        if (ok) {
            if (announce) RaiseLater([copy](RuntimeCallbacks& l) { l.SessionCreatedOrUpdated(copy); });
            return;
        }
        RuntimeLog::Error("Publishing session \"" + copy.HostName + "\" failed: " + error);
        if (announce) {
            // A failed announcement ends the session only if it is still the one that was sent; a
            // newer one with another id stays.
            if (_session && _session->Id == copy.Id) _session.reset();
            RaiseLater([copy, error](RuntimeCallbacks& l) { l.SessionCreationFailed(copy, error); });
        }
    });
}

void NetworkRuntime::RefreshSessionList() {
    if (!IsRunning() || _role != PeerRole::Client || !_settings.Directory) return;
    // Moved ahead before the request, so a slow directory is not asked again on every poll.
    _nextSessionRefresh = Now() + _settings.SessionListRefreshSeconds;
    auto generation = _generation;
    std::uint64_t expected = *generation;
    _settings.Directory->List(
        _settings.Region, [this, generation, expected](bool ok, const std::vector<SessionInfo>& sessions) {
            if (*generation != expected || !ok) return;
            std::vector<SessionInfo> listed;
            for (const SessionInfo& s : sessions) {
                if (s.Source == SessionSource::Directory && s.Properties.IsVisible) listed.push_back(s);
            }
            // Listeners hear only of changes, apart from the first answer, which is raised even
            // when it is empty so that they know the list has arrived. A failed request keeps the
            // old list.
            if (_sessionListKnown && listed == _sessionList) return;
            _sessionListKnown = true;
            _sessionList = listed;
            RaiseLater([listed](RuntimeCallbacks& l) { l.SessionListUpdated(listed); });
        });
}

bool NetworkRuntime::JoinSession(const SessionInfo& session, std::shared_ptr<IProtocolToken> token) {
    return BeginJoin(session.HostEndpoint, session, std::move(token));
}

// Searches the last list the directory gave and takes the first session with that name, so a join
// by name fails until a list has arrived.
bool NetworkRuntime::JoinSession(const std::string& sessionName, std::shared_ptr<IProtocolToken> token) {
    for (const SessionInfo& s : _sessionList) {
        if (s.HostName == sessionName) return JoinSession(s, std::move(token));
    }
    RuntimeLog::Error("No listed session is called \"" + sessionName + "\"");
    return false;
}

// Takes the first listed session that is open and not full, in the order of the list.
bool NetworkRuntime::JoinRandomSession(std::shared_ptr<IProtocolToken> token) {
    for (const SessionInfo& s : _sessionList) {
        if (s.Properties.IsOpen && !s.IsFull()) return JoinSession(s, std::move(token));
    }
    RuntimeLog::Warn("No listed session takes players");
    return false;
}

bool NetworkRuntime::Connect(const Endpoint& endpoint, std::shared_ptr<IProtocolToken> token) {
    return BeginJoin(endpoint, std::nullopt, std::move(token));
}

// Starts the client's one connection. The hello, token included, is built before anything is
// announced, so a token that does not fit fails without callbacks. It waits in _join until the
// transport reports the link up, and HandleTransportEvent sends it.
bool NetworkRuntime::BeginJoin(const Endpoint& endpoint, std::optional<SessionInfo> session,
                               std::shared_ptr<IProtocolToken> token) {
    if (!IsRunning() || _role != PeerRole::Client || !_transport) {
        RuntimeLog::Error("Only a running client joins a host");
        if (session) {
            RaiseLater([s = *session, token](RuntimeCallbacks& l) {
                l.SessionConnectFailed(s, token, SessionConnectFailReason::NotRunning);
            });
        }
        return false;
    }
    if (_join || !_connections.empty()) {
        RuntimeLog::Error("The client is already connected or connecting");
        return false;
    }
    std::vector<std::uint8_t> hello = BuildMessage(MessageKind::Hello, [&](BitWriter& w) {
        w.WriteBits(ProtocolVersion, 16);
        return _tokens.Write(w, token.get());
    });
    if (hello.empty()) {
        RuntimeLog::Error("The connect token cannot be sent; not joining " + endpoint.ToString());
        return false;
    }
    RaiseLater([endpoint, token](RuntimeCallbacks& l) { l.ConnectAttempt(endpoint, token); });
    PeerHandle peer = _transport->Connect(endpoint);
    auto c = std::make_shared<Connection>(*this, peer, endpoint, false);
    c->_connectToken = token;
    // Set before the handle is checked, because FailConnect takes the session for its callbacks
    // from _join.
    _join = PendingJoin{std::move(session), token, std::move(hello)};
    _joinStartedAt = Now();
    if (peer == 0) {
        RuntimeLog::Error("Cannot connect to " + endpoint.ToString() + ": " + _transport->LastError());
        FailConnect(*c, false, RefuseReason::Unknown);
        return false;
    }
    _connections.push_back(c);
    _byPeer[peer] = c;
    RuntimeLog::Info("Connecting to " + endpoint.ToString());
    return true;
}

// ---- Connections ----------------------------------------------------------------------------

std::vector<std::shared_ptr<Connection>> NetworkRuntime::Connections() const {
    std::vector<std::shared_ptr<Connection>> listed;
    for (const auto& c : _connections) {
        if (!c->_id.IsNone() &&
            (c->_state == Connection::State::Connected || c->_state == Connection::State::Closing)) {
            listed.push_back(c);
        }
    }
    return listed;
}

// Also finds a closing connection, which is why Send tests IsConnected on the result before
// queuing to it.
Connection* NetworkRuntime::FindConnection(ConnectionId id) const {
    if (id.IsNone()) return nullptr;
    for (const auto& c : _connections) {
        if (c->_id == id && (c->_state == Connection::State::Connected || c->_state == Connection::State::Closing)) {
            return c.get();
        }
    }
    return nullptr;
}

// Null on a host, in single player, and on a client that the host has not accepted yet.
Connection* NetworkRuntime::ServerConnection() const {
    if (_role != PeerRole::Client) return nullptr;
    for (const auto& c : _connections) {
        if (!c->_id.IsNone() &&
            (c->_state == Connection::State::Connected || c->_state == Connection::State::Closing)) {
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace Net
