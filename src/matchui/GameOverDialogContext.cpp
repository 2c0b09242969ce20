/*
 * Runs the defeat popup and a separate winner panel. On opening, the popup counts the undefeated
 * players and, if the match is practically decided, starts a countdown routine that ends in the
 * same exit path as the button. Exit restores the dialogs, hides the HUD's content and finishes
 * the match for this player; spectate only closes the popup and lifts the death effect from the
 * camera.
 */
#include "matchui/GameOverDialogContext.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "matchui/HUDDialogContext.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

void CloseGameOverPopups() {
    if (auto* popups = OptionalService<NotificationManager>())
        popups->CloseSpecificDialog(Dialogs::DialogTypeId::GameOverDialog);
}

}  // namespace

void GameOverDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    if (_exitCountdownText != nullptr) _exitCountdownText->gameObject()->SetActive(false);
    int undefeated = 0;
    if (auto* gameplay = OptionalService<GameplayManager>())
        for (MatchPlayerBehaviour* player : gameplay->Players())
            if (!player->Data().PlayerStatistics.isDefeated) ++undefeated;
    // Two undefeated players leave the choice open; one or none starts the countdown. Without a
    // gameplay manager the count stays 0, so the countdown starts then too.
    if (undefeated <= 1) SetContinueCountdown();
}

void GameOverDialogContext::SetContinueCountdown() {
    // A countdown still running is stopped first, otherwise both would reach the exit.
    StopCoroutine(_showRoutine);
    _showRoutine = StartCoroutine(ShowRoutine());
}

Engine::Routine GameOverDialogContext::ShowRoutine() {
    int timeLeft = _showTimeWhenDefeated;
    const std::string text = GetTranslation(CountdownKey);
    // Spectating is withdrawn, since the popup is about to leave by itself.
    if (_spectateButton != nullptr) _spectateButton->SetActive(false);
    if (_exitCountdownText != nullptr) _exitCountdownText->gameObject()->SetActive(true);
    // From 5 the text shows 5, 4, 3, 2, 1 for a second each, then the exit follows. A start value
    // of 0 or less exits without waiting.
    while (timeLeft > 0) {
        if (_exitCountdownText != nullptr) _exitCountdownText->SetText(text + " (" + std::to_string(timeLeft) + ")");
        co_await Engine::WaitForSeconds(1.0f);
        --timeLeft;
    }
    OnExitClick();
}

void GameOverDialogContext::OnExitClick() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->SetVisibility(true);
    // The HUD's content goes before the results are asked for.
    if (auto* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->PrepareFade();
    CloseGameOverPopups();
    if (auto* gameplay = OptionalService<GameplayManager>()) {
        // The exit is this player's own finish: a flag that keeps out the server's finish must
        // not keep it out too.
        gameplay->IgnoreRoundFinishedServerEvent(false);
        gameplay->FinishAndShowResults(false, false, true, true, false, false);
    }
}

void GameOverDialogContext::OnSpectateClick() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->SetVisibility(true);
    CloseGameOverPopups();
    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
        camera->SetDeathPostProcessing(false);
}

void GameOverDialogContext::OnDestroy() {
    // Stopped before the base teardown, so the routine cannot resume and call the exit on a
    // destroyed dialog.
    StopCoroutine(_showRoutine);
    BaseDialogContext::OnDestroy();
}

// ---- The winner panel ---------------------------------------------------------------------------

void GameOverScreen::Awake() { _instance = this; }

// The object has to begin active so that Awake registers the instance; it is hidden only here, and
// Show can still find it.
void GameOverScreen::Start() { gameObject()->SetActive(false); }

void GameOverScreen::Show(const std::string& winnerText) {
    if (_winnerText != nullptr) _winnerText->SetText(winnerText);
    gameObject()->SetActive(true);
}

void GameOverScreen::OnDestroy() {
    // Clears the slot only if it still points here, so a later panel's registration survives.
    if (_instance.Get() == this) _instance.Reset();
}

}  // namespace Marvane
