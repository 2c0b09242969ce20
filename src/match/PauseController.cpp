/*
 * Holds a pause flag, tells subscribers whenever it is written, and drops it when the round
 * finishes.
 */
#include "match/PauseController.h"

#include "match/GameplayManager.h"

namespace Marvane {

PauseController::PauseController(GameplayManager* gameplayManager) : _gameplayManager(gameplayManager) {}

PauseController::~PauseController() { Dispose(); }

void PauseController::SetIsOnPause(bool value) {
    // Stored before the event, so a handler that reads IsOnPause sees the new value.
    _isOnPause = value;
    IsOnPauseChanged.Raise(value);
}

void PauseController::Init() {
    // A non-zero token means already subscribed, so a second Init adds no second handler.
    if (_gameplayManager == nullptr || _roundFinishedToken != 0) return;
    _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe(
        [this](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) { SetIsOnPause(false); }, this);
}

void PauseController::Dispose() {
    if (_gameplayManager && _roundFinishedToken) _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    _roundFinishedToken = 0;
}

}  // namespace Marvane
