/*
 * Pays victory points on a timer while a round runs. Init reads the amount once and starts a
 * single coroutine that calls AddTrophiesToAllPlayers and then waits, until the round is no longer
 * started or Dispose kills it. MayAward is asked again at each payout, so a process that stops
 * being the host stops paying.
 */
#include "match/TrophiesGainController.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticData.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"

namespace Marvane {

TrophiesGainController::~TrophiesGainController() { Dispose(); }

// A matchmaking server wins over the IsHost override, which wins over the network service; with no
// service the answer is no.
bool TrophiesGainController::MayAward() const {
    if (NetworkManager::IsMatchmakingServer()) return true;
    if (IsHost) return IsHost();
    auto* network = NetworkManager::Instance();
    return network && network->IsServer();
}

void TrophiesGainController::Init() {
    _gameplayManager = OptionalService<GameplayManager>();
    _dataManager = OptionalService<DataManager>();
    if (!NetworkManager::IsMatchmakingServer()) {
        bool tutorial = _gameplayManager && _gameplayManager->GameplayMode() == Enumerators::GameplayMode::Tutorial;
        if (!MayAward() || tutorial) return;
    }
    int amount = 10;
    if (_dataManager && _dataManager->StaticData()) amount = _dataManager->StaticData()->GamePlayProcess().autoTrophies;
    // Killing the earlier routine keeps a second Init from paying twice per interval.
    _routine = Utilities::KillCoroutine(_routine);
    _routine = Utilities::StartCoroutine(Award(amount));
}

void TrophiesGainController::Dispose() { _routine = Utilities::KillCoroutine(_routine); }

Engine::Routine TrophiesGainController::Award(int amount) {
    // The round must already count as started here, or the loop ends unpaid. Paying comes before
    // waiting: 12 s of round at amount 10 pays at 0, 5 and 10 s, 30 points.
    while (_gameplayManager && _gameplayManager->RoundStarted()) {
        AddTrophiesToAllPlayers(amount);
        co_await Engine::WaitForSeconds(AUTO_AWARD_TROPHIES_INTERVAL);
    }
}

void TrophiesGainController::AddTrophiesToAllPlayers(int amount) {
    if (!MayAward()) return;
    std::vector<MatchPlayerData*> players;
    if (PlayersSource) {
        players = PlayersSource();
    } else if (_gameplayManager != nullptr) {
        for (MatchPlayerBehaviour* player : _gameplayManager->Players()) players.push_back(&player->Data());
    }
    // Bots and players who left but are not defeated play on, so they score too.
    for (MatchPlayerData* player : players)
        if (player && !player->PlayerStatistics.isDefeated) player->PlayerStatistics.victoryPoints += amount;
}

}  // namespace Marvane
