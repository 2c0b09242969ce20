/*
 * Moves the local player's view from one living player to the next and notices when nobody is left
 * to watch. Spectate sets up the state and the subscriptions; from then on each change of target
 * ends in SetTarget, which picks by index from a freshly built list. The death, deactivation or
 * departure of the target leads to SwitchFromDestroyedKart, which either moves on after a delay or
 * waits for a kart to spawn. GetPlayers names those with a kart to show now, GetRealPlayers those
 * still in the match, and only the latter decides the end.
 */
#include "match/SpectatorModeController.h"

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/BackGroundContext.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/KartInfoPanel.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/Connection.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

namespace {

std::string Bool(bool value) { return value ? "True" : "False"; }

bool Watchable(const TarnwellKartPhysics::Kart* kart) {
    return kart != nullptr && kart->Health != nullptr && kart->Health->IsAlive() && kart->gameObject()->activeSelf();
}

}  // namespace

// Only the delayed actions are killed here. Event handlers that outlive the controller hold a
// weak_ptr to _alive and return without touching it once that has expired.
SpectatorModeController::~SpectatorModeController() {
    _transitionSequence = Utilities::KillSequence(_transitionSequence);
    _checkPlayersSequence = Utilities::KillSequence(_checkPlayersSequence);
}

void SpectatorModeController::Init(GameplayManager* gameplay) {
    _gameplayManager = gameplay != nullptr ? gameplay : OptionalService<GameplayManager>();
    _kartManager = OptionalService<KartManager>();
}

MatchPlayerBehaviour* SpectatorModeController::MyPlayer() const {
    PlayersRegistry* registry = _gameplayManager != nullptr ? _gameplayManager->PlayersRegistry() : nullptr;
    return registry != nullptr ? registry->MyPlayer() : nullptr;
}

DeathController* SpectatorModeController::Deaths() const {
    return _kartManager != nullptr ? _kartManager->DeathController() : nullptr;
}

std::vector<MatchPlayerBehaviour*> SpectatorModeController::GetRealPlayers() const {
    std::vector<MatchPlayerBehaviour*> players;
    if (_gameplayManager == nullptr) return players;
    MatchPlayerBehaviour* me = MyPlayer();
    // The kart plays no part here: a player waiting to be revived still counts, which keeps
    // spectating from ending while somebody can come back.
    for (MatchPlayerBehaviour* player : _gameplayManager->Players())
        if (player != me && !player->Data().PlayerStatistics.isDefeated && !player->IsSpectator) players.push_back(player);
    return players;
}

std::vector<MatchPlayerBehaviour*> SpectatorModeController::GetPlayers() const {
    std::vector<MatchPlayerBehaviour*> players;
    for (MatchPlayerBehaviour* player : GetRealPlayers())
        if (Watchable(player->CurrentKart())) players.push_back(player);
    return players;
}

// ---- Watching -----------------------------------------------------------------------------------

void SpectatorModeController::Spectate(Kart* target) {
    Engine::Debug::Log("<color=magenta>Started spectating!</color>");
    // Must be set before a target is chosen: SetTarget returns without one while this is false.
    IsSpectator = true;
    if (MatchPlayerBehaviour* me = MyPlayer()) me->IsSpectator = true;
    if (TarnwellKartPhysics::HUDDialogContext* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->EnableSpectatorState();

    std::weak_ptr<int> alive = _alive;
    if (NetworkManager* network = NetworkManager::Instance()) {
        if (_disconnectedToken) network->OnDisconnected.Unsubscribe(_disconnectedToken);
        _disconnectedToken = network->OnDisconnected.Subscribe([this, alive](Net::Connection& connection) {
            if (!alive.expired()) OnDisconnected(connection);
        });
    }

    _targetIndex = -1;
    if (target == nullptr || target->Health == nullptr || !target->Health->IsAlive()) {
        _targetIndex = 0;
        SetTarget();
    } else {
        SpectateTarget(target);
    }

    // The stored pointer is dereferenced only if it is still the current controller; comparing it
    // first avoids touching one that is gone.
    if (_deaths != nullptr && _deaths == Deaths()) _deaths->OnDeath.Unsubscribe(_deathToken);
    _deaths = Deaths();
    _deathToken = _deaths != nullptr ? _deaths->OnDeath.Subscribe([this, alive](Kart* kart) {
        if (!alive.expired()) OnKartDestroyed(kart);
    })
                                     : 0;

    if (auto* input = TarnwellKartPhysics::InputManager::Instance.Get()) input->SetLookBack(false);
    OnSpectate.Raise();
}

void SpectatorModeController::SpectateTarget(Kart* target) {
    const std::vector<MatchPlayerBehaviour*> players = GetPlayers();
    // A target absent from the list leaves -1, which SetTarget turns into the last player.
    _targetIndex = -1;
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i] == target->Player) _targetIndex = static_cast<int>(i);
    SetTarget();
}

