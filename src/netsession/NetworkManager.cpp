/*
 * Runs the process's network session: it starts the runtime as server, client or single player,
 * owns the server, client and gameplay session objects that go with that role, and turns the
 * runtime's callbacks into events, log lines and disconnects. Init captures the runtime settings
 * that StartRuntime later copies, so it has to come before a role start. The rest is the
 * scene-load handshake. The host asks a connection once to load the gameplay scene; the client
 * loads it, reports it to its runtime and posts a response; the host counts the responses and sets
 * up the player registry when enough are in. The cached scene service can be freed before this
 * object, so it is reached through Scenes().
 */
#include "netsession/NetworkManager.h"

#include <chrono>
#include <ctime>
#include <string>

#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "netschema/MatchSchema.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/DisconnectManager.h"
#include "netsession/MatchServerFigures.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/HostWireLimits.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Connection.h"
#include "platform/net/EventTargets.h"
#include "platform/net/HttpSessionDirectory.h"
#include "platform/net/ImpairedTransport.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/SessionProperties.h"
#include "platform/net/Transports.h"
#include "platform/ui/ImmediateGui.h"

namespace Marvane {

namespace {

// Wall-clock time for the log lines, for example 09:05:07. localtime_r fills the caller's own
// struct, so no static buffer is shared with other threads.
std::string LocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Both arguments are needed; either one alone counts as not headless.
bool IsHeadless() { return CommandLine::HasArg("-batchmode") && CommandLine::HasArg("-nographics"); }

// Gives an empty string for a null connection or one without an id, so log lines can use it
// unchecked.
std::string IdText(const Net::Connection* connection) {
    return connection && connection->Id() ? std::to_string(connection->Id().Number) : std::string();
}

}  // namespace

NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

// Claims the instance only when there is none yet; a duplicate is dealt with in Init. The GUI
// callback captures this, so it is registered with this as owner and OnDestroy can take it off
// again.
void NetworkManager::Awake() {
    if (!_instance) _instance = this;
    Engine::UI::ImmediateGui::OnGui().Subscribe([this] { DrawGui(); }, this);
}

// Drops the cached scene service and looks it up afresh.
void NetworkManager::Start() {
    _sceneManager = nullptr;
    Scenes();
}

void NetworkManager::OnDestroy() {
    Engine::UI::ImmediateGui::OnGui().UnsubscribeOwner(this);
    Dispose();
}

void NetworkManager::Init() {
    // Awake may already have registered this same object, which is fine. A real duplicate destroys
    // its own game object and returns before it touches the mode or the settings.
    if (_instance && _instance.Get() != this) {
        Engine::Debug::LogError("NetworkManager: an instance already exists; destroying this one");
        Engine::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    // Without -server and both headless arguments the mode stays as it was.
    if (CommandLine::HasArg("-server") && IsHeadless()) _modeId = MultiplayerModeId::BackendMatchmakingServer;
    // The game loads every scene itself and tells the runtime; the runtime never loads one.
    _runtimeSettings = Runtime().Settings();
    Engine::GameObject::DontDestroyOnLoad(gameObject());
}

// The session objects go too: they follow services that the registry disposes after this one.
void NetworkManager::Dispose() {
    // The registry may have freed the scene service already: its events went with it.
    if (_sceneManager && !_sceneManagerAlive.expired()) {
        // Both callbacks capture this, so leaving them subscribed would let a later scene change
        // call into a destroyed manager.
        _sceneManager->OnSceneChangeComplete.Unsubscribe(_gameplaySceneLoadedToken);
        _sceneManager->OnSceneActivated.Unsubscribe(_sceneActivatedToken);
    }
    _gameplaySceneLoadedToken = _sceneActivatedToken = 0;
    _sceneManager = nullptr;
    _sceneManagerAlive.reset();
    // Raised before the session objects are disposed, so listeners can still reach them.
    OnManagerDestroy.Raise();
    DisposeSessionObjects();
    // A duplicate on its way out must not clear the registration of the instance that stays.
    if (_instance.Get() == this) _instance.Reset();
}

// False when there is no instance, and also once FinishGameSession has set the mode to Unknown.
bool NetworkManager::IsMatchmakingServer() {
    NetworkManager* instance = _instance.Get();
    return instance != nullptr && instance->_modeId == MultiplayerModeId::BackendMatchmakingServer;
}

// The runtime given to UseRuntime, or else the process's main one.
Net::NetworkRuntime& NetworkManager::Runtime() const { return _runtime ? *_runtime : Net::NetworkRuntime::Main(); }

// The pointer is not owned and has to outlive its use here. Null goes back to the main runtime
// without binding a listener.
void NetworkManager::UseRuntime(Net::NetworkRuntime* runtime) {
    _runtime = runtime;
    if (runtime) runtime->BindListener(*this);
}

// The weak token tells whether the cached service still exists; once it has expired the pointer is
// dropped unread and the service is looked up again. The result can be null, so callers check it.
SceneManager* NetworkManager::Scenes() {
    if (_sceneManager && _sceneManagerAlive.expired()) _sceneManager = nullptr;
    if (!_sceneManager) {
        _sceneManager = OptionalService<SceneManager>();
        _sceneManagerAlive = _sceneManager ? _sceneManager->AliveToken() : std::weak_ptr<int>();
    }
    return _sceneManager;
}

// ---- What the runtime reports ---------------------------------------------------------------------

bool NetworkManager::IsRunning() const { return Runtime().IsRunning(); }
bool NetworkManager::IsServer() const { return Runtime().IsRunning() && Runtime().IsServer(); }
bool NetworkManager::IsClient() const { return Runtime().IsRunning() && Runtime().IsClient(); }
bool NetworkManager::IsSinglePlayer() const { return Runtime().IsSinglePlayer(); }

// Does nothing when the runtime is idle, so the role starts can call it unconditionally.
void NetworkManager::Shutdown() {
    if (Runtime().IsRunning()) Runtime().Shutdown();
}

// ---- Role starts ----------------------------------------------------------------------------------

void NetworkManager::DisposeSessionObjects() {
    // All three are disposed before any is freed, so one that reaches for another during its
    // Dispose still finds the object there.
    if (_server) _server->Dispose();
    if (_client) _client->Dispose();
    if (_gameplay) _gameplay->Dispose();
    _server.reset();
    _client.reset();
    _gameplay.reset();
    // Connection numbers from the old session must not count as already asked in the next one.
    _sceneRequested.clear();
}

// With startRuntime false only the session objects are renewed; the runtime and the scene
// subscription are left alone.
void NetworkManager::StartAsServer(bool startRuntime) {
    Engine::Debug::Log("NetworkManager: StartAsServer at " + LocalTime() + " (startRuntime = " +
                       (startRuntime ? "true" : "false") + ")");
    DisposeSessionObjects();
    _server = NewServer();
    _client = std::make_unique<ClientNetworkManager>(*this);
    _gameplay = std::make_unique<NetworkGameplayManager>(*this);
    if (!startRuntime) return;
    Shutdown();
    if (SceneManager* scenes = Scenes()) {
        // A second start replaces the subscription, or GameplaySceneLoaded would run twice for one
        // scene change.
        if (_gameplaySceneLoadedToken) scenes->OnSceneChangeComplete.Unsubscribe(_gameplaySceneLoadedToken);
        _gameplaySceneLoadedToken = scenes->OnSceneChangeComplete.Subscribe([this] { GameplaySceneLoaded(); }, this);
    }
    StartRuntime("server");
}

// Unlike the other two roles, the session objects are made after the runtime starts. A callback
// raised during the start itself therefore finds _client null, which Disconnected allows for.
void NetworkManager::StartAsClient() {
    DisposeSessionObjects();
    Shutdown();
    StartRuntime("client");
    _client = std::make_unique<ClientNetworkManager>(*this);
    _gameplay = std::make_unique<NetworkGameplayManager>(*this);
    // Makes the first scene request of this session load the scene, even if its name equals the
    // last session's.
    _loadedGameplay = false;
}

void NetworkManager::StartSinglePlayer() {
    DisposeSessionObjects();
    _server = NewServer();
    _client = std::make_unique<ClientNetworkManager>(*this);
    _gameplay = std::make_unique<NetworkGameplayManager>(*this);
    Shutdown();
    StartRuntime("single player");
}

std::unique_ptr<ServerNetworkManager> NetworkManager::NewServer() { return std::make_unique<ServerNetworkManager>(this); }

// Any role other than "server" or "client" starts single player. The changes are made on a copy of
// the settings, so neither the directory nor the impairment wrapper piles up in _runtimeSettings
// from one start to the next.
void NetworkManager::StartRuntime(const char* role) {
    const std::string which(role);
    // Hosts and clients of the process's own runtime meet through the game backend's session
    // directory unless one was set; only the match server publishes, so only it sends the credential.
    Net::RuntimeSettings settings = _runtimeSettings;
    // The match's schema registers itself with the runtime at every start.
    settings.Schema = &MatchSchema();
    if (!_runtime && !settings.Directory && which != "single player") {
        const AppConfig& config = AppConfig::Current();
        settings.Directory = std::make_shared<Net::HttpSessionDirectory>(
            config.GameBackendUri, IsMatchmakingServer() ? config.ServerCredential : std::string(),
            IsMatchmakingServer() ? config.HostingAgentToken : std::string());
    }
    // A test run's bad network sits under the transport, for every datagram it carries.
    const Net::NetworkImpairment& impairment = AppConfig::Current().TestOnlyNetworkImpairment;
    if (which != "single player" && impairment.Active()) {
        Engine::Debug::LogWarning("NetworkManager: test network impairment on: " + impairment.Describe());
        // The factory is copied out before it is replaced; the new one calls the old one and would
        // otherwise call itself. An empty factory falls back to the UDP transport.
        auto inner = settings.TransportFactory;
        settings.TransportFactory = [inner, impairment]() -> std::unique_ptr<Net::ITransport> {
            return std::make_unique<Net::ImpairedTransport>(inner ? inner() : Net::MakeUdpTransport(), impairment,
                                                            [] { return Engine::Time::RealtimeSinceStartup(); });
        };
    }
    if (which == "server") {
        Runtime().StartHost(settings);
    } else if (which == "client") {
        Runtime().StartClient(settings);
    } else {
        Runtime().StartSinglePlayer(settings);
    }
}

// Resets the per-session state and keeps the ended mode in _lastModeId. The figures come first
// because they need both _server and the mode, which are cleared below. The runtime itself is not
// shut down here.
void NetworkManager::FinishGameSession() {
    // The match server's figures of the round, before its session objects go.
    if (_server && _modeId == MultiplayerModeId::BackendMatchmakingServer)
        MatchServerFigures::Of(*_server).Log(*_server, false);
    _lastModeId = _modeId;
    _modeId = MultiplayerModeId::Unknown;
    DisposeSessionObjects();
    _lastSessionId.reset();
    _disconnectByErrorStarted = false;
    _loadedGameplay = false;
}

void NetworkManager::GameplaySceneLoaded() {
    // One-shot: the first completed scene change after StartAsServer removes the subscription.
    if (SceneManager* scenes = Scenes()) scenes->OnSceneChangeComplete.Unsubscribe(_gameplaySceneLoadedToken);
    _gameplaySceneLoadedToken = 0;
    // Clients get the host's entities once the scene they report is the one the host reported:
    // the session's gameplay scene, the name every client is asked to load.
    if (IsServer() && !IsSinglePlayer() && _server) Runtime().SceneLoaded(ToString(_server->GameplayScene));
    if (!IsHeadless()) return;
    Engine::Debug::Log("NetworkManager: gameplay scene loaded on the match server");
    OnSceneLoadLocalDone.Raise();
}

// Does nothing when no disconnect service is registered.
void NetworkManager::StartDisconnect() {
    if (auto* disconnect = OptionalService<DisconnectManager>()) disconnect->Disconnect();
}

// ---- Runtime callbacks ----------------------------------------------------------------------------

void NetworkManager::StartBegin() {
    Net::TokenRegistry& tokens = Runtime().Tokens();
    tokens.Register<Net::SessionProperties>("SessionProperties");
    MatchSessionProperties::RegisterTokens(tokens);
}

void NetworkManager::StartDone() {
    // The limits are in place before OnStartDone tells the listeners that the runtime is up.
    if (Runtime().IsServer()) RegisterHostWireLimits(Runtime());
    OnStartDone.Raise();
}

void NetworkManager::StartFailed(Net::StartFailReason reason) {
    Engine::Debug::LogError(std::string("NetworkManager: the match runtime failed to start: ") +
                            Net::StartFailReasonName(reason));
    StartDisconnect();
}

void NetworkManager::ShutdownBegin(Net::ShutdownCompletion&, Net::DisconnectReason reason) {
    // Only an error shutdown leads to a disconnect. The flag is set before StartDisconnect, so a
    // shutdown reported again from within it starts no second one; FinishGameSession clears it.
    if (reason == Net::DisconnectReason::Error && !_disconnectByErrorStarted) {
        _disconnectByErrorStarted = true;
        StartDisconnect();
    }
}

void NetworkManager::SceneLoadLocalBegin(const std::string&) {
    Engine::Debug::Log("SceneLoadLocalBegin");
    OnSceneLoadLocalBegin.Raise();
}

void NetworkManager::SceneLoadLocalDone(const std::string&) {
    Engine::Debug::Log("SceneLoadLocalDone");
    OnSceneLoadLocalDone.Raise();
}

// A client reports its scene at connecting and again once it has the gameplay scene; asking at
// every report would make it load again and report again without end, so each connection is
// asked once.
void NetworkManager::SceneLoadRemoteDone(Net::Connection& connection) {
    if (!IsServer()) return;
    // insert reports false for a number already in the set: connection 7's first report adds 7 and
    // goes on, its second returns here.
    if (!_sceneRequested.insert(connection.Id().Number).second) return;
    Engine::Debug::Log("NetworkManager: remote scene load done for connection " + IdText(&connection) + " at " +
                       LocalTime());
    const std::string scene = _server ? ToString(_server->GameplayScene) : std::string();
    // Post takes no runtime argument, so this manager's runtime is made the current one first.
    Runtime().MakeCurrent();
    LoadSceneRequest::Post(connection.Id(), std::string_view(scene), true);
    OnSceneLoadRemoteDone.Raise();
}

void NetworkManager::Connected(Net::Connection& connection) {
    OnConnected.Raise(connection);
    // A client reports the scene it is in as soon as it connects, with an empty name if there is
    // no scene service.
    if (IsClient()) {
        SceneManager* scenes = Scenes();
        Runtime().SceneLoaded(scenes ? ToString(scenes->CurrentSceneName()) : std::string());
    }
}

void NetworkManager::ConnectFailed(const Net::Endpoint& endpoint, const TokenRef&) {
    Engine::Debug::LogError("NetworkManager: the connection to " + endpoint.ToString() + " failed");
    StartDisconnect();
}

void NetworkManager::Disconnected(Net::Connection& connection) {
    // Worked out before OnDisconnected is raised, since a handler may dispose _client. A
    // connection without an id never counts as this peer's own.
    const bool own = _client && connection.Id() && connection.Id().Number == static_cast<std::uint32_t>(_client->ConnectionId());
    Engine::Debug::LogError("-- Disconnected: " + IdText(&connection) + ". My ConnectionId = " +
                            (_client ? std::to_string(_client->ConnectionId()) : std::string()));
    // Lets a later connection with the same number be asked for the scene again.
    _sceneRequested.erase(connection.Id().Number);
    OnDisconnected.Raise(connection);
    // The loss of some other connection ends here; only losing its own makes this peer disconnect.
    if (!own) return;
    Engine::Debug::Log(std::string("Disconnect reason: ") + Net::DisconnectReasonName(connection.LossReason()));
    // The cast gives null when there is no token or it is of another type; _disconnectToken then
    // keeps its value.
    if (auto token = std::dynamic_pointer_cast<DisconnectProtocolToken>(connection.DisconnectToken())) {
        _disconnectToken = token;
        Engine::Debug::Log(std::string("Token Reason: ") + DisconnectReasonName(token->GetDisconnectReason()));
    }
    StartDisconnect();
}

void NetworkManager::EntityReceived(Net::NetworkEntity& entity) { OnEntityReceived.Raise(entity); }

void NetworkManager::SessionListUpdated(const std::vector<Net::SessionInfo>&) { OnSessionListUpdated.Raise(); }

void NetworkManager::SessionConnected(const Net::SessionInfo& session, const TokenRef&) {
    _lastSessionId = session.Id;
    Engine::Debug::Log("NetworkManager: connected to session " + session.Id);
}

void NetworkManager::SessionConnectFailed(const Net::SessionInfo& session, const TokenRef&,
                                          Net::SessionConnectFailReason reason) {
    Engine::Debug::LogError("NetworkManager: joining session " + session.HostName + " failed: " +
                            Net::SessionConnectFailReasonName(reason));
    StartDisconnect();
}

// ---- Scene-load handshake, client side ------------------------------------------------------------

void NetworkManager::OnEvent(const LoadSceneRequest& evnt) {
    if (!IsClient() || !evnt.Load()) return;
    Engine::Debug::Log("NetworkManager: the host asks to load " + evnt.SceneName());
    SceneManager* scenes = Scenes();
    // Asked again for the scene already on screen: answer again, never load it twice.
    if (scenes && _loadedGameplay && scenes->LoadedScene() == SceneType::Gameplay &&
        _requestedScene == evnt.SceneName()) {
        // _loadedGameplay is set only once an answer has been given, so a repeated request that
        // arrives while the scene is still loading does not take this path.
        AnswerSceneRequest();
        return;
    }
    // Stored before loading because AnswerSceneRequest reports this name after the scene is
    // activated.
    _requestedScene = evnt.SceneName();
    _loadedGameplay = false;
    if (!scenes) {
        Engine::Debug::LogError("NetworkManager: no scene service to load " + _requestedScene);
        return;
    }
    if (_sceneActivatedToken) scenes->OnSceneActivated.Unsubscribe(_sceneActivatedToken);
    // Subscribed before LoadScene, so an activation raised during that call is not missed.
    _sceneActivatedToken = scenes->OnSceneActivated.Subscribe([this] { OnRequestedSceneActivated(); }, this);
    scenes->LoadScene(_requestedScene);
}

void NetworkManager::OnRequestedSceneActivated() {
    SceneManager* scenes = Scenes();
    if (!scenes) return;
    Engine::Debug::Log(std::string("NetworkManager: scene activated: ") +
                       std::string(Enumerators::EnumName(scenes->LoadedScene())));
    // Another scene activated on the way leaves the subscription in place, to wait for the
    // gameplay scene.
    if (scenes->LoadedScene() != SceneType::Gameplay) return;
    scenes->OnSceneActivated.Unsubscribe(_sceneActivatedToken);
    _sceneActivatedToken = 0;
    AnswerSceneRequest();
}

void NetworkManager::AnswerSceneRequest() {
    // The host's runtime sends its entities once this peer reports the host's own scene.
    Runtime().SceneLoaded(_requestedScene);
    _loadedGameplay = true;
    // The runtime may have stopped while the scene was loading; a response has nowhere to go then.
    if (!IsClient()) {
        Engine::Debug::LogError("NetworkManager: the runtime has stopped; the scene load response cannot be sent");
        return;
    }
    Runtime().MakeCurrent();
    LoadSceneResponse::Post(EventTargets::OnlyServer, std::string_view(_requestedScene), true);
}

// ---- Scene-load handshake, host side --------------------------------------------------------------

void NetworkManager::OnEvent(const LoadSceneResponse& evnt) {
    if (!IsServer()) return;
    Engine::Debug::Log("NetworkManager: connection " + std::to_string(evnt.RaisedBy().Number) + " loaded scene " +
                       evnt.SceneName() + " at " + LocalTime());
    if (!_server) return;
    ClientConnection* client = _server->FindClientConnection(Runtime().FindConnection(evnt.RaisedBy()));
    if (!client) {
        Engine::Debug::LogError("Client that loaded the scene not found!");
        return;
    }
    // A flag per client rather than a running counter, so a client that answers twice is still
    // counted once.
    client->loadedScene = true;
    int loaded = 0;
    for (const ClientConnection& listed : _server->Connections) loaded += listed.loadedScene ? 1 : 0;
    Engine::Debug::Log(std::to_string(loaded) + "/" + std::to_string(_server->PlayersAwaiting) +
                       " clients loaded scene");
    // With two players awaited, the first response gives 1/2 and waits, the second gives 2/2 and
    // sets up the registry. A further response while the count still suffices calls it again.
    if (loaded >= _server->PlayersAwaiting) _server->InitPlayersRegistry();
}

}  // namespace Marvane
