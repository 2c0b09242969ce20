/*
 * Ties one handler to the current match's pause event and lets go of it on Leave, on a new Join or
 * on destruction.
 */
#include "karts/PauseSubscription.h"

#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "match/PauseController.h"

namespace TarnwellKartPhysics {

void PauseSubscription::Join(std::function<void(bool)> handler) {
    Leave();
    _gameplayManager = Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>();
    _pause = _gameplayManager ? _gameplayManager->PauseController() : nullptr;
    if (_pause != nullptr) _token = _pause->IsOnPauseChanged.Subscribe(std::move(handler));
}

void PauseSubscription::Leave() {
    // The stored pointers may be stale, so the manager is looked up and compared before it is
    // used, and the pause controller is touched only if that manager still returns it.
    if (_token != 0 && _pause != nullptr && Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>() == _gameplayManager &&
        _gameplayManager->PauseController() == _pause)
        _pause->IsOnPauseChanged.Unsubscribe(_token);
    _token = 0;
    _pause = nullptr;
    _gameplayManager = nullptr;
}

}  // namespace TarnwellKartPhysics
