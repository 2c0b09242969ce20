/*
 * Runs the host's side of a match, from creating the session and admitting connections to starting
 * the round and filling the places of players who leave. Network events enter through the
 * subscriptions made at construction, and Connections keeps a record for each listed connection
 * with its loaded, ready and verification state. The start is a chain of delayed steps sharing one
 * pending slot: scene loaded, player entities created, control assigned, MatchStarted sent.
 * _registryInitialized ends admission and _started ends the ready reports. Ticket answers arrive
 * at their own time, so their callbacks hold weak references and look the record up again.
 */
#include "netsession/ServerNetworkManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <functional>

#include "app/CommandLine.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/WzRandom.h"
#include "backend/BackendDirectAPI.h"
#include "backend/TitleDataManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/KartStateGuard.h"
#include "match/MatchRewardsController.h"
#include "match/PlayerStatistics.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/MatchStarted.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchServerFigures.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "netsession/ProjectileProtocolToken.h"
#include "netsession/Server.h"
#include "netsession/ServerOptimizer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Application.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/engine/Time.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Rigidbody.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

namespace {

// Formats the time as HH:MM:SS.mmm. Dividing the microseconds by 1000000 gives the seconds, and
// (micros / 1000) % 1000 gives the milliseconds, so 3723045678 prints as 01:02:03.045.
std::string LocalTime() {
    auto now = Engine::Time::LocalNow();
    auto micros = now.time_since_epoch().count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow already carries the zone offset
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>((micros / 1000) % 1000));
    return std::string(text) + millis;
}

std::string IdText(const Net::Connection& connection) { return std::to_string(connection.Id().Number); }

}  // namespace

// A null network manager is accepted: nothing of it is subscribed to, and Runtime() falls back to
// the main runtime. The optimizer gets the match service registered at this moment, so a service
// registered later is not the one it was built with.
ServerNetworkManager::ServerNetworkManager(NetworkManager* network) : _network(network) {
    if (_network) Subscribe(*_network);
    _optimizer = std::make_unique<ServerOptimizer>(ServiceLocator::TryGet<GameplayManager>());
    _optimizer->Init();
}

// The ticket retries are killed here because Dispose does not touch them. A callback still under
// way afterwards finds _alive expired and does nothing.
ServerNetworkManager::~ServerNetworkManager() {
    for (auto& retry : _ticketRetries) Utilities::KillSequence(retry);
    Dispose();
    MatchServerFigures::Forget(*this);
}

// The six subscriptions of the session. Its disconnect handler runs before every other listener's,
// whenever they subscribed: they read the connection list and the records as the session left them.
void ServerNetworkManager::Subscribe(NetworkManager& network) {
    auto startDone = network.OnStartDone.Subscribe([this] { OnStartDone(); });
    auto connected = network.OnConnected.Subscribe([this](Net::Connection& c) { OnConnected(c); });
    auto disconnected = network.OnDisconnected.SubscribeFirst([this](Net::Connection& c) { OnDisconnected(&c); });
    auto ready = network.OnClientReady.Subscribe([this](Net::Connection* c) { OnClientReady(c); });
    auto destroyed = network.OnManagerDestroy.Subscribe([this] { OnManagerDestroy(); });
    NetworkManager* owner = &network;
    // The undo step keeps the tokens by value but the manager by plain pointer, so the network
    // manager must still exist when Dispose runs.
    _unsubscribe.push_back([owner, startDone, connected, disconnected, ready, destroyed] {
        owner->OnStartDone.Unsubscribe(startDone);
        owner->OnConnected.Unsubscribe(connected);
        owner->OnDisconnected.Unsubscribe(disconnected);
        owner->OnClientReady.Unsubscribe(ready);
        owner->OnManagerDestroy.Unsubscribe(destroyed);
    });
    // The scene service may be disposed before this session is: its unsubscription is made only
    // while the service lives.
    if (auto* scenes = ServiceLocator::TryGet<SceneManager>()) {
        auto token = scenes->OnSceneChangeComplete.Subscribe([this] { OnSceneLoadLocalDone(); });
        std::weak_ptr<int> alive = scenes->AliveToken();
        _unsubscribe.push_back([scenes, alive, token] {
            if (!alive.expired()) scenes->OnSceneChangeComplete.Unsubscribe(token);
        });
    }
}

// Emptying the list makes a repeated call unsubscribe nothing, while the optimizer's Dispose runs
// on each call.
void ServerNetworkManager::Dispose() {
    for (auto& undo : _unsubscribe) undo();
    _unsubscribe.clear();
    if (_optimizer) _optimizer->Dispose();
}

// ---- Session ------------------------------------------------------------------------------------

void ServerNetworkManager::OnStartDone() {
    // Installed ahead of CreateSession and on headless servers too, so the check is in place
    // whichever path creates the session.
    InstallClientEntityCheck(Runtime());
    // The headless match server creates its session when the hosting agent has activated it.
    if (!IsHeadless()) CreateSession();
}

void ServerNetworkManager::InstallClientEntityCheck(Net::NetworkRuntime& runtime) {
    // A fresh session: nothing any earlier one's clients did or owned counts.
    KartStateGuard::Release(runtime);
    // The callback captures only the runtime that stores it and calls a static method, so it does
    // not depend on the lifetime of this session object.
    runtime.SetClientEntityCheck(
        [&runtime](const Net::ClientEntityRequest& request) { return CheckClientEntity(runtime, request); });
}

