/*
 * Turns the match's global events into calls on the game. Player events are resolved to a match
 * player by id; station, objective and match-end events go through the gameplay manager found in
 * Awake; hits, kills, contacts, buffs, calendar objects and client readiness are raised again on
 * the network service; the rest call a service or a static function directly. Connection and kart
 * ids are looked up in Runtime(), which prefers the runtime given to UseRuntime. Awake has to run
 * before events arrive, because station and objective events are dropped without a log line while
 * the gameplay manager is null.
 */
#include "netsession/NetworkInGameEventListener.h"

#include <string>

#include "app/DataManager.h"
#include "combat/PowerupsController.h"
#include "karts/Kart.h"
#include "karts/KartEffectsController.h"
#include "netschema/BuffEvent.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/KartExplosionEvent.h"
#include "netschema/KillEvent.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/ObjectiveChanged.h"
#include "netschema/RefreshObjectiveData.h"
#include "netschema/PowerupPickedUp.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "app/OptionalService.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/Leaderboards.h"
#include "match/ObjectivesController.h"
#include "match/WZStationsController.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "netsession/Server.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

// The services are looked up once and kept as plain pointers that this class does not own. The
// handlers test the gameplay manager for null before they use it, so a scene without one still
// receives events.
void NetworkInGameEventListener::Awake() {
    _gameplayManager = OptionalService<GameplayManager>();
    _kartManager = OptionalService<KartManager>();
    _dataManager = OptionalService<DataManager>();
}

// The pointer is stored before the listener is bound, so Runtime() already answers with this
// runtime if an event arrives during the binding. Null binds nothing and puts Runtime() back on
// the current runtime.
void NetworkInGameEventListener::UseRuntime(Net::NetworkRuntime* runtime) {
    _runtime = runtime;
    if (runtime != nullptr) runtime->BindListener(*this);
}

// Without a tied runtime the cast gives null in two cases: there is no current runtime, or it is
// not a Net::NetworkRuntime. Callers therefore have to test the result.
Net::NetworkRuntime* NetworkInGameEventListener::Runtime() const {
    if (_runtime != nullptr) return _runtime;
    return dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
}

// The registry of the runtime's scene comes first; the gameplay manager's is used only when the
// scene has none. The two are not searched in turn: if the scene's registry exists but lacks id 7,
// the result is null even when the manager's registry holds a player 7.
MatchPlayerBehaviour* NetworkInGameEventListener::FindPlayer(int playerId) const {
    PlayersRegistry* registry = nullptr;
    if (PlayersRegistryBehaviour* scene = PlayersRegistryBehaviour::ForRuntime(Runtime())) registry = scene->Registry();
    if (registry == nullptr && _gameplayManager != nullptr) registry = _gameplayManager->PlayersRegistry();
    if (registry != nullptr) {
        // Empty entries are skipped before their record is read. The first match wins, so a
        // duplicate id later in the list is never reached.
        for (const auto& player : registry->Players()) {
            if (player && player->Data().PlayerId == playerId) return player.Get();
        }
    }
    // Reached both when no registry was found and when the registry lacks the id; the log line is
    // the same for the two.
    Engine::Debug::LogError("Player with " + std::to_string(playerId) + " is null!");
    return nullptr;
}

// The calendar's active events are set before the match starts, so they are in place while
// StartMatch runs. A missing calendar service does not hold the start back.
void NetworkInGameEventListener::OnEvent(const MatchStarted& evnt) {
    if (auto* calendar = OptionalService<CalendarEventsManager>()) calendar->SetActiveEvents(evnt.ActiveEvents());
    Core::Networking::Server::Instance().StartMatch();
}

// The source stays null when the event names no connection, when there is no runtime, or when the
// runtime does not find the connection. The event is raised all the same, so subscribers to
// OnClientReady have to accept a null source.
void NetworkInGameEventListener::OnEvent(const ClientReadyEvent& evnt) {
    Net::Connection* source = nullptr;
    if (!evnt.RaisedBy().IsNone())
        if (Net::NetworkRuntime* runtime = Runtime()) source = runtime->FindConnection(evnt.RaisedBy());
    Engine::Debug::Log("<color=green>---- ClientReadyEvent by: " +
                       (source != nullptr ? std::to_string(source->Id().Number) : std::string()) + "</color>");
    if (NetworkManager* network = NetworkManager::Instance()) network->OnClientReady.Raise(source);
}

// Leaving only marks the player's statistics here; the registry entry is not removed, so later
// events can still find the player by id.
void NetworkInGameEventListener::OnEvent(const ClientLeaveEvent& evnt) {
    if (MatchPlayerBehaviour* player = FindPlayer(evnt.PlayerID())) player->Data().PlayerStatistics.SetAsLeft();
}

void NetworkInGameEventListener::OnEvent(const PlayerStaticValuesInitialized& evnt) {
    if (MatchPlayerBehaviour* player = FindPlayer(evnt.PlayerId())) player->Initialize(evnt);
}

void NetworkInGameEventListener::OnEvent(const PlayerKartChanged& evnt) {
    MatchPlayerBehaviour* player = FindPlayer(evnt.PlayerId());
    if (player == nullptr) return;
    Net::NetworkRuntime* runtime = Runtime();
    // ChangeKart is called even when the kart's entity is not found, and then receives null.
    player->ChangeKart(runtime != nullptr ? runtime->FindEntity(evnt.Kart()) : nullptr);
}

// The event is passed on unchanged and nothing is applied here; without a network service it is
// dropped.
void NetworkInGameEventListener::OnEvent(const DamageEvent& evnt) {
    if (NetworkManager* network = NetworkManager::Instance()) network->OnDamageEvent.Raise(evnt);
}

