#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/IService.h"
#include "match/GameplayMode.h"
#include "netschema/GlobalEventListener.h"
#include "netsession/MultiplayerModeId.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/net/RuntimeSettings.h"

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

class ClientNetworkManager;
class DisconnectProtocolToken;
class NetworkGameplayManager;
class SceneManager;
class ServerNetworkManager;

// The match-networking service, a component of the core scene kept across scene loads and the
// one global listener of the match runtime that lives for the whole process. It holds the
// process's network mode, starts the runtime in one of its three roles with fresh session objects
// (host, client and in-match parts), re-publishes the runtime's callbacks as its own events and
// runs the scene-load handshake by which the host makes every client load its gameplay scene.
class NetworkManager : public GlobalEventListener, public IService {
public:
    // The game mode of the dedicated match server.
    static constexpr Enumerators::GameplayMode SERVER_MODE = Enumerators::GameplayMode::Immortal;

    NetworkManager();
    ~NetworkManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // A second instance logs an error and destroys itself. The first takes the dedicated match
    // server mode when the process is headless ("-batchmode", "-nographics") and has "-server",
    // and is kept across scene loads.
    void Init() override;
    void Dispose() override;
    bool WantsUpdate() const override { return false; }

    // The live instance, or none.
    static NetworkManager* Instance() { return _instance.Get(); }
    // This process is the headless dedicated match server.
    static bool IsMatchmakingServer();

    MultiplayerModeId ModeId() const { return _modeId; }
    // Set by the matchmaking wait screen (BackendMatchmakingClient while it is open, Unknown after).
    void SetModeId(MultiplayerModeId mode) { _modeId = mode; }
    // The mode the last FinishGameSession ended.
    MultiplayerModeId LastModeId() const { return _lastModeId; }
    // GUID text of the last session the runtime connected to; none when none.
    const std::optional<std::string>& LastSessionId() const { return _lastSessionId; }
    // The disconnect token of the last loss of the own connection; kept across sessions.
    const std::shared_ptr<DisconnectProtocolToken>& DisconnectToken() const { return _disconnectToken; }
    // The client has loaded, activated and answered the gameplay scene the host asked for.
    bool LoadedGameplay() const { return _loadedGameplay; }

    // The settings every start passes (region, directory, transport); a copy taken at Init.
    Net::RuntimeSettings& RuntimeSettings() { return _runtimeSettings; }
    // The runtime this service drives: the process's own unless a test gave another.
    Net::NetworkRuntime& Runtime() const;
    // Ties the service to one runtime of a test with several peers in one process.
    void UseRuntime(Net::NetworkRuntime* runtime);

    // ---- Events ---------------------------------------------------------------------------------
    Engine::Event<> OnStartDone;
    Engine::Event<> OnSceneLoadLocalBegin;
    Engine::Event<> OnSceneLoadLocalDone;
    // After the host has asked a client to load its gameplay scene.
    Engine::Event<> OnSceneLoadRemoteDone;
    Engine::Event<Net::Connection&> OnConnected;
    Engine::Event<Net::Connection&> OnDisconnected;
    Engine::Event<> OnManagerDestroy;
    Engine::Event<> OnSessionListUpdated;
    Engine::Event<> OnGuiDraw;
    // One immediate-mode interface pass of the service's object: raises OnGuiDraw.
    void DrawGui() { OnGuiDraw.Raise(); }
    Engine::Event<Net::NetworkEntity&> OnEntityReceived;
    // A client's ClientReadyEvent arrived: its connection, none when unknown here.
    Engine::Event<Net::Connection*> OnClientReady;
    Engine::Event<const DamageEvent&> OnDamageEvent;
    Engine::Event<const KillEvent&> OnKillEvent;
    Engine::Event<const CollisionEvent&> OnCollisionEvent;
    Engine::Event<const BuffEvent&> OnBuffEvent;
    Engine::Event<const CalendarEventObjectCreated&> OnCalendarEventObjectCreated;
    Engine::Event<const CalendarEventObjectCollected&> OnCalendarEventObjectCollected;