// Decides whether a client's entity request is accepted. Projectiles have their own check, and
// anything else that is not a kart passes at once. A kart is tested for its token, seat, kart id,
// skin, ownership and motion in that order, and the first failure ends the check, so the later
// tests can rely on the earlier ones.
bool ServerNetworkManager::CheckClientEntity(Net::NetworkRuntime& runtime, const Net::ClientEntityRequest& request) {
    if (SpawnableEntityIds::IsProjectile(request.SpawnableId)) return CheckClientProjectile(runtime, request);
    if (request.SpawnableId != SpawnableEntityIds::Kart_Container) return true;
    KartStateGuard& guard = KartStateGuard::Of(runtime);
    const ConnectionId client = request.Sender.Id();
    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(request.Token);
    if (token == nullptr) {
        guard.RefuseKart(client, KartStateGuard::KartRefusal::NoToken, request.Id.ToString());
        return false;
    }
    // Client connections are numbered from FirstClientConnection, which makes the seat zero-based.
    // With connection N on place N - 2, connection 5 must bring a token with playerId 3, otherwise
    // it would create a kart for another player's place.
    const int seat = static_cast<int>(client.Number) - FirstClientConnection;
    if (token->playerId != seat) {
        guard.RefuseKart(client, KartStateGuard::KartRefusal::OtherSeat,
                         "player " + std::to_string(token->playerId) + ", its seat is " + std::to_string(seat));
        return false;
    }
    // With no static data loaded the kart stays null and the request is refused as an unknown
    // kart. The same branch turns down a kart that exists in the data but is not available in the
    // game.
    const auto* loader = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* kart = loader != nullptr ? loader->KartsData().Get(static_cast<Enumerators::KartId>(token->kartId)) : nullptr;
    if (kart == nullptr || !kart->availableInGame) {
        guard.RefuseKart(client, KartStateGuard::KartRefusal::UnknownKart, "kart " + std::to_string(token->kartId));
        return false;
    }
    if (kart->FindSkin(token->skinId) == nullptr) {
        guard.RefuseKart(client, KartStateGuard::KartRefusal::UnknownSkin,
                         "kart " + std::to_string(token->kartId) + ", skin " + std::to_string(token->skinId));
        return false;
    }
    // A kart switch may bring any kart of the squad, but only one the player owns, as it was
    // read at its connect.
    if (const PlayerLoadout* loadout = guard.Loadout(client)) {
        // The loadout is the one OnTicketChecked stored for this connection. Kart, skin, suit and
        // perks are judged together, and the text that comes back is the reason passed on with the
        // refusal.
        if (auto why = loadout->Refusal(token->kartId, token->skinId, token->suit, token->perks)) {
            guard.RefuseKart(client, KartStateGuard::KartRefusal::NotOwned, *why);
            return false;
        }
    }
    // The order counts: AdmitKart is reached only by a request that has passed all the other
    // tests. Whether the client's switch window is open goes into the motion test, together with
    // the requested position.
    if (!guard.Motion().AdmitSpawn(client, request.Id, request.Position, guard.SwitchWindowOpen(client))) return false;
    return guard.AdmitKart(client, request.Id);
}

// A projectile is credited to the kart its token names (its hits, a mine's quest count): that
// kart must be one the sender owns.
bool ServerNetworkManager::CheckClientProjectile(Net::NetworkRuntime& runtime, const Net::ClientEntityRequest& request) {
    KartStateGuard& guard = KartStateGuard::Of(runtime);
    const ConnectionId client = request.Sender.Id();
    auto token = std::dynamic_pointer_cast<ProjectileProtocolToken>(request.Token);
    if (token == nullptr) {
        guard.RefuseProjectile(client, KartStateGuard::ProjectileRefusal::NoToken, request.Id.ToString());
        return false;
    }
    // The named kart must exist in this runtime, be a kart container and belong to the sender. A
    // kart that is already gone gives null, so a projectile naming it is refused like one that
    // names another player's kart.
    const Net::NetworkEntity* caster = runtime.FindEntity(NetworkId(token->casterNetworkId));
    if (caster == nullptr || caster->SpawnableId() != SpawnableEntityIds::Kart_Container ||
        caster->OwnerConnection() != client) {
        guard.RefuseProjectile(client, KartStateGuard::ProjectileRefusal::NotOwnKart,
                               request.Id.ToString() + " names " + NetworkId(token->casterNetworkId).ToString());
        return false;
    }
    return true;
}

// A single-player match goes on at once. Otherwise the session is created in the title data
// callback, possibly after this method has returned, and the weak token lets that callback do
// nothing if this object is gone by then.
void ServerNetworkManager::CreateSession() {
    if (Runtime().IsSinglePlayer()) {
        CreateSessionInternal();
        return;
    }
    Engine::Debug::Log("... Fetching Title Data on Server ...");
    std::weak_ptr<int> alive = _alive;
    RefreshTitleData([this, alive] {
        if (!alive.expired()) CreateSessionInternal();
    });
}

// Fixes the session's name, map and seed, publishes it unless the match is single-player, then
// loads the scene and tells everyone to load it. The runtime is tested here rather than in
// CreateSession because it may have stopped while the title data was being fetched.
void ServerNetworkManager::CreateSessionInternal() {
    Net::NetworkRuntime& runtime = Runtime();
    if (!runtime.IsRunning() || !runtime.IsServer()) {
        Engine::Debug::LogError("<color=orange>" + LocalTime() + " - CreateSession can only be called by a server</color>");
        return;
    }
    // A non-empty roster drawn here stays for the match: TakeRoster fills the roster only while it
    // is empty, so a connect token cannot replace it.
    if (runtime.IsSinglePlayer()) DrawFreshRoster();

    auto initialPlayers = AgentInitialPlayers();
    // A missing player list and an empty one differ: the first gives UnknownPlayersAwaiting, the
    // second 0.
    PlayersAwaiting = initialPlayers ? static_cast<int>(initialPlayers->size()) : UnknownPlayersAwaiting;
    Engine::Debug::Log("<color=magenta>Matchmaking players count = " + std::to_string(PlayersAwaiting) + "</color>");
    auto sessionId = AgentSessionId();
    // With an agent session id the name needs no random number, and the 0 only marks the value as
    // present so that the test further down passes. Without one, the name is made of the device
    // name and the number: device Host and number 42 give "Host 42".
    std::optional<std::int32_t> nameNumber = sessionId ? std::optional<std::int32_t>(0)
                                                       : MatchSessionProperties::NewRandomSeed();
    std::optional<std::int32_t> drawn = MatchSessionProperties::NewRandomSeed();
    std::string sessionName = sessionId ? *sessionId
                                        : Engine::SystemInfo::DeviceName() + " " + std::to_string(nameNumber.value_or(0));
    // Kept beyond this method, because the ticket checks and the disconnect reports name the
    // session to the backend with it.
    _sessionName = sessionName;
    if (!nameNumber || !drawn) {
        // No guessable stand-in: without secure random bytes there is no session to offer.
        runtime.FailSessionCreation(sessionName, "no random seed: the system's secure random source failed");
        return;
    }

    GameplayScene = ChooseGameplayScene();
    Engine::Debug::Log("<color=magenta>Selected Map: " + ToString(GameplayScene) + "</color>");

    // The value is present here, since a failed draw has already returned. The same seed goes into
    // the room properties and into this process's generator, so the host draws from the very seed
    // it publishes.
    std::int32_t seed = *drawn;
    RoomProperties = MatchSessionProperties::Build(GameplayScene, seed);
    Tools::WzRandom::SetSeed(seed);
    Engine::Debug::Log("randomSeed = " + std::to_string(seed));

    // A single-player match is never published; the others hold as many clients as they can seat.
    if (!runtime.IsSinglePlayer()) {
        int capacity = IsDedicatedServer() ? DedicatedServerCapacity : InAppHostCapacity;
        runtime.CreateSession(sessionName, RoomProperties, capacity);
    }
    LoadGameplayScene(GameplayScene);
    // The event call below names no runtime, so this one is made current right before it.
    // SendStartMatchEvent does the same before its own event.
    runtime.MakeCurrent();
    LoadSceneRequest::Post(EventTargets::Everyone, std::string_view(ToString(GameplayScene)), true);
}

// ---- Connections --------------------------------------------------------------------------------

