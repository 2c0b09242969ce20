/*
 * Runs the pause dialog: opening it raises the pause flag, hides the HUD and tints the shared
 * background, and CleanUp takes these back. InitImpl finds the services and disables the buttons
 * that do not fit a tutorial or a spectator. Continue, unstuck and exit close the dialog through
 * the dialog manager; for a player still in the match, exit first opens a confirmation popup. If
 * the round finishes meanwhile, OnRoundFinished closes that popup. Destroy and OnDestroy both lead
 * to CleanUp, which does its work once.
 */
#include "matchui/PauseDialogContext.h"

#include <memory>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "match/GameplayManager.h"
#include "match/PauseController.h"
#include "match/SpectatorModeController.h"
#include "match/UnstuckController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Selectable.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;
using TarnwellKartPhysics::HUDDialogContext;

namespace {

void ShowHud(bool visible) {
    if (HUDDialogContext* hud = HUDDialogContext::Instance()) hud->gameObject()->SetActive(visible);
}

void ForceHealthBar() {
    if (HUDDialogContext* hud = HUDDialogContext::Instance()) hud->ForceUpdateHealthBar();
}

}  // namespace

void PauseDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("IsActiveDevBtn", this, &PauseDialogContext::IsActiveDevBtn);
}

void PauseDialogContext::SetIsActiveDevBtn(bool value) {
    _isActiveDevBtn = value;
    // Bound views learn of the change from this notice, so it must follow the write.
    OnPropertyChanged(this, &PauseDialogContext::IsActiveDevBtn);
}

void PauseDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _notificationManager = OptionalService<NotificationManager>();
    BackGroundContext::onImageChanged.Raise(backGroundClr, nullptr);

    if (_gameplayManager != nullptr) {
        // The callback holds a Ref and asks it for the dialog at each call, so a round end that
        // comes after the dialog is gone does nothing.
        Engine::Ref<PauseDialogContext> self(this);
        _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe(
            [self](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
                if (PauseDialogContext* pause = self.Get()) pause->OnRoundFinished();
            });
        // CleanUp lowers this flag again; the two calls must stay paired, or the client would
        // remain marked as paused.
        if (PauseController* pause = _gameplayManager->PauseController()) pause->SetIsOnPause(true);
    }
    ShowHud(false);

    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial())
        for (Engine::UI::Button* button : _nonTutorialButtons)
            if (button != nullptr) button->SetInteractable(false);
    // This block, like the tutorial one, only disables. A button in both lists therefore stays off
    // if either case applies.
    SpectatorModeController* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    if (spectator != nullptr && spectator->IsSpectator)
        for (Engine::UI::Button* button : _nonSpectatorButtons)
            if (button != nullptr) button->SetInteractable(false);
}

void PauseDialogContext::OnContinueButtonClick() {
    if (_dialogManager != nullptr) _dialogManager->CloseLast();
    // The HUD was inactive while the dialog was open, so its health bar is brought up to date
    // after the close.
    ForceHealthBar();
}

void PauseDialogContext::OnSettingsButtonClick() {
    if (_dialogManager != nullptr) _dialogManager->Open(DialogTypeId::SettingsDialog);
    // The order matters: raised after the open call, this dialog's tint overrides one sent during
    // it.
    BackGroundContext::onImageChanged.Raise(backGroundClr, nullptr);
}

