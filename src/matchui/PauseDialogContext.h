#pragma once

#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Button;
}

namespace Marvane {
class GameplayManager;
class NotificationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

// The match's pause screen. The match is online and goes on: the dialog only raises this
// client's pause flag and hides the HUD while it is open, and offers continue, settings, unstuck
// and leaving the match (behind a confirmation unless the player is already out and watching).
class PauseDialogContext : public Dialogs::BaseDialogContext {
public:
    // Given to the shared dialog background while the dialog is open.
    Engine::Color backGroundClr{0, 0, 0, 0.6f};
    // Shown but not pressable in the tutorial match.
    std::vector<Engine::UI::Button*> _nonTutorialButtons;
    // Not pressable while the player is spectating.
    std::vector<Engine::UI::Button*> _nonSpectatorButtons;

    // Bound: shows the developer button; nothing sets it.
    bool IsActiveDevBtn() const { return _isActiveDevBtn; }
    void SetIsActiveDevBtn(bool value);
    // The leave confirmation is open.
    bool ConfirmationDialogOpened() const { return _confirmationDialogOpened; }

    void OnContinueButtonClick();
    void OnSettingsButtonClick();
    void OnExitButtonClick();
    void OnUnstuckClick();

    // Clears the pause flag, shows the HUD again and drops the round-finished subscription.
    void Destroy() override;
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void OnRoundFinished();
    void CleanUp(bool showHud);
    void CloseConfirmation();

    bool _confirmationDialogOpened = false;
    Dialogs::DialogManager* _dialogManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    bool _isActiveDevBtn = false;
    bool _cleanedUp = false;
    // The leave confirmation this dialog opened, while it is open.
    Engine::Ref<Dialogs::BaseDialogContext> _confirmation;
    Engine::EventToken _roundFinishedToken = 0;
};

}  // namespace Marvane::Contexts