void ServerNetworkManager::OnConnected(Net::Connection& connection) {
    // The connection is listed before any test, because the figures and the ticket check look for
    // its record. A refusal takes the record out again, whereas a late connection stays listed
    // until its loss is reported. The strong reference keeps the object alive through all of this.
    std::shared_ptr<Net::Connection> held = connection.shared_from_this();
    ClientConnection entry;
    entry.connection = held;
    Connections.push_back(entry);
    MatchServerFigures::Of(*this).Connected(connection);

    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(connection.ConnectToken());
    Engine::Debug::Log("Connect token of " + IdText(connection) + ": " + (token ? token->ToLogString() : "none"));

    // The registry step has already counted the loaded players and created their entities. A
    // newcomer is therefore late from this moment on, even though _started may still be false.
    if (_registryInitialized) {
        DisconnectLatePlayer(connection);
        // Its roster may still decide the bots; nothing else is done for it.
        if (token) TakeRoster(*token);
        return;
    }

    // A connection past the last seat would play without an entity.
    if (!InSeatRange(connection.Id())) {
        Engine::Debug::LogError("Connection " + IdText(connection) + " has no seat in this session");
        Refuse(connection, "no seat is left for it", DisconnectReason::MatchStarted);
        return;
    }

    bool dedicated = IsDedicatedServer();
    if (!dedicated) {
#ifndef MARVANE_DEV_TOOLS
        // An in-app host plays alone: only a developer build lets others join it.
        Refuse(connection, "an in-app host takes no remote players");
        return;
#endif
    } else {
        // Both values are needed: the check sends them together, and the player id in its answer
        // is later compared with the id given here.
        if (!token || token->backendClientSessionTicket.empty() || token->backendId.empty()) {
            Refuse(connection, token ? "the connect token has no session ticket or player id" : "no connect token");
            return;
        }
    }

    if (token) TakeRoster(*token);

    if (dedicated) {
        if (ClientConnection* listed = FindClientConnection(&connection)) {
            // Set before the check starts, because OnTicketChecked ignores answers for a record
            // that is not Pending. An answer delivered during the StartTicketCheck call itself
            // would otherwise be lost.
            listed->verification = ClientConnection::Verification::Pending;
        }
        StartTicketCheck(held);
    }
}

// The first non-empty roster wins. Once one is stored, the rosters in later connect tokens are
// logged and otherwise ignored, so the bots do not change with each client that joins.
void ServerNetworkManager::TakeRoster(const ClientProtocolToken& token) {
    Engine::Debug::Log("connection.ConnectToken bots = " + token.expectedBots);
    if (ExpectedBots().empty() && !token.expectedBots.empty()) {
        SetExpectedBots(token.expectedBots);
        Engine::Debug::Log(LocalTime() + " - APPLIED THESE BOTS ON SERVER!");
    }
}

// Serves the first check and each retry. The answer can arrive after this object or the connection
// is gone, so the callback holds both weakly; a strong reference would keep a lost connection
// alive for as long as the backend takes to answer.
void ServerNetworkManager::StartTicketCheck(const std::shared_ptr<Net::Connection>& connection) {
    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(connection->ConnectToken());
    if (!token) return;
    std::weak_ptr<int> alive = _alive;
    std::weak_ptr<Net::Connection> weak = connection;
    CheckTicket(token->backendClientSessionTicket, token->backendId, [this, alive, weak](const TicketCheckResult& result) {
        if (!alive.expired()) OnTicketChecked(weak, result);
    });
}

// Acts on an answer only while the connection is up, listed and still Pending, so a late or
// repeated answer changes nothing. A failed check is asked again and a refused ticket ends the
// connection. A verified one must still match the claimed id, the agent's player list and the
// player's loadout before the record is marked.
void ServerNetworkManager::OnTicketChecked(const std::weak_ptr<Net::Connection>& weak, const TicketCheckResult& result) {
    std::shared_ptr<Net::Connection> connection = weak.lock();
    if (!connection || !connection->IsConnected()) return;
    ClientConnection* listed = FindClientConnection(connection.get());
    if (!listed || listed->verification != ClientConnection::Verification::Pending) return;
    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(connection->ConnectToken());
    if (!token) return;

    switch (result.outcome) {
    case TicketCheckResult::Outcome::Failed: {
        Engine::Debug::LogWarning("Ticket check of connection " + IdText(*connection) + " got no answer; asking again");
        // The record stays Pending through the wait, which is what lets the answer to the retry be
        // accepted. The delayed step tests both weak references again, since the client may leave
        // before the interval is over.
        std::weak_ptr<int> alive = _alive;
        auto retry = Utilities::DoActionDelayed(
            [this, alive, weak] {
                if (alive.expired()) return;
                if (auto again = weak.lock(); again && again->IsConnected()) StartTicketCheck(again);
            },
            TicketCheckRetryInterval, true);
        // A backend that keeps failing must not pile up finished retries for the whole match.
        std::erase_if(_ticketRetries, [](const Tweening::SequenceHandle& h) { return !h || h->IsComplete() || !h->IsActive(); });
        _ticketRetries.push_back(retry);
        return;
    }
    case TicketCheckResult::Outcome::Refused:
        Refuse(*connection, "the backend refused its session ticket");
        return;
    case TicketCheckResult::Outcome::Verified:
        break;
    }
    // A verified ticket tells whose it is, not that the client named itself correctly. If a client
    // claims player A with the ticket of player B, the ids differ and it is turned away.
    if (result.playerId != token->backendId) {
        Refuse(*connection, "its session ticket belongs to another player");
        return;
    }
    // Only a missing list skips this test, with a single warning for the whole session. A list
    // that is present but empty refuses each player, and with a list of A and B a verified C is
    // refused.
    if (auto initialPlayers = AgentInitialPlayers()) {
        if (std::find(initialPlayers->begin(), initialPlayers->end(), result.playerId) == initialPlayers->end()) {
            Refuse(*connection, "its player is not among the players the match was made for");
            return;
        }
    } else if (!_noPlayerListWarned) {
        _noPlayerListWarned = true;
        Engine::Debug::LogWarning("The hosting agent gave no player list: connections are checked by ticket alone");
    }
    if (result.loadout) {
        if (auto why = result.loadout->Refusal(token->kartId, token->skinId, token->suit, token->perks)) {
            Refuse(*connection, "its connect token claims " + *why);
            return;
        }
        // Stored only after the connect token has passed against it. From here on
        // CheckClientEntity tests the kart requests of this connection against this loadout.
        KartStateGuard::Of(Runtime()).SetLoadout(connection->Id(), *result.loadout);
    }
    // The record is completed before SeatToken is called below, because that method takes the id
    // and the continent from the record, and only when it is Verified.
    listed->verification = ClientConnection::Verification::Verified;
    listed->verifiedId = result.playerId;
    listed->continentCode = result.continentCode;
    Engine::Debug::Log("Connection " + IdText(*connection) + " verified as " + result.playerId);
    // A client seated before its check ended sits there with a blank identity, so its entity now
    // gets the verified one. If the start step is still to come, nothing is needed here:
    // AssignControl will read the completed record.
    if (_started) {
        if (auto seat = SeatToken(*connection)) ApplyVerifiedPlayer(*connection, *seat);
    }
}

