#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/net/SessionInfo.h"

namespace Model {
class User;
}

namespace Net {
class Connection;
class NetworkRuntime;
}  // namespace Net

namespace Marvane {

class ClientProtocolToken;
class NetworkManager;
#ifdef MARVANE_DEV_TOOLS
class SessionsListDrawer;
#endif

// The client's half of a match session. Matchmaking names the session (the hosting agent's
// session id); when the runtime's session list shows a session of that name the client joins it
// once with a connect token describing the player, and seeds the match's shared random generator
// from the session's "randomSeed". A client object exists on a host too, where it only counts as
// connection 1. A developer build adds the debug session list, drawn on each immediate-mode pass
// unless the process is a matchmade client.
class ClientNetworkManager {
public:
    // Subscribes to the network service's session list, interface pass and connection events.
    explicit ClientNetworkManager(NetworkManager& network);
    virtual ~ClientNetworkManager();
    ClientNetworkManager(const ClientNetworkManager&) = delete;
    ClientNetworkManager& operator=(const ClientNetworkManager&) = delete;

    // Removes the subscriptions and forgets the session.
    void Dispose();

    // This client's connection number; 1 until the first connection on a client replaces it.
    std::int32_t ConnectionId() const { return _connectionId; }
    // The session being joined; none before the join and after Dispose.
    const std::optional<Net::SessionInfo>& CurrentSession() const { return _currentSession; }
    const std::string& MatchmakingMatchId() const { return _matchMakingMatchId; }

    // The name of the session to join: the match's session id from matchmaking.
    void SetMatchmakingId(const std::string& matchmakingMatchId);
    // Walks the runtime's session list and joins the first session named by the matchmaking id.
    void OnSessionListUpdated();
    // Joins the session with the token, unless the player is already back in the lobby.
    void JoinSession(const Net::SessionInfo& session, std::shared_ptr<ClientProtocolToken> token);
    void OnConnected(Net::Connection& connection);

    // The connect token of the signed-in player (playerId 0, no roster yet).
    static std::shared_ptr<ClientProtocolToken> BuildConnectToken(::Model::User& user);

#ifdef MARVANE_DEV_TOOLS
    SessionsListDrawer& SessionsList() { return *_sessionsListDrawer; }
#endif

protected:
    virtual Net::NetworkRuntime& Runtime();
    // The signed-in player; none before sign-in.
    virtual ::Model::User* CurrentUser();
    // The kart manager's bot roster text (empty for none), and a freshly drawn one stored there.
    virtual std::string ExpectedBots();
    virtual std::string DrawExpectedBots();
    // The disconnect watchdog tracks the match start (false: the player is back in the lobby).
    virtual bool IsTracking();
    virtual bool PreventJoinSessionAfterReturnToLobby();
private:
#ifdef MARVANE_DEV_TOOLS
    // It joins as this client, with the signed-in player's token.
    friend class SessionsListDrawer;
#endif
    void Unsubscribe();
    // The debug session list of a developer build; nothing in other builds.
    void ShowSessionList();
    void DrawSessionList();

    NetworkManager& _network;
    std::int32_t _connectionId = 1;
    std::optional<Net::SessionInfo> _currentSession;
    std::string _matchMakingMatchId;
    Engine::EventToken _sessionListToken = 0;
    Engine::EventToken _guiToken = 0;
    Engine::EventToken _connectedToken = 0;
#ifdef MARVANE_DEV_TOOLS
    std::unique_ptr<SessionsListDrawer> _sessionsListDrawer;
#endif
};

}  // namespace Marvane