void PauseDialogContext::OnExitButtonClick() {
    SpectatorModeController* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    if (spectator != nullptr && spectator->IsSpectator) {
        // Already out of the match: it ends for this player as a finished one.
        GameplayManager* gameplay = _gameplayManager;
        // Closing can destroy this dialog, so the manager was copied to a local first and no
        // member is read afterwards.
        if (_dialogManager != nullptr) _dialogManager->CloseSpecificDialog(DialogTypeId::PauseDialog);
        if (gameplay != nullptr) gameplay->FinishAndShowResults(false, false, true, false, false, false);
        return;
    }
    // Without a notification manager the player cannot be asked, so the exit button does nothing.
    if (_notificationManager == nullptr) return;
    // Raised before the popup opens, so a round end from here on closes it.
    _confirmationDialogOpened = true;
    Engine::Ref<PauseDialogContext> self(this);
    auto state = std::make_shared<Dialogs::ConfirmationDialogState>(
        [self] {
            PauseDialogContext* pause = self.Get();
            if (pause == nullptr) return;
            // Lowered before the match is finished below: a round end raised by that call then
            // finds no popup to close.
            pause->_confirmationDialogOpened = false;
            pause->_confirmation = nullptr;
            // A leave by button: the player counts as defeated.
            GameplayManager* gameplay = pause->_gameplayManager;
            // The same rule as for spectators: the pause object may be gone after this call, so
            // only the local copy is used.
            if (pause->_dialogManager != nullptr) pause->_dialogManager->CloseSpecificDialog(DialogTypeId::PauseDialog);
            if (gameplay != nullptr) gameplay->FinishAndShowResults(false, true, true, false, false, false);
        },
        [self] {
            // Declining only forgets the popup; the pause dialog stays open.
            if (PauseDialogContext* pause = self.Get()) {
                pause->_confirmationDialogOpened = false;
                pause->_confirmation = nullptr;
            }
        },
        Dialogs::ConfirmationDialogType::Exit);
    _confirmation = _notificationManager->Open(DialogTypeId::ConfirmationDialog, state, true);
}

// The match ended while the leave confirmation was open: its confirm must not run after the end.
void PauseDialogContext::OnRoundFinished() {
    if (_confirmationDialogOpened) CloseConfirmation();
}

void PauseDialogContext::CloseConfirmation() {
    // Lowered before closing, so a second round-finished event during the close does not come back
    // in here.
    _confirmationDialogOpened = false;
    if (_notificationManager == nullptr) return;
    // Our own popup, even when another opened above it meanwhile.
    Dialogs::BaseDialogContext* confirmation = _confirmation.Get();
    _confirmation = nullptr;
    // The popup may have left the manager's stack already, so it is closed by pointer only while
    // the manager still lists it.
    if (confirmation != nullptr && _notificationManager->Contains(confirmation))
        _notificationManager->Close(confirmation);
    else
        _notificationManager->CloseLast();
}

void PauseDialogContext::OnUnstuckClick() {
    Engine::Debug::Log("I'm stuck! Clicked");
    GameplayManager* gameplay = _gameplayManager;
    // As on exit, the rest works on the local copy because closing can destroy this dialog.
    if (_dialogManager != nullptr) _dialogManager->CloseSpecificDialog(DialogTypeId::PauseDialog);
    if (gameplay != nullptr)
        if (UnstuckController* unstuck = gameplay->UnstuckController()) unstuck->Unstuck();
    ForceHealthBar();
}

void PauseDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    // Closed through the dialog stack, the match scene is still there, so the HUD comes back.
    CleanUp(true);
}

void PauseDialogContext::OnDestroy() {
    // Also when the object goes with its scene, without its stack closing it; the HUD goes too then.
    CleanUp(false);
    BaseDialogContext::OnDestroy();
}

void PauseDialogContext::CleanUp(bool showHud) {
    // After a normal close OnDestroy arrives here as well. Returning keeps it from lowering the
    // pause flag or clearing the tint of a pause dialog opened in between.
    if (_cleanedUp) return;
    _cleanedUp = true;
    // The match service may be gone already at shutdown.
    GameplayManager* gameplay = OptionalService<GameplayManager>() == _gameplayManager ? _gameplayManager : nullptr;
    // Null when the service is gone or another has taken its place, so the stored pointer is not
    // dereferenced then.
    if (gameplay != nullptr)
        if (PauseController* pause = gameplay->PauseController()) pause->SetIsOnPause(false);
    if (showHud) ShowHud(true);
    // An alpha of 0 takes the tint away.
    BackGroundContext::onImageChanged.Raise(Engine::Color(0, 0, 0, 0), nullptr);
    if (gameplay != nullptr) gameplay->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    _roundFinishedToken = 0;
}

}  // namespace Marvane::Contexts