// Builds a new token and leaves the connect token as it is. The other fields are copied from the
// client's token, while the identity comes from the backend's answer or is blank. A listed
// connection without a connect token gets a default token; only a connection that is not connected
// or not listed gets null, and so no seat.
std::shared_ptr<ClientProtocolToken> ServerNetworkManager::SeatToken(const Net::Connection& connection) const {
    if (!connection.IsConnected()) return nullptr;
    auto found = std::find_if(Connections.begin(), Connections.end(),
                              [&](const ClientConnection& c) { return c.connection.get() == &connection; });
    if (found == Connections.end()) return nullptr;
    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(connection.ConnectToken());
    auto seat = std::make_shared<ClientProtocolToken>(token ? *token : ClientProtocolToken());
    if (found->verification == ClientConnection::Verification::Verified) {
        seat->backendId = found->verifiedId;
        seat->continentCode = found->continentCode;
    } else {
        // Until the backend vouches for it, nothing the client claims may reach a report.
        seat->backendClientSessionTicket.clear();
        seat->backendId.clear();
        seat->continentCode = 0;
    }
    return seat;
}

// Removes the record, reports the player to the backend and, once the round runs, settles the
// place. It can run twice for one connection, because DisconnectByHighPing calls it directly and
// the runtime may report the same loss later. The second run finds no record, so it reports
// nothing again.
void ServerNetworkManager::OnDisconnected(Net::Connection* connection) {
    ClientConnection removed;
    bool wasListed = false;
    if (connection) {
        auto found = std::find_if(Connections.begin(), Connections.end(),
                                  [&](const ClientConnection& c) { return c.connection.get() == connection; });
        if (found != Connections.end()) {
            // Copied because the erase destroys the element, while its verification state and id
            // are still needed for the report below.
            removed = *found;
            wasListed = true;
            MatchServerFigures::Of(*this).Left(removed);
            Connections.erase(found);
        }
    }
    if (!connection) {
        Engine::Debug::LogWarning("OnDisconnected: the connection is NULL");
        return;
    }
    Engine::Debug::LogWarning("Disconnected: " + IdText(*connection));

    // Only a player the backend vouched for is reported, and only once per match.
    if (wasListed && removed.verification == ClientConnection::Verification::Verified &&
        _reportedDisconnects.insert(removed.verifiedId).second) {
        ReportPlayerDisconnected(removed.verifiedId);
    } else if (wasListed && removed.verification != ClientConnection::Verification::Verified) {
        Engine::Debug::Log("PlayerDisconnected: not reported for the unverified connection " + IdText(*connection));
    }

    // Before the round starts there is no driving player to replace, so removing the record is all
    // that a loss requires.
    if (!RoundStarted()) return;
    // Marking must come before settling: SettleLeftPlayer can turn the place into a bot's, and
    // ControlledPlayer then no longer finds it by this connection. The info returned here also
    // decides which way the settling goes.
    auto left = MarkPlayerLeft(connection->Id());
    if (!left) {
        Engine::Debug::LogWarning("OnDisconnected: Player not found with ConnectionId: " + IdText(*connection));
        return;
    }
    Engine::Debug::LogWarning("Disconnected player: " + left->name + ", kart: " + left->kart +
                              ", defeated: " + (left->out ? "True" : "False") +
                              ", deathCount: " + std::to_string(left->deathCount));
    SettleLeftPlayer(*connection, *left);
}

// Handles the loss at once instead of waiting for the runtime to report it. A null controller is
// allowed: nothing is dropped, leave still runs if it is set, and OnDisconnected ends after a
// warning.
void ServerNetworkManager::DisconnectByHighPing(Net::Connection* controller, const std::function<void()>& leave) {
    Engine::Debug::Log("<color=#5599dd>Disconnecting the Client " + (controller ? IdText(*controller) : std::string()) +
                       " due to high ping!</color>");
    // Keeps the connection object alive through the drop, the leave callback and the handler, each
    // of which may release another reference to it.
    std::shared_ptr<Net::Connection> held = controller ? controller->shared_from_this() : nullptr;
    if (held) Drop(*held, DisconnectReason::HighPing);
    if (leave) leave();
    OnDisconnected(held.get());
}

// ---- Gates --------------------------------------------------------------------------------------

void ServerNetworkManager::OnSceneLoadLocalDone() {
    Engine::Debug::Log(LocalTime() + " - ServerNetworkManager: scene load done");
    // Only the first finished load leads to a match start; the scene changes that follow are
    // logged and ignored.
    if (IsSceneLoadingDone) return;
    TryStartMatch();
    IsSceneLoadingDone = true;
}

// The messages about a pending step and a loading scene are for the log alone and stop nothing.
// Only a match that has already started, or a tutorial, ends the method early.
void ServerNetworkManager::TryStartMatch() {
    Engine::Debug::Log("<color=orange>" + LocalTime() + " - Trying to start the match...</color>");
    if (_matchStartSequence) Engine::Debug::Log("<color=orange>" + LocalTime() + " - Match start is in progress...</color>");
    if (SceneIsLoading()) Engine::Debug::Log("<color=orange>" + LocalTime() + " - A scene is still loading</color>");
    if (_started || IsTutorial()) return;
    float limit = MatchStartLimit();
    Engine::Debug::Log("<color=orange>" + LocalTime() + " - The match will start in: " +
                       std::to_string(static_cast<int>(limit)) + " seconds!</color>");
    // This opens the load gate: the clients have limit seconds to load the scene before the
    // registry step runs. Any step still pending is replaced.
    Schedule([this] { InitPlayersRegistry(); }, limit);
}

// Closes the load gate, once per session. Clients that have not loaded the scene are dropped, the
// player entities are created, and the start step is scheduled.
void ServerNetworkManager::InitPlayersRegistry() {
    if (_registryInitialized) return;
    ++_playersRegistryInits;
    int notLoaded = static_cast<int>(
        std::count_if(Connections.begin(), Connections.end(), [](const ClientConnection& c) { return !c.loadedScene; }));
    // Taken by subtraction, because the slow clients are still listed at this point: 12
    // connections with 3 not loaded leave 9.
    PlayersAwaiting = ConnectionsCount() - notLoaded;
    if (notLoaded > 0) {
        Engine::Debug::Log("<color=#5599dd>" + LocalTime() + " - " + std::to_string(notLoaded) +
                           " players haven't loaded scene in time and will be disconnected.</color>");
        // Dropped connections stay listed until the runtime reports their loss.
        std::vector<std::shared_ptr<Net::Connection>> late;
        for (auto& c : Connections)
            if (!c.loadedScene && c.connection) late.push_back(c.connection);
        // Collected first and dropped in a second loop, so a loss reported during a drop may erase
        // from Connections without disturbing an iteration over it. The shared pointers keep the
        // dropped connections alive meanwhile.
        for (auto& c : late) Drop(*c, DisconnectReason::NotLoaded);
    }
    Engine::Debug::Log("Loaded players count = " + std::to_string(PlayersAwaiting));
    CreatePlayerEntities();
    _registryInitialized = true;
    // This is the fallback start: if some clients have not reported ready after 2 seconds,
    // CheckAndStartMatch runs all the same and drops them. A complete set of reports before then
    // replaces this step with a shorter one.
    Schedule([this] { CheckAndStartMatch(); }, 2.0f);
}

