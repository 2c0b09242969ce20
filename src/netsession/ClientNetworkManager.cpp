/*
 * Turns a matchmaking id into a session join. SetMatchmakingId stores the id, a session list
 * update looks for the session whose HostName equals it, and JoinSession adds the bot roster to
 * the token, seeds the random generator and asks the runtime to join. The id has to be set before
 * the list update that should match, because an empty id matches nothing. The event subscriptions
 * capture this object, so both Dispose and the destructor remove them.
 */
#include "netsession/ClientNetworkManager.h"

#include <vector>

#include "app/AppModel.h"
#include "app/ApplicationExtensions.h"
#include "app/DataManager.h"
#include "app/DebugSettings.h"
#include "app/OptionalService.h"
#include "app/WzRandom.h"
#include "backend/PlayerNameValidation.h"
#include "backend/model/User.h"
#include "match/KartManager.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectManager.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"
#ifdef MARVANE_DEV_TOOLS
#include "netsession/SessionsListDrawer.h"
#endif

namespace Marvane {

ClientNetworkManager::ClientNetworkManager(NetworkManager& network) : _network(network) {
#ifdef MARVANE_DEV_TOOLS
    _sessionsListDrawer = std::make_unique<SessionsListDrawer>(*this);
#endif
    _sessionListToken = _network.OnSessionListUpdated.Subscribe([this] { OnSessionListUpdated(); }, this);
    _guiToken = _network.OnGuiDraw.Subscribe(
        [this] {
            // The mode is tested on each pass rather than when subscribing, so a mode chosen after
            // construction still decides whether the list is drawn.
            if (_network.ModeId() != MultiplayerModeId::BackendMatchmakingClient) DrawSessionList();
        },
        this);
    _connectedToken = _network.OnConnected.Subscribe([this](Net::Connection& c) { OnConnected(c); }, this);
}

ClientNetworkManager::~ClientNetworkManager() { Unsubscribe(); }

void ClientNetworkManager::Dispose() {
    Unsubscribe();
    _currentSession.reset();
}

// Runs twice when the destructor follows Dispose, the second time with zero tokens. The manager is
// held by reference, so it must still be alive at both calls.
void ClientNetworkManager::Unsubscribe() {
    _network.OnSessionListUpdated.Unsubscribe(_sessionListToken);
    _network.OnGuiDraw.Unsubscribe(_guiToken);
    _network.OnConnected.Unsubscribe(_connectedToken);
    _sessionListToken = _guiToken = _connectedToken = 0;
}

void ClientNetworkManager::ShowSessionList() {
#ifdef MARVANE_DEV_TOOLS
    _sessionsListDrawer->ShowUi();
#endif
}

void ClientNetworkManager::DrawSessionList() {
#ifdef MARVANE_DEV_TOOLS
    _sessionsListDrawer->OnGui();
#endif
}

Net::NetworkRuntime& ClientNetworkManager::Runtime() { return _network.Runtime(); }

::Model::User* ClientNetworkManager::CurrentUser() {
    auto* data = OptionalService<DataManager>();
    return data ? data->CurrentUser() : nullptr;
}

bool ClientNetworkManager::IsTracking() {
    auto* disconnect = OptionalService<DisconnectManager>();
    return disconnect && disconnect->IsTracking();
}

// A missing model or missing settings counts as true, so the guard in JoinSession is on unless the
// settings turn it off.
bool ClientNetworkManager::PreventJoinSessionAfterReturnToLobby() {
    auto* root = Model::AppModel::InstanceIfAny();
    return !root || !root->DebugSettings() || root->DebugSettings()->PreventJoinSessionAfterReturnToLobby;
}

void ClientNetworkManager::SetMatchmakingId(const std::string& matchmakingMatchId) {
    Engine::Debug::Log("SetMatchmakingId: " + matchmakingMatchId);
    _matchMakingMatchId = matchmakingMatchId;
}

std::shared_ptr<ClientProtocolToken> ClientNetworkManager::BuildConnectToken(::Model::User& user) {
    auto token = std::make_shared<ClientProtocolToken>();
    // With no selected kart, the kart, skin and perk fields keep the token's defaults; the perks
    // also keep theirs when the lookup returns false.
    if (::Model::UserKartData* kart = user.KartsDataContainer().SelectedKart()) {
        token->kartId = static_cast<std::int32_t>(kart->id);
        token->skinId = kart->skinData.CurrentKartSkin().id;
        std::vector<std::int32_t> perks;
        if (user.PerksDataContainer().TryGetArrayOfPerksForKart(kart->id, perks)) token->perks = std::move(perks);
    }
    if (const auto& continent = user.ProfileContainer().LeaderboardContinent()) {
        token->continentCode = static_cast<std::int32_t>(*continent);
    } else {
        Engine::Debug::LogError(
            "OnSessionListUpdated: LeaderboardContinent is null. Switching to default continent code: 0");
        token->continentCode = 0;
    }
    token->suit = static_cast<std::int32_t>(user.Customization().SelectedSettings.suit);
    if (user.AuthenticationContext) token->backendClientSessionTicket = user.AuthenticationContext->SessionTicket;
    token->backendId = user.backendPlayerId;
    token->name = Marvane::PlayerNameValidation::ShownName(user.Name, user.backendPlayerId);
    token->buildNumber = ApplicationExtensions::BuildNumber();
    token->environment = "PROD1";
    token->playerId = 0;
    return token;
}

void ClientNetworkManager::OnSessionListUpdated() {
    if (_matchMakingMatchId.empty()) Engine::Debug::LogError("Session list updated before MatchId is known");
    for (const Net::SessionInfo& session : Runtime().SessionList()) {
        // With an empty id the loop joins nothing, not even a session whose HostName is empty too,
        // and control falls through to the debug list below.
        if (_matchMakingMatchId.empty() || session.HostName != _matchMakingMatchId) continue;
        ::Model::User* user = CurrentUser();
        // Returns with the subscription still in place, so a later list update can try again once
        // a player is signed in.
        if (!user) {
            Engine::Debug::LogError("OnSessionListUpdated: no signed-in player to join the session with");
            return;
        }
        // Copied: the join may refresh the list it came from.
        const Net::SessionInfo match = session;
        JoinSession(match, BuildConnectToken(*user));
        // Later list updates no longer reach this method through the event. If JoinSession took
        // its refusal path and called Dispose, the token is already 0 here.
        _network.OnSessionListUpdated.Unsubscribe(_sessionListToken);
        _sessionListToken = 0;
        return;
    }
    if (_network.ModeId() != MultiplayerModeId::BackendMatchmakingClient) ShowSessionList();
}

void ClientNetworkManager::JoinSession(const Net::SessionInfo& session, std::shared_ptr<ClientProtocolToken> token) {
    // Refused only when prevention is on and tracking is off. The subscriptions and session are
    // then dropped only if the runtime was running and had to be shut down.
    if (PreventJoinSessionAfterReturnToLobby() && !IsTracking()) {
        Engine::Debug::LogError("Prevented JoinSession because we were already disconnected!");
        if (Runtime().IsRunning()) {
            Runtime().Shutdown();
            Dispose();
        }
        return;
    }
    std::string bots = ExpectedBots();
    if (bots.empty()) {
        Engine::Debug::LogWarning("<color=orange>JoinSession bots were empty, creating now.</color>");
        bots = DrawExpectedBots();
    }
    _currentSession = session;
    if (!token) token = std::make_shared<ClientProtocolToken>();
    token->expectedBots = bots;
    // Seeded before the join request, so the generator is already set when the runtime begins
    // joining. A session without a readable seed leaves the generator as it was.
    if (auto seed = MatchSessionProperties::ReadRandomSeed(session.Properties)) Tools::WzRandom::SetSeed(*seed);
    Engine::Debug::LogWarning("<color=orange>JoinSession with bots:</color> " + bots);
    Runtime().JoinSession(session, token);
}

void ClientNetworkManager::OnConnected(Net::Connection& connection) {
    // A process that is not a client keeps 1. On a client, a first connection numbered 3 is
    // stored, and a later one numbered 4 is then ignored because 3 is above 1.
    if (!_network.IsClient() || _connectionId > 1) return;
    _connectionId = static_cast<std::int32_t>(connection.Id().Number);
    Engine::Debug::Log("<color=magenta>My ConnectionId is set to: " + std::to_string(_connectionId) + "</color>");
}

std::string ClientNetworkManager::ExpectedBots() {
    auto* karts = OptionalService<KartManager>();
    MatchmakingHelper* helper = karts ? karts->MatchmakingHelper() : nullptr;
    return helper ? helper->ExpectedBots : std::string();
}

// Stores the roster in the helper, so the next ExpectedBots call returns it and a later join
// reuses it if it is not empty. Without a helper the result is empty and JoinSession goes on with
// an empty roster.
std::string ClientNetworkManager::DrawExpectedBots() {
    auto* karts = OptionalService<KartManager>();
    MatchmakingHelper* helper = karts ? karts->MatchmakingHelper() : nullptr;
    if (!helper) return {};
    helper->ExpectedBots = MatchmakingHelper::Convert(helper->GetBotsData());
    return helper->ExpectedBots;
}

}  // namespace Marvane