void NetworkInGameEventListener::OnEvent(const WZStationSlotWasUsed& evnt) {
    // Two things can be absent, the gameplay manager or its station controller, and either one
    // ends the handler quietly. The other station handlers follow the same pattern.
    if (auto* stations = _gameplayManager ? _gameplayManager->WZStationsController() : nullptr)
        stations->OnSlotWasUsedEventHandler(evnt);
}

void NetworkInGameEventListener::OnEvent(const WZStationSlotWasSetted& evnt) {
    if (auto* stations = _gameplayManager ? _gameplayManager->WZStationsController() : nullptr)
        stations->OnSlotWasSettedEventHandler(evnt);
}

void NetworkInGameEventListener::OnEvent(const WZStationSlotWasCreated& evnt) {
    if (auto* stations = _gameplayManager ? _gameplayManager->WZStationsController() : nullptr)
        stations->OnSlotWasCreatedHandler(evnt);
}

void NetworkInGameEventListener::OnEvent(const WZStationLeaveEvent& evnt) {
    if (auto* stations = _gameplayManager ? _gameplayManager->WZStationsController() : nullptr)
        stations->OnLeaveEventHandler(evnt);
}

void NetworkInGameEventListener::OnEvent(const KillEvent& evnt) {
    if (NetworkManager* network = NetworkManager::Instance()) network->OnKillEvent.Raise(evnt);
}

void NetworkInGameEventListener::OnEvent(const CollisionEvent& evnt) {
    if (NetworkManager* network = NetworkManager::Instance()) network->OnCollisionEvent.Raise(evnt);
}

void NetworkInGameEventListener::OnEvent(const BuffEvent& evnt) {
    if (NetworkManager* network = NetworkManager::Instance()) network->OnBuffEvent.Raise(evnt);
}

void NetworkInGameEventListener::OnEvent(const CalendarEventObjectCreated& evnt) {
    NetworkManager* network = NetworkManager::Instance();
    if (network != nullptr && network->OnCalendarEventObjectCreated.HasSubscribers())
        network->OnCalendarEventObjectCreated.Raise(evnt);
}

void NetworkInGameEventListener::OnEvent(const CalendarEventObjectCollected& evnt) {
    NetworkManager* network = NetworkManager::Instance();
    if (network != nullptr && network->OnCalendarEventObjectCollected.HasSubscribers())
        network->OnCalendarEventObjectCollected.Raise(evnt);
}

// Needs only the position in the event, so the effect appears even if the exploded kart has no
// entity on this peer.
void NetworkInGameEventListener::OnEvent(const KartExplosionEvent& evnt) {
    KartEffectsController::SpawnExplosionVfx(evnt.Position());
}

void NetworkInGameEventListener::OnEvent(const PowerupPickedUp& evnt) {
    Net::NetworkRuntime* runtime = Runtime();
    // The lookup runs from runtime to entity to game object to Kart component. A break at any of
    // these steps leaves the kart null, so the single test below covers them all.
    Net::NetworkEntity* entity = runtime != nullptr ? runtime->FindEntity(evnt.Kart()) : nullptr;
    auto* kart = entity != nullptr && entity->gameObject() != nullptr
                     ? entity->gameObject()->GetComponent<TarnwellKartPhysics::Kart>()
                     : nullptr;
    if (kart == nullptr) {
        Engine::Debug::LogError("PowerupPickedUp event received null, kart = " + evnt.Kart().ToString());
        return;
    }
    PowerupsController::PickUp(kart, static_cast<PowerupType>(evnt.PowerupType()), evnt.Charges());
}

// The order matters: the ranking is merged first and the results are shown last, so the results
// screen is opened on the updated list. The ranking text is logged before the checks, so it
// appears in the log even when it is not used.
void NetworkInGameEventListener::OnEvent(const MatchEnded& evnt) {
    Engine::Debug::Log("<color=green>LEAD: get server leaderbord: " + evnt.Leaderboard() + "</color>");
    if (_gameplayManager == nullptr) return;
    // The player left the round already (an exit of their own): its records are gone and its
    // results shown, so the host's ranking has nothing left to merge into.
    if (_gameplayManager->RoundFinishedRecently()) {
        Engine::Debug::LogWarning("The host's match end came after this peer's own; its ranking is not merged");
        return;
    }
    if (Leaderboards* leaderboards = _gameplayManager->Leaderboards()) {
        // The parsed ranking is moved into the leaderboards, so it must not be read after that
        // call.
        LeaderboardsHelper::Parsed parsed = leaderboards->Helper.Parse(evnt.Leaderboard());
        // A text that is no ranking at all leaves the local one; the match still ends.
        if (parsed.ok)
            leaderboards->UpdateListFromServer(std::move(parsed));
        else
            leaderboards->UpdateList();
    }
    // Reached whether the ranking was parsed, could not be parsed, or there are no leaderboards at
    // all: a bad text never keeps the match from ending.
    _gameplayManager->FinishAndShowResults(true, false, false, true, false, false);
}

// ---- Objectives ---------------------------------------------------------------------------------

void NetworkInGameEventListener::OnEvent(const ObjectiveChanged& evnt) {
    if (ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr)
        objectives->SetCurrentObjective(evnt.id(), evnt.duration(), evnt.isLast());
}

// No test of host or client is made here; the event goes to the objectives controller on whichever
// peer receives it.
void NetworkInGameEventListener::OnEvent(const ClientFocusRestored& evnt) {
    if (ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr)
        objectives->ClientFocusRestoredHandler(evnt);
}

void NetworkInGameEventListener::OnEvent(const RefreshObjectiveData& evnt) {
    if (ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr)
        objectives->ObjectiveDataRefreshedHandler(evnt);
}

}  // namespace Marvane
