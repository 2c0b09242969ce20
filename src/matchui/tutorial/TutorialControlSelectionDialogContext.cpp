/*
 * Remembers the scheme of the toggle last switched on, and on confirm raises it through a static
 * event, fades the popup out and has the notification manager close it. The fade and the delayed
 * close share one duration, so the popup goes when the fade is due to end.
 */
#include "matchui/tutorial/TutorialControlSelectionDialogContext.h"

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

void TutorialControlSelectionDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    Engine::Ref<TutorialControlSelectionDialogContext> self(this);
    auto listen = [&self](Engine::UI::Toggle* toggle, void (TutorialControlSelectionDialogContext::*handler)(bool)) {
        if (!toggle) return;
        // The handler holds a reference, not a bare pointer, so a toggle that fires after the
        // popup is gone does nothing.
        toggle->onValueChanged.Subscribe([self, handler](bool isOn) {
            if (auto* popup = self.Get()) (popup->*handler)(isOn);
        });
    };
    listen(joystick, &TutorialControlSelectionDialogContext::OkJoystickClick);
    listen(arrows, &TutorialControlSelectionDialogContext::OkArrowsClick);
    listen(swipes, &TutorialControlSelectionDialogContext::OkSwipesClick);
    _group = GetComponent<Engine::UI::CanvasGroup>();
    if (_group) {
        _group->alpha = 0;
        Tweening::DOFade(_group, 1, ANIMATION_DURATION);
    }
}

void TutorialControlSelectionDialogContext::OkJoystickClick(bool isOn) {
    if (isOn) _type = ControlType::Joystick;
}
void TutorialControlSelectionDialogContext::OkArrowsClick(bool isOn) {
    if (isOn) _type = ControlType::SteerButtons;
}
void TutorialControlSelectionDialogContext::OkSwipesClick(bool isOn) {
    if (isOn) _type = ControlType::Swipes;
}

void TutorialControlSelectionDialogContext::OnConfirmClick() {
    // With no toggle switched on and no Select call, this reports Joystick, the initial value.
    OnControlSelected.Raise(_type);
    if (_group) {
        // A confirm within the first 0.3 seconds meets the fade-in still running; it is killed so
        // that two tweens don't drive the same alpha.
        Tweening::TweenManager::KillByTarget(_group);
        _group->interactable = false;
        Tweening::DOFade(_group, 0, ANIMATION_DURATION);
    }
    // The action captures nothing and looks the manager up when it fires, so it doesn't depend on
    // this popup.
    Utilities::DoActionDelayed(
        [] {
            if (auto* popups = OptionalService<NotificationManager>())
                popups->CloseSpecificDialog(Dialogs::DialogTypeId::TutorialControlSelectionDialog);
        },
        ANIMATION_DURATION);
}

void TutorialControlSelectionDialogContext::OnDestroy() {
    if (_group) Tweening::TweenManager::KillByTarget(_group);
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane
