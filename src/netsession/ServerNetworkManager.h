#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/SceneLoadingSettings.h"
#include "netsession/PlayerLoadout.h"
#include "platform/net/NetworkId.h"
#include "netsession/DisconnectReason.h"
#include "platform/engine/Event.h"
#include "platform/net/SessionProperties.h"
#include "platform/tween/Tween.h"

namespace Net {
class Connection;
class NetworkRuntime;
struct ClientEntityRequest;
}  // namespace Net

namespace Marvane {

class ClientProtocolToken;
class GameplayManager;
class MatchPlayerBehaviour;
class NetworkManager;
class SceneManager;
class ServerOptimizer;

// What the backend's server interface answered about a connecting player's session ticket.
struct TicketCheckResult {
    enum class Outcome {
        Verified,  // the ticket is live; `playerId` and `continentCode` say whose it is
        Refused,   // the backend does not know the ticket (made up, expired, another title's)
        Failed,    // no usable answer (transport or server error): ask again later
    };
    Outcome outcome = Outcome::Failed;
    std::string playerId;
    int continentCode = 0;
    // With a verified ticket, what the backend's record says the player owns; none when the
    // check did not read it (then the connect token's kart, skin, suit and perks go unjudged).
    std::optional<PlayerLoadout> loadout;
};

// One client connection the host has seen; created on connect, removed on disconnect (or at
// once when the host turns the connection away before it gets a seat).
struct ClientConnection {
    // Whether the backend has vouched for the player behind the connection.
    enum class Verification {
        Unchecked,  // an in-app debug host's remote player: never checked, never trusted
        Pending,    // the ticket check is asked (and re-asked while it fails)
        Verified,   // the ticket is the named player's; `verifiedId` and `continentCode` hold
    };

    std::shared_ptr<Net::Connection> connection;
    // The client reported ClientReadyEvent before the round started.
    bool isReady = false;
    // The client answered the gameplay scene request.
    bool loadedScene = false;

    Verification verification = Verification::Unchecked;
    std::string verifiedId;
    int continentCode = 0;
};

// A player whose connection was lost during the round, as the disconnect handling reads it.
struct LeftPlayerInfo {
    std::string name;
    std::string kart;
    bool out = false;  // defeated, or no lives left
    int deathCount = 0;
};

// The host's half of a match session (the dedicated match server and an in-app host alike):
// creates the session, follows every client through the load gate (at most `matchStartLimit`
// seconds after the host's own scene load) and the ready gate (at most 2 s more), has the 20
// player entities created, assigns them and starts the match on every peer 2 s later. On the
// dedicated server every connecting player's session ticket is checked with the backend before
// the player is trusted with a seat, a record or a backend call.
//
// Collaborators outside the session (backend, hosting agent, the gameplay scene's registry, the
// scene service) are reached through the protected hooks, so the gates can be driven on the
// simulated network with the hooks replaced.
class ServerNetworkManager {
public:
    // Clients a session holds: the dedicated server seats 20 (connections 2..21); an in-app host
    // keeps the last entity for its own player, so 19 (connections 2..20).
    static constexpr int DedicatedServerCapacity = 20;
    static constexpr int InAppHostCapacity = 19;
    static constexpr int FirstClientConnection = 2;
    // Seconds between two asks of a ticket check that got no usable answer.
    static constexpr float TicketCheckRetryInterval = 2.0f;
    // int32 maximum: nobody knows how many clients to wait for.
    static constexpr int UnknownPlayersAwaiting = 2147483647;

    // Subscribes to the network service's events when one is given (no subscriptions without).
    explicit ServerNetworkManager(NetworkManager* network = nullptr);
    virtual ~ServerNetworkManager();
    ServerNetworkManager(const ServerNetworkManager&) = delete;
    ServerNetworkManager& operator=(const ServerNetworkManager&) = delete;

    // Removes the subscriptions; the pending start step is left alone.
    void Dispose();

    // ---- Session --------------------------------------------------------------------------------
    // The runtime has started: the host's check of the clients' new entities is installed, and
    // outside the headless server the session is created at once.
    void OnStartDone();
    // From now on the runtime asks CheckClientEntity about every client's new entity, with a
    // fresh guard of the clients' karts.
    static void InstallClientEntityCheck(Net::NetworkRuntime& runtime);
    // A client's new kart needs its own seat's attach token (player id = connection id - 2), a
    // kart that is in the game and a skin of that kart, and no other live kart of that client
    // unless a switch window of it is open. Other entities pass.
    static bool CheckClientEntity(Net::NetworkRuntime& runtime, const Net::ClientEntityRequest& request);
    static bool CheckClientProjectile(Net::NetworkRuntime& runtime, const Net::ClientEntityRequest& request);
    // Refreshes the title data first (except in single player), then creates the session.
    void CreateSession();
    void CreateSessionInternal();

    // ---- Connections ----------------------------------------------------------------------------
    void OnConnected(Net::Connection& connection);
    // Runs first among the network service's disconnect handlers.
    void OnDisconnected(Net::Connection* connection);
    // The host's ping watchdog of a match player: drops the controlling connection (if any) with
    // HighPing, lets `leave` mark the player left, then handles the loss at once.
    void DisconnectByHighPing(Net::Connection* controller, const std::function<void()>& leave);
    // The connect token control assignment may give the connection's player entity: the client's
    // token with the backend id and continent of the ticket check when verified, with no ticket
    // and no backend id while unverified; none for a connection that gets no seat.
    std::shared_ptr<ClientProtocolToken> SeatToken(const Net::Connection& connection) const;

