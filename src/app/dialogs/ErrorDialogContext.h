#pragma once

#include <functional>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Engine::UI {
class Text;
}

namespace Marvane::Dialogs {

// What an error popup shows and calls. The texts come translated from the caller.
class ErrorDialogState : public IDialogState {
public:
    explicit ErrorDialogState(std::string message, std::function<void()> onOkClicked = nullptr,
                              std::string otherButtonText = {}, std::function<void()> onOtherButtonClicked = nullptr,
                              std::string primaryButtonText = {})
        : Message(std::move(message)), OnOkClicked(std::move(onOkClicked)), OtherButtonText(std::move(otherButtonText)),
          OnOtherButtonClicked(std::move(onOtherButtonClicked)), PrimaryButtonText(std::move(primaryButtonText)) {}

    std::string Message;
    // Called after the primary button closed the error popups.
    std::function<void()> OnOkClicked;
    // Label of the second button; empty keeps it hidden.
    std::string OtherButtonText;
    std::function<void()> OnOtherButtonClicked;
    // Replaces the template's primary label (which then no longer follows the language).
    std::string PrimaryButtonText;
};

// The shared error popup. Error popups close as a group: either button closes every error
// popup at once and then runs the pressed popup's own callback.
class ErrorDialogContext : public BaseDialogContext, public INotificationsDialog {
public:
    Engine::UI::Text* infoText = nullptr;
    // Its parent object is the second button.
    Engine::UI::Text* otherButtonText = nullptr;
    Engine::UI::Text* primaryButtonText = nullptr;

    void OkClickHandler();
    void OtherButtonClickHandler();
    const ErrorDialogState* State() const { return _state.get(); }

protected:
    void InitImpl(DialogStatePtr state) override;

private:
    std::shared_ptr<ErrorDialogState> _state;
};

}  // namespace Marvane::Dialogs
