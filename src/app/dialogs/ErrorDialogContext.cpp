/*
 * Fills the shared error popup from its state and runs the callback of the pressed button.
 * InitImpl writes the texts over the template's defaults, and both handlers close the whole error
 * group before calling back.
 */
#include "app/dialogs/ErrorDialogContext.h"

#include "app/ServiceLocator.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Text.h"

namespace Marvane::Dialogs {

void ErrorDialogContext::InitImpl(DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _state = std::dynamic_pointer_cast<ErrorDialogState>(state);
    if (!_state) return;
    if (infoText) infoText->text = _state->Message;
    if (!_state->OtherButtonText.empty() && otherButtonText) {
        // The template leaves this button inactive, so it appears just when the state has a label
        // for it.
        if (Engine::GameObject* button = otherButtonText->gameObject()->ParentObject()) button->SetActive(true);
        otherButtonText->text = _state->OtherButtonText;
    }
    if (primaryButtonText && !_state->PrimaryButtonText.empty()) {
        // The translator goes off first, otherwise it could overwrite the caller's text.
        if (auto* translator = primaryButtonText->GetComponent<I18n::Localize>()) translator->SetEnabled(false);
        primaryButtonText->text = _state->PrimaryButtonText;
    }
}

void ErrorDialogContext::OkClickHandler() {
    // Copied before the close, which may destroy this popup and its state along with it.
    auto callback = _state ? _state->OnOkClicked : nullptr;
    ServiceLocator::Get<NotificationManager>()->CloseSpecificDialog(DialogTypeId::ErrorDialog, true);
    if (callback) callback();
}

void ErrorDialogContext::OtherButtonClickHandler() {
    auto callback = _state ? _state->OnOtherButtonClicked : nullptr;
    ServiceLocator::Get<NotificationManager>()->CloseSpecificDialog(DialogTypeId::ErrorDialog, true);
    if (callback) callback();
}

}  // namespace Marvane::Dialogs