    // ---- Gates ----------------------------------------------------------------------------------
    void OnSceneLoadLocalDone();
    void TryStartMatch();
    void InitPlayersRegistry();
    void OnClientReady(Net::Connection* connection);
    void CheckAllPlayersReady();
    void CheckAndStartMatch();
    void DisconnectNotReadyPlayers();
    void DisconnectLatePlayer(Net::Connection& connection);
    void SendStartMatchEvent();
    void OnManagerDestroy();

    // The listed entry of that connection, or none.
    ClientConnection* FindClientConnection(const Net::Connection* connection);
    int ConnectionsCount() const { return static_cast<int>(Connections.size()); }
    // Registry steps that have run on this object (0 or 1).
    int PlayersRegistryInits() const { return _playersRegistryInits; }
    bool RegistryInitialized() const { return _registryInitialized; }
    bool Started() const { return _started; }
    // A start step (limit wait, registry step, start step or MatchStarted) is scheduled.
    bool HasPendingStep() const { return _matchStartSequence != nullptr; }

    // In order of connection.
    std::vector<ClientConnection> Connections;
    Net::SessionProperties RoomProperties;
    SceneName GameplayScene = SceneName::BiomeDesert;
    int PlayersAwaiting = UnknownPlayersAwaiting;
    bool IsSceneLoadingDone = false;

protected:
    // ---- Hooks: what the session asks of the rest of the game ------------------------------
    // The runtime the session runs on.
    virtual Net::NetworkRuntime& Runtime();
    // This process is the dedicated match server.
    virtual bool IsDedicatedServer() const;
    virtual bool IsHeadless() const;
    // The hosting agent's "sessionId" (the dedicated server); none without an agent configuration.
    virtual std::optional<std::string> AgentSessionId() const;
    // The backend ids the hosting agent matched into this session (the only ones the dedicated
    // server seats); none when the agent gives no list.
    virtual std::optional<std::vector<std::string>> AgentInitialPlayers() const;
    // Asks the backend's server interface about a ticket; `done` runs once, on the main thread.
    virtual void CheckTicket(const std::string& ticket, const std::string& playerId,
                             std::function<void(const TicketCheckResult&)> done);
    // Tells the backend the player left the match.
    virtual void ReportPlayerDisconnected(const std::string& backendId);
    virtual void RefreshTitleData(std::function<void()> done);
    virtual SceneName ChooseGameplayScene();
    virtual void LoadGameplayScene(SceneName scene);
    virtual bool SceneIsLoading() const;
    // The bot roster the kart manager holds (empty for none), and a new one.
    virtual std::string ExpectedBots() const;
    virtual void SetExpectedBots(const std::string& roster);
    // Single player: a fresh roster drawn for this match.
    virtual void DrawFreshRoster();
    // The gameplay scene's players registry: create the 20 entities; give them to the connections.
    virtual void CreatePlayerEntities();
    virtual void AssignControl();
    // A late verified answer for a seated connection: the player's record takes the checked id.
    virtual void ApplyVerifiedPlayer(const Net::Connection& connection, const ClientProtocolToken& token);
    // The round-time part of a loss: marks the human player the connection controlled as left and
    // says who it was; none when the connection controls no human player.
    virtual std::optional<LeftPlayerInfo> MarkPlayerLeft(Marvane::ConnectionId connection);
    // The rest of a loss during the round, while the lost client's entities are still there: an
    // out player is rewarded and gets no bot; a player without a kart comes back as a bot in a
    // new kart of its connect token at spawn point 0; a driving player's kart is copied for a bot
    // (place, heading, health, then its weapon with one charge and its booster).
    virtual void SettleLeftPlayer(Net::Connection& connection, const LeftPlayerInfo& left);
    virtual bool RoundStarted() const;
    virtual bool IsTutorial() const;
    // Seconds the load gate waits after the host's own scene load (40 by default).
    virtual float MatchStartLimit() const;
    // The active calendar events text the start carries; also this process's match events.
    virtual std::string ActiveEventsText();
    // The host's own round start (Server::OnPlayersFoundHandler).
    virtual void StartOwnRound();

private:
    // The session's name in the directory: the hosting agent's session id, or a made-up one.
    std::string _sessionName;
    void Drop(Net::Connection& connection, DisconnectReason reason);
    // Turns a connection away before it gets a seat: dropped (with Unknown unless told) and unlisted.
    void Refuse(Net::Connection& connection, const std::string& why, DisconnectReason reason = DisconnectReason::Unknown);
    // The first non-empty roster a client brings decides the bots of the match.
    void TakeRoster(const ClientProtocolToken& token);
    void StartTicketCheck(const std::shared_ptr<Net::Connection>& connection);
    void OnTicketChecked(const std::weak_ptr<Net::Connection>& connection, const TicketCheckResult& result);
    void Schedule(std::function<void()> step, float delay);
    void CancelPendingStep();
    bool InSeatRange(Marvane::ConnectionId id) const;
    // The human player whose entity that connection controls, or none.
    MatchPlayerBehaviour* ControlledPlayer(Marvane::ConnectionId connection) const;
    void Subscribe(NetworkManager& network);

    NetworkManager* _network = nullptr;
    // Strips the match server's scene at round start.
    std::unique_ptr<ServerOptimizer> _optimizer;
    Tweening::SequenceHandle _matchStartSequence;
    bool _registryInitialized = false;
    bool _started = false;
    bool _noPlayerListWarned = false;
    int _playersRegistryInits = 0;
    // Backend ids already reported as disconnected in this match.
    std::set<std::string> _reportedDisconnects;
    std::vector<Tweening::SequenceHandle> _ticketRetries;
    std::vector<std::function<void()>> _unsubscribe;
    // Lets a backend answer that arrives after this object is gone find nothing to do.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