// Accepts a report only from a listed connection, so one that was refused or has already been
// removed changes nothing. A valid report sets the flag and then tests whether it was the last one
// awaited.
void ServerNetworkManager::OnClientReady(Net::Connection* connection) {
    ClientConnection* listed = FindClientConnection(connection);
    if (!connection || !listed) {
        Engine::Debug::LogError("Ready client not found: connection = " +
                                (connection ? IdText(*connection) : std::string()) + ", client = none");
        return;
    }
    Engine::Debug::Log("<color=#5599aa>Client " + IdText(*connection) + " is ready!</color>");
    // Once the round runs, a client that was never ready is dropped as late. In the gap between
    // the start step and the round start, its report is only logged by the next test.
    if (RoundStarted() && !listed->isReady) {
        DisconnectLatePlayer(*connection);
        return;
    }
    // After the start step a ready report must not move the pending MatchStarted step: a report
    // that crossed its own NotReady drop would otherwise keep every peer from starting.
    if (_started) {
        Engine::Debug::Log("Ready report of client " + IdText(*connection) + " after the match start; nothing changes");
        return;
    }
    listed->isReady = true;
    CheckAllPlayersReady();
}

void ServerNetworkManager::CheckAllPlayersReady() {
    int ready = static_cast<int>(
        std::count_if(Connections.begin(), Connections.end(), [](const ClientConnection& c) { return c.isReady; }));
    Engine::Debug::Log("<color=#5599dd>" + LocalTime() + " - Clients ready: " + std::to_string(ready) + "/" +
                       std::to_string(ConnectionsCount()) + "</color>");
    // The comparison covers every listed connection, including those already dropped whose loss
    // has not been reported yet. With 9 ready out of 12 listed nothing is scheduled here, and the
    // fallback step of InitPlayersRegistry decides.
    if (ready < ConnectionsCount()) return;
    // A report before the player entities exist counts, but the load gate keeps its course: with
    // a matched player who never came, moving the start forward here would cancel the registry
    // step and start a match with no entity to seat anyone on.
    if (!_registryInitialized) {
        Engine::Debug::Log("<color=#5599dd>" + LocalTime() + " - Every client is ready before the player entities "
                           "exist; the load gate decides the start</color>");
        return;
    }
    Engine::Debug::Log("<color=orange>" + LocalTime() + " Starting the match in 1 second!</color>");
    // Schedule holds a single step, so this takes the place of the 2 second fallback. A further
    // report that again finds everyone ready starts the delay anew.
    Schedule([this] { CheckAndStartMatch(); }, IsTutorial() ? 0.0f : 1.0f);
}

// The start step: drops the clients that are not ready, seats the others and schedules the start
// message. It can be reached from the fallback delay or from the ready reports, and _started makes
// it take effect once.
void ServerNetworkManager::CheckAndStartMatch() {
    if (!Runtime().IsServer()) return;
    Engine::Debug::Log("<color=orange>" + LocalTime() + " --- CheckAndStartMatch ---, _started = " +
                       (_started ? "True" : "False") + "</color>");
    if (_started) return;
    // Seats are player entities: the start step never runs before the registry step.
    if (!_registryInitialized) {
        // InitPlayersRegistry schedules this method again 2 seconds later, so the start is put off
        // here, not lost.
        InitPlayersRegistry();
        return;
    }
    // The drops come before the seating because SeatToken gives no token for a connection that is
    // no longer connected, and a connection without a token gets no seat.
    DisconnectNotReadyPlayers();
    AssignControl();
    Schedule([this] { SendStartMatchEvent(); }, IsTutorial() ? 0.5f : 2.0f);
    // From now on ready reports are ignored, a repeated start step does nothing, and a ticket
    // verified late is applied straight to the seated player.
    _started = true;
}

void ServerNetworkManager::DisconnectNotReadyPlayers() {
    std::vector<std::shared_ptr<Net::Connection>> notReady;
    for (auto& c : Connections)
        if (!c.isReady && c.connection) notReady.push_back(c.connection);
    if (notReady.empty()) return;
    Engine::Debug::Log("<color=#5599dd>" + LocalTime() + " - " + std::to_string(notReady.size()) +
                       " players were not ready and will be disconnected.</color>");
    // Dropped from a separate list for the same reason as in InitPlayersRegistry: reporting a loss
    // erases from Connections.
    for (auto& c : notReady) Drop(*c, DisconnectReason::NotReady);
}

// Unlike Refuse, this leaves the record in Connections, and OnDisconnected removes it when the
// loss is reported. It serves both connections that arrive after the registry step and clients
// that become ready after the round start.
void ServerNetworkManager::DisconnectLatePlayer(Net::Connection& connection) {
    Engine::Debug::Log("<color=#5599aa>Disconnecting the Client " + IdText(connection) +
                       " because the match is already started!</color>");
    Drop(connection, DisconnectReason::MatchStarted);
}

void ServerNetworkManager::SendStartMatchEvent() {
    // The step clears its own handle first, so a later CancelPendingStep or the progress message
    // of TryStartMatch does not take it for one still waiting.
    _matchStartSequence = nullptr;
    std::string activeEvents = ActiveEventsText();
    Runtime().MakeCurrent();
    MatchStarted::Post(EventTargets::AllClients, std::string_view(activeEvents));
    Engine::Debug::Log("MatchStarted sent with active events \"" + activeEvents + "\"");
    // The event goes to the clients only, so the host starts its own round here, right after
    // telling them.
    StartOwnRound();
    if (IsDedicatedServer()) MatchServerFigures::Of(*this).Log(*this, true);
    if (auto* calendar = ServiceLocator::TryGet<CalendarEventsManager>()) calendar->DebugCurrentMatchEvents();
}

// A step left waiting would otherwise act on a network manager that is being destroyed.
void ServerNetworkManager::OnManagerDestroy() { CancelPendingStep(); }

