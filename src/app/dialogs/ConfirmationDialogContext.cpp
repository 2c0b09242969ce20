/*
 * Fills a yes/no popup from its state and runs the callback of the button pressed. InitImpl takes
 * the texts either from the state's ready content or from a preset whose keys are translated, and
 * the setters publish each value to the bound view. Closing goes through the notification manager,
 * with this popup named as the one to close.
 */
#include "app/dialogs/ConfirmationDialogContext.h"

#include "app/ServiceLocator.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/engine/GameObject.h"

namespace Marvane::Dialogs {

void ConfirmationDialogContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseDialogContext::DeclareProperties(t);
    t.Add("TitleText", this, &ConfirmationDialogContext::TitleText);
    t.Add("ContentText", this, &ConfirmationDialogContext::ContentText);
    t.Add("CancelButtonText", this, &ConfirmationDialogContext::CancelButtonText);
    t.Add("ConfirmButtonText", this, &ConfirmationDialogContext::ConfirmButtonText);
    t.Add("IsActiveConfirmButtons", this, &ConfirmationDialogContext::IsActiveConfirmButtons);
    t.Add("IsActiveConfirmSprite", this, &ConfirmationDialogContext::IsActiveConfirmSprite);
    t.Add("ConfirmSprite", this, &ConfirmationDialogContext::ConfirmSprite);
}

// Like the setters after it, stores first and notifies second, so a binding that reads the getter
// sees the new value.
void ConfirmationDialogContext::SetTitleText(const std::string& v) {
    _titleText = v;
    OnPropertyChanged(this, &ConfirmationDialogContext::TitleText);
}
void ConfirmationDialogContext::SetContentText(const std::string& v) {
    _contentText = v;
    OnPropertyChanged(this, &ConfirmationDialogContext::ContentText);
}
void ConfirmationDialogContext::SetCancelButtonText(const std::string& v) {
    _cancelButtonText = v;
    OnPropertyChanged(this, &ConfirmationDialogContext::CancelButtonText);
}
void ConfirmationDialogContext::SetConfirmButtonText(const std::string& v) {
    _confirmButtonText = v;
    OnPropertyChanged(this, &ConfirmationDialogContext::ConfirmButtonText);
}
void ConfirmationDialogContext::SetIsActiveConfirmSprite(bool v) {
    _isActiveConfirmSprite = v;
    OnPropertyChanged(this, &ConfirmationDialogContext::IsActiveConfirmSprite);
}
void ConfirmationDialogContext::SetConfirmSprite(const Engine::UI::SpriteRef& v) {
    _confirmSprite = v;
    OnPropertyChanged(this, &ConfirmationDialogContext::ConfirmSprite);
}

void ConfirmationDialogContext::InitImpl(DialogStatePtr state) {
    _notificationManager = ServiceLocator::Get<NotificationManager>();
    // A null state or one of another class ends the setup here: no texts are set and both actions
    // stay empty.
    _state = std::dynamic_pointer_cast<ConfirmationDialogState>(state);
    if (!_state) return;
    _confirmAction = _state->ConfirmAction;
    _declineAction = _state->DeclineAction;
    // Ready content wins over the preset type, which merely keeps its default when the state was
    // built from content.
    if (_state->Content)
        SetupContent(*_state->Content);
    else
        SetupContent(_state->DialogType);
}

// Shows the strings exactly as given, so the caller must have translated them.
void ConfirmationDialogContext::SetupContent(const ConfirmationDialogContentData& content) {
    SetContentText(content.ContentText);
    SetTitleText(content.TitleText);
    SetCancelButtonText(content.CancelButtonText);
    SetConfirmButtonText(content.ConfirmButtonText);
    SetIsActiveConfirmSprite(content.ConfirmSprite != nullptr);
    // Without a picture the flag above is false, and the sprite stored earlier is left as it was.
    if (content.ConfirmSprite) SetConfirmSprite(content.ConfirmSprite);
}

void ConfirmationDialogContext::SetupContent(ConfirmationDialogType type) {
    for (const auto& preset : _contentData) {
        // The first preset of the type wins; when none matches, the texts stay unchanged.
        if (preset.DialogType != type) continue;
        SetContentText(GetTranslation(preset.ContentText));
        SetTitleText(GetTranslation(preset.TitleText));
        SetCancelButtonText(GetTranslation(preset.CancelButtonText));
        SetConfirmButtonText(GetTranslation(preset.ConfirmButtonText));
        return;
    }
}

void ConfirmationDialogContext::CloseThis() {
    if (_notificationManager) _notificationManager->Close(this);
}

void ConfirmationDialogContext::OnConfirmClick() {
    // The loader takes the place of the confirm content before the action starts, so a popup that
    // stays open shows that work is in progress.
    if (loader) loader->SetActive(true);
    if (confirmContent) confirmContent->SetActive(false);
    // A popup opened without a state closes as if its state asked to.
    if (!_state || _state->CloseLastDialog) CloseThis();
    // The local copy keeps the callback alive while it runs, even if it causes this popup and its
    // members to be destroyed. An empty callback is skipped.
    if (auto action = _confirmAction) action();
}

void ConfirmationDialogContext::OnDeclineClick() {
    // Declining closes the popup whatever CloseLastDialog says; that flag concerns confirming
    // alone.
    CloseThis();
    if (auto action = _declineAction) action();
}

}  // namespace Marvane::Dialogs