    // ---- What the runtime reports ----------------------------------------------------------------
    // A runtime is running (server, client or single player).
    virtual bool IsRunning() const;
    // This peer hosts the match (the dedicated server, and single player too).
    virtual bool IsServer() const;
    // This peer is a client of a running runtime.
    virtual bool IsClient() const;
    // The running session is a single-player one.
    virtual bool IsSinglePlayer() const;
    // Stops a running runtime at once; nothing when none runs.
    virtual void Shutdown();

    // ---- Role starts ------------------------------------------------------------------------------
    // New server, client and in-match parts; with `startRuntime` the runtime (re)starts as host.
    void StartAsServer(bool startRuntime);
    // New client and in-match parts (no server part), the runtime restarted as client; clears
    // LoadedGameplay.
    void StartAsClient();
    // New server, client and in-match parts, the runtime restarted for one player.
    void StartSinglePlayer();
    // The end of a round's bookkeeping: the mode becomes LastModeId, the session objects go, the
    // last session id, the error flag and LoadedGameplay are cleared. The runtime keeps running.
    void FinishGameSession();

    // The host's part; none before a server or single-player start.
    ServerNetworkManager* Server() const { return _server.get(); }
    ClientNetworkManager* Client() const { return _client.get(); }
    NetworkGameplayManager* Gameplay() const { return _gameplay.get(); }

    // ---- Runtime callbacks ------------------------------------------------------------------------
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void StartBegin() override;
    void StartDone() override;
    void StartFailed(Net::StartFailReason reason) override;
    void ShutdownBegin(Net::ShutdownCompletion& completion, Net::DisconnectReason reason) override;
    void SceneLoadLocalBegin(const std::string& scene) override;
    void SceneLoadLocalDone(const std::string& scene) override;
    void SceneLoadRemoteDone(Net::Connection& connection) override;
    void Connected(Net::Connection& connection) override;
    void ConnectFailed(const Net::Endpoint& endpoint, const TokenRef& token) override;
    void Disconnected(Net::Connection& connection) override;
    void EntityReceived(Net::NetworkEntity& entity) override;
    void SessionListUpdated(const std::vector<Net::SessionInfo>& sessions) override;
    void SessionConnected(const Net::SessionInfo& session, const TokenRef& token) override;
    void SessionConnectFailed(const Net::SessionInfo& session, const TokenRef& token,
                              Net::SessionConnectFailReason reason) override;
    void OnEvent(const LoadSceneRequest& evnt) override;
    void OnEvent(const LoadSceneResponse& evnt) override;

protected:
    // Starts the runtime in the role ("server", "client", "single player") with the settings.
    virtual void StartRuntime(const char* role);
    // The host session object of a server or single-player start.
    virtual std::unique_ptr<ServerNetworkManager> NewServer();

private:
    void DisposeSessionObjects();
    void GameplaySceneLoaded();
    void OnRequestedSceneActivated();
    // Reports the scene on screen to the runtime and answers the host's request.
    void AnswerSceneRequest();
    void StartDisconnect();
    SceneManager* Scenes();

    MultiplayerModeId _modeId = MultiplayerModeId::Unknown;
    MultiplayerModeId _lastModeId = MultiplayerModeId::Unknown;
    std::optional<std::string> _lastSessionId;
    std::shared_ptr<DisconnectProtocolToken> _disconnectToken;
    bool _loadedGameplay = false;
    bool _disconnectByErrorStarted = false;
    Net::RuntimeSettings _runtimeSettings;
    Net::NetworkRuntime* _runtime = nullptr;

    std::unique_ptr<ServerNetworkManager> _server;
    std::unique_ptr<ClientNetworkManager> _client;
    std::unique_ptr<NetworkGameplayManager> _gameplay;

    SceneManager* _sceneManager = nullptr;
    std::weak_ptr<int> _sceneManagerAlive;
    Engine::EventToken _gameplaySceneLoadedToken = 0;
    Engine::EventToken _sceneActivatedToken = 0;
    // The gameplay scene the host asked this client for.
    std::string _requestedScene;
    // Host: connections already sent the scene request (one request each).
    std::set<std::uint32_t> _sceneRequested;
    static inline Engine::Ref<NetworkManager> _instance;
};

}  // namespace Marvane