// Returns a pointer into the Connections vector, or null for a null or unlisted connection. The
// pointer holds only until the vector changes, so it must not be used after Refuse or kept for a
// later callback.
ClientConnection* ServerNetworkManager::FindClientConnection(const Net::Connection* connection) {
    if (!connection) return nullptr;
    auto found = std::find_if(Connections.begin(), Connections.end(),
                              [&](const ClientConnection& c) { return c.connection.get() == connection; });
    return found == Connections.end() ? nullptr : &*found;
}

// ---- Internals ----------------------------------------------------------------------------------

void ServerNetworkManager::Drop(Net::Connection& connection, DisconnectReason reason) {
    Engine::Debug::Log("Dropping connection " + IdText(connection) + " with " + DisconnectReasonName(reason));
    // Only asks the connection to close, with the reason in its token. The record is left alone
    // here: Refuse removes it beforehand, and otherwise OnDisconnected removes it afterwards.
    connection.Disconnect(DisconnectProtocolToken::Init(reason));
}

// Takes the record out before dropping the connection, so OnDisconnected later finds nothing
// listed and neither counts nor reports the player. Pointers to records are invalid after this
// call, which is why the callers return at once. The held reference matters because the list's own
// reference goes with the erase.
void ServerNetworkManager::Refuse(Net::Connection& connection, const std::string& why, DisconnectReason reason) {
    Engine::Debug::LogWarning("Connection " + IdText(connection) + " turned away: " + why);
    std::shared_ptr<Net::Connection> held = connection.shared_from_this();
    Connections.erase(std::remove_if(Connections.begin(), Connections.end(),
                                     [&](const ClientConnection& c) { return c.connection.get() == held.get(); }),
                      Connections.end());
    Drop(*held, reason);
}

// Keeps at most one pending step: scheduling a new one cancels the one before, which is how the
// ready reports move the start forward. A caller must therefore be sure that the pending step may
// be lost. The step itself runs only while this object lives.
void ServerNetworkManager::Schedule(std::function<void()> step, float delay) {
    CancelPendingStep();
    std::weak_ptr<int> alive = _alive;
    _matchStartSequence = Utilities::DoActionDelayed(
        [alive, step = std::move(step)] {
            if (!alive.expired()) step();
        },
        delay, true);
}

void ServerNetworkManager::CancelPendingStep() { _matchStartSequence = Utilities::KillSequence(_matchStartSequence); }

// The range includes its lower end and excludes its upper one. With clients numbered from 2 and a
// capacity of 20, connections 2 to 21 have a seat and 22 has none.
bool ServerNetworkManager::InSeatRange(Marvane::ConnectionId id) const {
    int capacity = IsDedicatedServer() ? DedicatedServerCapacity : InAppHostCapacity;
    return id.Number >= static_cast<std::uint32_t>(FirstClientConnection) &&
           id.Number < static_cast<std::uint32_t>(FirstClientConnection + capacity);
}

// ---- Default hooks ------------------------------------------------------------------------------

Net::NetworkRuntime& ServerNetworkManager::Runtime() {
    return _network ? _network->Runtime() : Net::NetworkRuntime::Main();
}

bool ServerNetworkManager::IsDedicatedServer() const { return NetworkManager::IsMatchmakingServer(); }

// Both arguments are required. The answer decides only whether OnStartDone creates the session
// itself; the capacity and the ticket rules depend on IsDedicatedServer instead.
bool ServerNetworkManager::IsHeadless() const {
    return CommandLine::HasArg("-batchmode") && CommandLine::HasArg("-nographics");
}

// No value covers two cases, an agent without configuration settings and settings without the
// entry. In both, CreateSessionInternal makes up a name of its own.
std::optional<std::string> ServerNetworkManager::AgentSessionId() const {
    const auto* configuration = Hosting::CurrentHostingAgent().ConfigurationSettings();
    if (!configuration) return std::nullopt;
    auto found = configuration->find("sessionId");
    return found != configuration->end() ? std::optional<std::string>(found->second) : std::optional<std::string>();
}

std::optional<std::vector<std::string>> ServerNetworkManager::AgentInitialPlayers() const {
    return Hosting::CurrentHostingAgent().InitialPlayers();
}

// The backend's "invalid session ticket": unknown, expired, or another player's.
constexpr int InvalidSessionTicketError = 1075;

// Makes two requests in a row: the ticket check, then the inventory of the player the ticket
// proved. The given callback is reached at the end of each path, with Verified and a loadout, with
// Refused for an invalid ticket, or with a failure that makes OnTicketChecked ask again.
void ServerNetworkManager::CheckTicket(const std::string& ticket, const std::string& playerId,
                                       std::function<void(const TicketCheckResult&)> done) {
    GameBackend::AuthenticateSessionTicketRequest request;
    request.SessionTicket = ticket;
    request.PlayerId = playerId;
    // Three callbacks may have to call the same function, so it is moved into shared ownership and
    // each of them holds a reference until the requests are over.
    auto shared = std::make_shared<std::function<void(const TicketCheckResult&)>>(std::move(done));
    const std::string session = _sessionName;
    auto onResult = [shared, session](const GameBackend::AuthenticateSessionTicketResult& answer) {
        TicketCheckResult result;
        result.outcome = TicketCheckResult::Outcome::Verified;
        result.playerId = answer.PlayerId;
        result.continentCode = answer.ContinentNumber().value_or(0);
        // What the player may play comes from the backend's record of it, read once the ticket
        // has made it a player of this session; without it the whole check is asked again.
        GameBackend::ServerGetUserInventoryRequest inventory;
        inventory.PlayerId = answer.PlayerId;
        GameBackend::GameBackendClient::ServerGetUserInventory(
            inventory, session,
            [shared, result](const GameBackend::GetUserInventoryResult& owned) mutable {
                // This lambda owns a copy of the result and is mutable so that the loadout can be
                // added. The player id and the continent from the first answer thus reach the
                // caller together with the inventory from the second.
                result.loadout = PlayerLoadout::FromInventory(owned.Inventory);
                (*shared)(result);
            },
            [shared](const BackendError&) { (*shared)(TicketCheckResult{}); });
    };
    auto onError = [shared](const BackendError& error) {
        TicketCheckResult result;
        // Only the invalid ticket error is final. Any other error says nothing about the player,
        // so it counts as Failed and leads to a retry rather than to a refusal.
        result.outcome = error.Error == InvalidSessionTicketError ? TicketCheckResult::Outcome::Refused
                                                                  : TicketCheckResult::Outcome::Failed;
        (*shared)(result);
    };
    // The check names the session, so the backend later takes this player's disconnect report
    // from this session only.
    if (!_sessionName.empty())
        GameBackend::GameBackendClient::AuthenticateSessionTicket(request, _sessionName, onResult, onError);
    else
        GameBackend::GameBackendClient::AuthenticateSessionTicket(request, onResult, onError);
}

void ServerNetworkManager::ReportPlayerDisconnected(const std::string& backendId) {
    BackendDirectAPI::PlayerDisconnected(backendId, _sessionName, nullptr, nullptr);
}

