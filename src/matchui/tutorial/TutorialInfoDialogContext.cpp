/*
 * Shows a message with one button and runs the caller's action after the player confirms. The
 * state object carries text, label and action; InitImpl copies the texts into the widgets and
 * starts the fades, and OkClickHandler fades the popup out before closing it.
 */
#include "matchui/tutorial/TutorialInfoDialogContext.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

TutorialInfoDialogState::TutorialInfoDialogState(std::string message, const std::string& buttonName,
                                                 std::function<void()> onOkClicked)
    : OnOkClicked(std::move(onOkClicked)), Message(std::move(message)) {
    auto* localization = OptionalService<LocalizationManager>();
    // Without a localization service the key itself becomes the label.
    ButtonName = localization ? localization->GetTranslation(buttonName) : buttonName;
}

void TutorialInfoDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    // A state of another type gives null here, and the widgets keep the texts they had.
    _state = std::dynamic_pointer_cast<TutorialInfoDialogState>(state);
    if (_state) {
        if (infoText) infoText->text = _state->Message;
        if (buttonText) buttonText->text = _state->ButtonName;
    }
    if (textGroup) {
        textGroup->alpha = 0;
        // The text fades from 0.2 to 0.6 seconds, the image below from 0 to 0.4.
        Tweening::DOFade(textGroup, 1, FADE_DURATION)->SetDelay(TEXT_DELAY).SetEase(Tweening::Ease::InOutSine);
    }
    if (fadeImage) {
        fadeImage->color = Engine::Color(1, 1, 1, 0);
        Tweening::DOFade(fadeImage, 1, FADE_DURATION)->SetEase(Tweening::Ease::InOutSine);
    }
}

void TutorialInfoDialogContext::OkClickHandler() {
    Engine::Ref<TutorialInfoDialogContext> self(this);
    auto close = [self] {
        TutorialInfoDialogContext* popup = self.Get();
        if (!popup) return;
        popup->StopTweens();
        // The callback is copied before closing, since closing may destroy the popup and release
        // its state.
        std::function<void()> callback = popup->_state ? popup->_state->OnOkClicked : nullptr;
        if (auto* popups = OptionalService<NotificationManager>())
            popups->CloseSpecificDialog(Dialogs::DialogTypeId::TutorialInfoDialog);
        if (callback) callback();
    };
    if (!selfGroup) {
        close();
        return;
    }
    // Input is blocked at once, so a second click during the 0.4 second fade can't start another
    // close.
    selfGroup->interactable = false;
    Tweening::DOFade(selfGroup, 0, FADE_DURATION)->SetEase(Tweening::Ease::InOutSine).OnComplete(close);
}

void TutorialInfoDialogContext::StopTweens() {
    if (textGroup) Tweening::TweenManager::KillByTarget(textGroup);
    if (fadeImage) Tweening::TweenManager::KillByTarget(fadeImage);
}

void TutorialInfoDialogContext::OnDestroy() {
    StopTweens();
    // StopTweens leaves this group out, as it is itself called when the group's fade completes.
    if (selfGroup) Tweening::TweenManager::KillByTarget(selfGroup);
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane
