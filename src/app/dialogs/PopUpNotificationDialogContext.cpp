/*
 * A notice popup that shows a text in one of several visual styles and can close itself after a
 * delay. InitImpl reads the state and may start the timer; the timer and the decline click both go
 * through OnDeclineClick to the NotificationManager, whose Close ends in Destroy.
 */
#include "app/dialogs/PopUpNotificationDialogContext.h"

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/engine/GameObject.h"

namespace Marvane::Dialogs {

void PopUpNotificationDialogContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseDialogContext::DeclareProperties(t);
    t.Add("TitleLabel", this, &PopUpNotificationDialogContext::TitleLabel);
    t.Add("ContentLabel", this, &PopUpNotificationDialogContext::ContentLabel,
          &PopUpNotificationDialogContext::SetContentLabel);
    t.Add("IsActiveConfirmButtons", this, &PopUpNotificationDialogContext::IsActiveConfirmButtons);
}

void PopUpNotificationDialogContext::SetContentLabel(const std::string& v) {
    _contentLabel = v;
    OnPropertyChanged(this, &PopUpNotificationDialogContext::ContentLabel);
}

void PopUpNotificationDialogContext::InitImpl(DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _notificationManager = ServiceLocator::Get<NotificationManager>();
    _state = std::dynamic_pointer_cast<PopUpNotificationDialogState>(state);
    if (_state) SetContentLabel(_state->ContentLabel);
    // A missing state, or one of another type, leaves the content label as it was and selects the
    // Default style.
    const PopUpNotificationStyle style = _state ? _state->Style : PopUpNotificationStyle::Default;
    for (const auto& entry : styles)
        if (entry.target) entry.target->SetActive(entry.style == style);
    if (style == PopUpNotificationStyle::AutoClose) {
        // The delayed action holds a Ref instead of a raw this, so it does nothing if the popup is
        // gone by then.
        Engine::Ref<PopUpNotificationDialogContext> self(this);
        _autoClose = Utilities::DoActionDelayed(
            [self] {
                if (auto* popup = self.Get()) popup->OnDeclineClick();
            },
            AutoCloseDelay);
    }
}

void PopUpNotificationDialogContext::OnDeclineClick() {
    _autoClose = Utilities::KillSequence(_autoClose);
    // Close destroys this popup when it is on the stack, so nothing here may use it afterwards.
    if (_notificationManager) _notificationManager->Close(this);
}

void PopUpNotificationDialogContext::Destroy() {
    // Closed by anyone: a pending automatic close must not fire later.
    _autoClose = Utilities::KillSequence(_autoClose);
    BaseDialogContext::Destroy();
}

}  // namespace Marvane::Dialogs