// Without a title data service the callback runs at once, inside this call, so session creation
// does not wait for a fetch that nobody makes.
void ServerNetworkManager::RefreshTitleData(std::function<void()> done) {
    if (auto* titleData = ServiceLocator::TryGet<TitleDataManager>()) {
        titleData->RefreshServerBeforeGameplay(std::move(done));
    } else if (done) {
        done();
    }
}

// The fallback gives GameplayScene a usable value even without a scene service, for the room
// properties and the load request. LoadGameplayScene then loads nothing in this process.
SceneName ServerNetworkManager::ChooseGameplayScene() {
    if (auto* scenes = ServiceLocator::TryGet<SceneManager>()) return scenes->GetGameplaySceneName();
    return SceneName::BiomeDesert;
}

void ServerNetworkManager::LoadGameplayScene(SceneName scene) {
    if (auto* scenes = ServiceLocator::TryGet<SceneManager>()) scenes->LoadScene(scene);
}

bool ServerNetworkManager::SceneIsLoading() const {
    auto* scenes = ServiceLocator::TryGet<SceneManager>();
    return scenes && scenes->IsLoading();
}

namespace {
// The bot roster is kept in the kart service's helper, not in this class. Without that service,
// reading the roster gives an empty text and writing it has no effect.
MatchmakingHelper* RosterHelper() {
    auto* karts = ServiceLocator::TryGet<KartManager>();
    return karts ? karts->MatchmakingHelper() : nullptr;
}
}  // namespace

std::string ServerNetworkManager::ExpectedBots() const {
    MatchmakingHelper* helper = RosterHelper();
    return helper ? helper->ExpectedBots : std::string();
}

void ServerNetworkManager::SetExpectedBots(const std::string& roster) {
    if (MatchmakingHelper* helper = RosterHelper()) helper->ExpectedBots = roster;
}

// Replaces whatever roster the helper held, unlike TakeRoster, which only fills an empty one.
void ServerNetworkManager::DrawFreshRoster() {
    if (MatchmakingHelper* helper = RosterHelper()) helper->ExpectedBots = MatchmakingHelper::Convert(helper->GetBotsData());
}

void ServerNetworkManager::CreatePlayerEntities() {
    if (auto* registry = PlayersRegistryBehaviour::ForRuntime(&Runtime()))
        registry->Init();
    else
        Engine::Debug::LogError("The gameplay scene has no PlayersRegistryBehaviour: no player entities");
}

void ServerNetworkManager::AssignControl() {
    auto* registry = PlayersRegistryBehaviour::ForRuntime(&Runtime());
    if (!registry) {
        Engine::Debug::LogError("The gameplay scene has no PlayersRegistryBehaviour: nobody gets control");
        return;
    }
    // Passing SeatToken makes the registry seat each client with the verified or blanked identity.
    // Without this argument it would use the connect token just as the client sent it.
    registry->AssignControl([this](Net::Connection& connection) { return SeatToken(connection); });
}

// Gives the player its own copy of the token. Nothing happens when the connection controls no
// player entity, for example because it got no seat.
void ServerNetworkManager::ApplyVerifiedPlayer(const Net::Connection& connection, const ClientProtocolToken& token) {
    MatchPlayerBehaviour* player = ControlledPlayer(connection.Id());
    if (player) player->AdoptVerifiedToken(std::make_shared<ClientProtocolToken>(token));
}

// Finds the player by who controls its entity, passing over bots and places without an entity. A
// place handed to a bot is therefore no longer found through the lost connection. The const_cast
// is needed because Runtime() is not a const method.
MatchPlayerBehaviour* ServerNetworkManager::ControlledPlayer(Marvane::ConnectionId connection) const {
    auto* scene = PlayersRegistryBehaviour::ForRuntime(&const_cast<ServerNetworkManager*>(this)->Runtime());
    PlayersRegistry* registry = scene ? scene->Registry() : nullptr;
    if (!registry) return nullptr;
    for (const auto& ref : registry->Players()) {
        MatchPlayerBehaviour* player = ref.Get();
        if (!player || player->IsBot || !player->entity()) continue;
        if (player->entity()->ControllerId() == connection) return player;
    }
    return nullptr;
}

std::optional<LeftPlayerInfo> ServerNetworkManager::MarkPlayerLeft(Marvane::ConnectionId connection) {
    MatchPlayerBehaviour* player = ControlledPlayer(connection);
    if (!player) return std::nullopt;
    PlayerStatistics& statistics = player->Data().PlayerStatistics;
    LeftPlayerInfo info;
    // A player is out when flagged as defeated or when its deaths have reached the limit: with
    // maxDeathCount 3, a third death makes it out, while after two it is still in the match.
    info.out = statistics.isDefeated || statistics.deathCount >= statistics.maxDeathCount;
    // Leaving counts only for a player still in the match; for one already out the flag is set to
    // false, and its defeat stands.
    statistics.hasLeft = !info.out;
    info.name = player->Data().Name;
    info.kart = player->CurrentKart() ? player->CurrentKart()->name() : std::string("None");
    info.deathCount = statistics.deathCount;
    return info;
}

namespace {

// A driving player's kart at the moment its client was lost.
struct SavedKartState {
    // Holds values only and no pointer into the old kart, because the arming step reads them a
    // frame later, when that kart may be gone. The defaults stand for a kart that lacks the part
    // in question.
    Enumerators::KartId kartId{};
    int skinId = 0;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    PowerupType weapon = PowerupType::None;
    PowerupType booster = PowerupType::None;
    int health = 0;
    std::string name;
};

std::string PowerupText(PowerupType type) { return std::to_string(static_cast<int>(type)); }

void PlaceKartAt(TarnwellKartPhysics::Kart& kart, Engine::Vector3 position, Engine::Quaternion rotation) {
    // The heading goes to the rotator, the same part SettleLeftPlayer reads it from. The position
    // is written to the transform and to the rigid body, so the physics does not keep the kart at
    // its spawn point.
    if (kart.rotator) kart.rotator->SetRotation(rotation);
    kart.transform()->SetPosition(position);
    if (auto* body = kart.GetComponent<Engine::Rigidbody>()) body->SetPosition(position);
}

// The host drives the place from now on; the flag is never cleared again this match.
void MakeBot(MatchPlayerBehaviour& player, const std::string& name) {
    player.IsBot = true;
    if (Net::NetworkEntity* entity = player.entity()) entity->TakeControl();
    player.Data().Name = name;
}

}  // namespace

// Decides what becomes of the place of a lost player. One who is out only has the result settled.
// One without a kart gets a bot in a fresh kart chosen by the connect token. Otherwise the bot
// gets a copy of the lost kart, with its position, heading, health and power-ups. MarkPlayerLeft
// must have run first, since left.out comes from there.
void ServerNetworkManager::SettleLeftPlayer(Net::Connection& connection, const LeftPlayerInfo& left) {
    MatchPlayerBehaviour* player = ControlledPlayer(connection.Id());
    if (player == nullptr) return;
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    if (left.out) {
        // An out player keeps its result: it is settled now (once), and no bot drives for a
        // player already defeated, with or without a kart.
        if (MatchRewardsController* rewards = MatchRewardsController::For(gameplay)) rewards->RewardDefeated(*player);
        return;
    }
    auto* karts = ServiceLocator::TryGet<KartManager>();
    if (karts == nullptr) {
        Engine::Debug::LogWarning("OnDisconnected: no kart service; " + left.name + " gets no bot");
        return;
    }
    TarnwellKartPhysics::Kart* old = player->CurrentKart();
    const int playerId = player->Data().PlayerId;
    // There is no kart to copy from, so the kart, the skin and the name come from the connect
    // token, and no position, health or power-up is carried over.
    if (old == nullptr) {
        auto token = std::dynamic_pointer_cast<ClientProtocolToken>(connection.ConnectToken());
        if (!token) {
            Engine::Debug::LogWarning("OnDisconnected: " + left.name +
                                      " left without a kart and without a connect token; the place stays as it is");
            return;
        }
        Engine::Debug::Log("Spawning bot kart for " + token->name);
        // The host takes the place over before the kart is spawned, here and in the copying path
        // below. If no kart can be spawned, the place remains a bot's without one.
        MakeBot(*player, token->name);
        TarnwellKartPhysics::Kart* kart = karts->SpawnVehicle(static_cast<Enumerators::KartId>(token->kartId), playerId,
                                                              token->name, token->skinId, 0, false, false);
        if (kart == nullptr) return;
        kart->SetVehicleStatus(TarnwellKartPhysics::Vehicle::Status::GetDefault(), 5.0f);
        player->Bind(kart);
        return;
    }

    SavedKartState saved;
    saved.kartId = old->KartId;
    // The skin is read from the token the kart was attached with, since after a kart switch it can
    // differ from the one in the connect token. Without such a token it stays 0.
    if (old->NetworkEntity != nullptr)
        if (auto attach = std::dynamic_pointer_cast<ClientProtocolToken>(old->NetworkEntity->AttachToken()))
            saved.skinId = attach->skinId;
    saved.position = old->transform()->position();
    saved.rotation = old->rotator ? old->rotator->rotation() : old->transform()->rotation();
    saved.weapon = old->Weapon != nullptr ? old->Weapon->Type : PowerupType::None;
    saved.booster = old->Booster != nullptr ? old->Booster->Type : PowerupType::None;
    // A kart without a health part reads as 0 and so takes the same path below as one that was
    // down.
    saved.health = old->Health ? old->Health->CurrentValue() : 0;
    saved.name = player->Data().Name;
    Engine::Debug::Log("KartId: " + std::to_string(static_cast<int>(saved.kartId)) + ", skin: " +
                       std::to_string(saved.skinId) + ", weapon: " + PowerupText(saved.weapon) +
                       ", booster: " + PowerupText(saved.booster));

    // The lost client's kart goes with its entities once the runtime is done with the loss, but
    // until then it would stand inside its copy and ram it; it takes no part from now on.
    old->gameObject()->SetActive(false);
    MakeBot(*player, saved.name);
    TarnwellKartPhysics::Kart* kart = karts->SpawnVehicle(saved.kartId, playerId, saved.name, saved.skinId, 0, false, false);
    if (kart == nullptr) return;
    PlaceKartAt(*kart, saved.position, saved.rotation);
    kart->SetVehicleStatus(TarnwellKartPhysics::Vehicle::Status::GetDefault(), 5.0f);
    player->Bind(kart);

    // A kart that was down when its client was lost is not copied with zero health: the new one is
    // revived instead. This path returns before the arming step, so the weapon and the booster are
    // not carried over.
    if (saved.health <= 0) {
        Engine::Debug::Log("Bot kart of player " + std::to_string(playerId) + " revived: the lost kart was down at " +
                           saved.position.ToString());
        if (auto* lives = dynamic_cast<DeathControllerImmortal*>(karts->DeathController())) lives->ForceRevive(kart);
        return;
    }
    // The saved value replaces the health of the fresh kart, so losing a client does not repair
    // its kart: 40 at the loss is passed on as 40.
    if (kart->Health) kart->Health->UpdateFromNetwork(saved.health);
    Engine::Debug::Log("Bot kart of player " + std::to_string(playerId) + " at " + kart->transform()->position().ToString() +
                       ", health: " + std::to_string(kart->Health ? kart->Health->CurrentValue() : 0) +
                       "; the lost kart at " + saved.position.ToString() + ", health: " + std::to_string(saved.health));
    // The kart may be destroyed before the next frame. The reference then gives null and the
    // arming step ends, where a plain pointer would dangle.
    Engine::Ref<TarnwellKartPhysics::Kart> taken(kart);
    Utilities::DoActionNextFrame([taken, saved, playerId] {
        TarnwellKartPhysics::Kart* bot = taken.Get();
        if (bot == nullptr) return;
        // Only the type of the weapon was saved, not how many charges the lost one had left. A
        // kart that carried none is given none.
        if (saved.weapon != PowerupType::None && bot->Weapon != nullptr) bot->Weapon->Give(saved.weapon, 1, std::string());
        if (saved.booster != PowerupType::None && bot->Booster != nullptr) bot->Booster->Give(saved.booster);
        Engine::Debug::Log("Bot kart of player " + std::to_string(playerId) + " armed: weapon " +
                           PowerupText(bot->Weapon != nullptr ? bot->Weapon->Type : PowerupType::None) + " with " +
                           std::to_string(bot->Weapon != nullptr ? bot->Weapon->Charges() : 0) + " charges, booster " +
                           PowerupText(bot->Booster != nullptr ? bot->Booster->Type : PowerupType::None));
    });
}

bool ServerNetworkManager::RoundStarted() const {
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    return gameplay && gameplay->RoundStarted();
}

bool ServerNetworkManager::IsTutorial() const {
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    return gameplay && gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial;
}

// In seconds. The value 40 applies only when no match service is registered; otherwise the
// settings of the service decide.
float ServerNetworkManager::MatchStartLimit() const {
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    return gameplay ? static_cast<float>(gameplay->Settings().matchStartLimit) : 40.0f;
}

std::string ServerNetworkManager::ActiveEventsText() {
    auto* calendar = ServiceLocator::TryGet<CalendarEventsManager>();
    return calendar ? calendar->GetActiveEventsString() : std::string();
}

// Takes the same entry as the clients do when MatchStarted arrives. If the host is still loading a
// scene, that call puts the round off until the load is complete.
void ServerNetworkManager::StartOwnRound() { Core::Networking::Server::Instance().OnPlayersFoundHandler(); }

}  // namespace Marvane