// The index may run past the end here; SetTarget brings it back once there is somebody to watch.
void SpectatorModeController::Next() {
    ++_targetIndex;
    SetTarget();
}

void SpectatorModeController::Previous() {
    --_targetIndex;
    SetTarget();
}

void SpectatorModeController::SetTarget() {
    // Comes before the early returns, so no handler or spectated mark stays on the old kart even
    // when no new target is found.
    UnsubscribeFromTarget();
    if (!IsSpectator || _gameplayManager == nullptr || !_gameplayManager->RoundStarted()) return;
    const std::vector<MatchPlayerBehaviour*> players = GetPlayers();
    if (players.empty()) return;
    const int last = static_cast<int>(players.size()) - 1;
    // With three players, Next from 2 gives 3 and wraps to 0, Previous from 0 gives -1 and wraps
    // to 2. The index is a position in the current list, not a player, so the same number can name
    // someone else after a death.
    if (_targetIndex < 0) _targetIndex = last;
    if (_targetIndex > last) _targetIndex = 0;

    MatchPlayerBehaviour* target = players[static_cast<std::size_t>(_targetIndex)];
    // UnsubscribeFromTarget leaves this set, so OnDisconnected can still tell whether the watched
    // player left while no kart is shown.
    _target = target;
    Kart* kart = target->CurrentKart();
    if (!Watchable(kart)) {
        Transition();
        return;
    }
    _targetKart = kart;
    std::weak_ptr<int> alive = _alive;
    _targetDieToken = kart->Health->OnDie.Subscribe([this, alive](Kart* victim, Kart*) {
        if (!alive.expired()) OnTargetDestroyed(victim);
    });
    _targetActiveToken = kart->OnActiveStateChanged.Subscribe([this, alive](bool active) {
        if (!alive.expired()) OnTargetActiveStateChanged(active);
    });
    if (KartInfoPanel* panel = KartInfoPanel::Of(kart)) panel->SetAsSpectated(true);

    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
        camera->Initialize(kart, true);
    if (TarnwellKartPhysics::HUDDialogContext* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->Initialize(kart);
    // A pending Transition would call Next later and take the view away from the target just
    // chosen.
    _transitionSequence = Utilities::KillSequence(_transitionSequence);
    Engine::Debug::Log("<color=orange>Spectator: SetTarget: " + target->Data().Name + "</color>");
    OnKartChanged.Raise(kart);
}

// Needs _targetKart as it was at subscription, so it has to run before a new kart is stored. It
// also clears the reference and the tokens, so a repeated call finds nothing to remove.
void SpectatorModeController::UnsubscribeFromTarget() {
    // A kart already gone took its events with it.
    if (Kart* kart = _targetKart.Get()) {
        if (kart->Health) kart->Health->OnDie.Unsubscribe(_targetDieToken);
        kart->OnActiveStateChanged.Unsubscribe(_targetActiveToken);
        if (KartInfoPanel* panel = KartInfoPanel::Of(kart)) panel->SetAsSpectated(false);
    }
    _targetKart.Reset();
    _targetDieToken = 0;
    _targetActiveToken = 0;
}

void SpectatorModeController::Transition() {
    Engine::Debug::Log("<color=orange>Spectator: Transition!</color>");
    // Restarts the wait, so a deactivation and a death close together move the view one step
    // rather than two.
    _transitionSequence = Utilities::KillSequence(_transitionSequence);
    std::weak_ptr<int> alive = _alive;
    _transitionSequence = Utilities::DoActionDelayed(
        [this, alive] {
            if (alive.expired()) return;
            // The handle is cleared first because Next reaches SetTarget, which would otherwise
            // kill the sequence whose callback is still running.
            _transitionSequence = {};
            Next();
        },
        TRANSITION_WAIT_TIME);
}

void SpectatorModeController::SwitchFromDestroyedKart() {
    const std::size_t spectatable = GetPlayers().size();
    Engine::Debug::Log("<color=#663399>Spectator: SwitchFromDestroyedKart, alivePlayers: " + std::to_string(spectatable) +
                       "</color>");
    // This counts players with a living, active kart. At zero a timed Next would find no one, so
    // the next spawn drives the switch instead.
    if (spectatable > 0) {
        Transition();
        return;
    }
    Engine::Debug::Log("<color=#663399>Spectator: Re-subscribed on kart spawn!</color>");
    StopWaitingForKart();
    if (_kartManager == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    _kartAddedToken = _kartManager->OnKartAdded.Subscribe([this, alive](Kart* kart) {
        if (!alive.expired()) OnKartSpawned(kart);
    });
}

// Ends both stages of the wait: for a kart to appear, and for that kart to receive its player.
void SpectatorModeController::StopWaitingForKart() {
    if (_kartAddedToken != 0 && _kartManager != nullptr) _kartManager->OnKartAdded.Unsubscribe(_kartAddedToken);
    _kartAddedToken = 0;
    if (_playerChangedToken != 0) NetworkKartBehaviour::PlayerChanged.Unsubscribe(_playerChangedToken);
    _playerChangedToken = 0;
}

// ---- Handlers -----------------------------------------------------------------------------------

void SpectatorModeController::OnTargetDestroyed(Kart* target) {
    MatchPlayerBehaviour* player = _target.Get();
    Engine::Debug::Log("<color=#663399>Spectator: OnTargetDestroyed: " + (target ? target->KartName() : std::string()) +
                       ", alivePlayers: " + std::to_string(GetPlayers().size()) + ", target defeated: " +
                       Bool(player != nullptr && player->Data().PlayerStatistics.isDefeated) + "</color>");
    // Removed before the switch, so a later deactivation of the same dead kart does not start
    // another one.
    UnsubscribeFromTarget();
    SwitchFromDestroyedKart();
}

void SpectatorModeController::OnTargetActiveStateChanged(bool isActive) {
    if (isActive) return;
    _checkPlayersSequence = Utilities::KillSequence(_checkPlayersSequence);
    std::weak_ptr<int> alive = _alive;
    // The count is taken after CHECK_PLAYERS_TIME rather than now, so a defeat recorded in the
    // meantime is included. The switch below does not wait for it.
    _checkPlayersSequence = Utilities::DoActionDelayed(
        [this, alive] {
            if (alive.expired()) return;
            _checkPlayersSequence = {};
            const std::size_t left = GetRealPlayers().size();
            Engine::Debug::Log("<color=#663399>Spectator: Players left to spectate: " + std::to_string(left) + "</color>");
            if (left == 0) StopSpectating();
        },
        CHECK_PLAYERS_TIME);
    SwitchFromDestroyedKart();
}

// Handles deaths reported by the death controller, not just the target's. A player killed but not
// defeated stays in the count, so spectating goes on.
void SpectatorModeController::OnKartDestroyed(Kart* kart) {
    const std::size_t left = GetRealPlayers().size();
    const MatchPlayerBehaviour* player = kart != nullptr ? kart->Player : nullptr;
    Engine::Debug::Log("<color=#663399>Spectator: " + (kart ? kart->KartName() : std::string()) + " destroyed! Defeated: " +
                       (player != nullptr ? Bool(player->Data().PlayerStatistics.isDefeated) : std::string("null")) +
                       " Players left to spectate: " + std::to_string(left) + "</color>");
    if (left == 0) StopSpectating();
}

void SpectatorModeController::OnDisconnected(Net::Connection& connection) {
    const std::size_t left = GetRealPlayers().size();
    Engine::Debug::Log("<color=#663399>Spectator: Player " + std::to_string(connection.Id().Number) +
                       " disconnected! Players left to spectate: " + std::to_string(left) + "</color>");
    if (left == 0) {
        StopSpectating();
        return;
    }
    MatchPlayerBehaviour* target = _target.Get();
    Net::NetworkEntity* entity = target != nullptr ? target->entity() : nullptr;
    // Compares the connection with the one that controls the watched player's entity, so another
    // player's departure leaves the view alone.
    if (entity != nullptr && entity->ControllerId() == connection.Id()) SwitchFromDestroyedKart();
}

void SpectatorModeController::OnKartSpawned(Kart* kart) {
    if (kart == nullptr) return;
    const MatchPlayerBehaviour* player = kart->Player;
    Engine::Debug::Log("<color=#663399>Spectator: Kart spawned: " + kart->KartName() + ", hp = " +
                       std::to_string(kart->Health ? kart->Health->CurrentValue() : 0) + ", alive = " +
                       Bool(kart->Health && kart->Health->IsAlive()) + ", kart is bot: " + Bool(kart->IsBot) +
                       ", player is bot: " + (player != nullptr ? Bool(player->IsBot) : std::string("null")) +
                       ", alivePlayers: " + std::to_string(GetPlayers().size()) + "</color>");
    // GetPlayers finds karts through their players, so a kart without one cannot be found yet; the
    // check then waits for PlayerChanged.
    if (player != nullptr) {
        CheckSpectatable();
        return;
    }
    Engine::Debug::Log("<color=#663399>Spectator:  + Subscribed on player change</color>");
    if (_playerChangedToken != 0) NetworkKartBehaviour::PlayerChanged.Unsubscribe(_playerChangedToken);
    // PlayerChanged is not tied to one kart, so the handler compares the bound kart with this one.
    // A later spawn without a player replaces the wait, leaving the newest kart awaited.
    Engine::Ref<Kart> awaited(kart);
    std::weak_ptr<int> alive = _alive;
    _playerChangedToken = NetworkKartBehaviour::PlayerChanged.Subscribe([this, alive, awaited](Kart* bound) {
        if (alive.expired() || bound == nullptr || bound != awaited.Get()) return;
        NetworkKartBehaviour::PlayerChanged.Unsubscribe(_playerChangedToken);
        _playerChangedToken = 0;
        Engine::Debug::Log("<color=#663399>Spectator:  - Unsubscribed from player change, bot = " +
                           Bool(bound->Player != nullptr && bound->Player->IsBot) +
                           ", alivePlayers: " + std::to_string(GetPlayers().size()) + "</color>");
        CheckSpectatable();
    });
}

void SpectatorModeController::CheckSpectatable() {
    // With nobody watchable the spawn subscription stays, so a later kart gets another chance.
    if (GetPlayers().empty()) return;
    StopWaitingForKart();
    Next();
}

// ---- The end ------------------------------------------------------------------------------------

bool SpectatorModeController::RoundEndsOnHostsWord() const {
    // The own kart's runtime: several peers may share one process.
    Kart* mine = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    auto* behaviour = mine != nullptr ? mine->GetComponent<NetworkKartBehaviour>() : nullptr;
    // Without an own kart, its behaviour or a runtime on it, the process's current runtime
    // decides. With no runtime at all the answer is false and this peer ends the round itself.
    INetworkRuntime* runtime = behaviour != nullptr && behaviour->Runtime() != nullptr ? behaviour->Runtime()
                                                                                       : CurrentNetworkRuntime();
    return runtime != nullptr && runtime->IsClient();
}

void SpectatorModeController::StopSpectating() {
    // A client leaves the end to the host, which ends the round once fewer than two players stand
    // and sends its ranking with it: a finish here would show results of this peer's own making,
    // and the host's end would then reach a round already let go.
    if (RoundEndsOnHostsWord()) {
        Engine::Debug::Log("<color=#663399>Spectator: nobody left to watch; the host ends the round</color>");
        // The client keeps its spectator state and subscriptions here, so an awaited kart that
        // spawns before the host's word can still be watched.
        return;
    }
    // Comes before the finish, so pending delayed steps are gone and a further death or disconnect
    // does not finish the round again.
    Dispose();
    BackGroundContext::onImageChanged.Raise(Engine::Color(1, 1, 1, 0), nullptr);
    if (_gameplayManager != nullptr) _gameplayManager->FinishAndShowResults(false, false, true, false, false, false);
}

void SpectatorModeController::Dispose() {
    // With this false, a later Next or Previous no longer picks a target. The tokens below are
    // zeroed, so calling Dispose twice unsubscribes once.
    IsSpectator = false;
    if (_disconnectedToken != 0)
        if (NetworkManager* network = NetworkManager::Instance()) network->OnDisconnected.Unsubscribe(_disconnectedToken);
    _disconnectedToken = 0;
    _transitionSequence = Utilities::KillSequence(_transitionSequence);
    _checkPlayersSequence = Utilities::KillSequence(_checkPlayersSequence);
    StopWaitingForKart();
    // A death controller replaced since took the subscription with it.
    if (_deaths != nullptr && _deaths == Deaths()) _deaths->OnDeath.Unsubscribe(_deathToken);
    _deaths = nullptr;
    _deathToken = 0;
}

}  // namespace Marvane
