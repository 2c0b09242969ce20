/*
 * Keeps the screen awake and covers the scene until the round starts, then closes itself through
 * the dialog manager. Initialising either closes at once or subscribes to the round's start; the
 * event and both teardown paths all end that subscription.
 */
#include "matchui/MatchStarterDialogContext.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "match/GameplayManager.h"
#include "platform/engine/Application.h"

namespace Marvane::Contexts {

void MatchStarterDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _gameplayManager = OptionalService<GameplayManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    SetScreenSleepTimeOut(static_cast<int>(Engine::SleepTimeout::NeverSleep));
    // With no match service the start event could never arrive, so the cover closes instead of
    // staying up for good.
    if (_gameplayManager == nullptr || _gameplayManager->RoundStarted()) {
        Hide();
        return;
    }
    _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([this] { OnRoundStarted(); }, this);
}

void MatchStarterDialogContext::OnRoundStarted() {
    StopListening();
    Hide();
}

void MatchStarterDialogContext::Hide() {
    if (_dialogManager != nullptr) _dialogManager->CloseSpecificDialog(Dialogs::DialogTypeId::MatchStarterDialog);
}

void MatchStarterDialogContext::SetScreenSleepTimeOut(int value) { Engine::Screen::SetSleepTimeout(value); }

// May run several times, as after a round start followed by teardown. A token of 0 means no
// subscription, which makes the repeats harmless.
void MatchStarterDialogContext::StopListening() {
    // Only while the match service that took the subscription is still the registered one.
    if (_gameplayManager != nullptr && _roundStartedToken != 0 && OptionalService<GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
}

void MatchStarterDialogContext::Destroy() {
    StopListening();
    BaseDialogContext::Destroy();
}

void MatchStarterDialogContext::OnDestroy() {
    StopListening();
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Contexts
