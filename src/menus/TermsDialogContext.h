#pragma once

#include <functional>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class CanvasGroup;
}
namespace Core::Managers {
class GameConfigManager;
}
namespace Marvane {
class DataManager;
}
namespace Marvane::Dialogs {
class DialogManager;
}

namespace UI::Contexts::Terms {

// The actions of the terms dialog; each may be missing.
class TermsDialogState : public Marvane::IDialogState {
public:
    TermsDialogState(std::function<void()> onConfirm = nullptr, std::function<void()> onDecline = nullptr)
        : OnConfirm(std::move(onConfirm)), OnDecline(std::move(onDecline)) {}
    std::function<void()> OnConfirm;
    std::function<void()> OnDecline;
};

// Asks the player to accept the terms of use, with a link to the terms page inside the sentence.
// Accepting is stored twice: in the player's data ("terms") and in the device preference
// "TermsOfServiceAccepted", which lets a later start skip the dialog before sign-in.
class TermsDialogContext : public Marvane::Dialogs::BaseDialogContext {
public:
    static constexpr const char* TERMS_OF_SERVICE_ACCEPTED = "TermsOfServiceAccepted";
    static constexpr const char* LOCALIZATION_TERMS_KEY = "loading_popup_terms";
    static constexpr const char* LOCALIZATION_TERMS_LINK_KEY = "loading_popup_terms_link_name";
    // The address as the link id, coloured and underlined; the closing tags stay in this order.
    static constexpr const char* LinkTemplate = "<link=\"{0}\"><color=#4896FF><u>{1}</link></color></u>";

    // The text's layout root and the dialog's fade group (authored transparent).
    Engine::RectTransform* content = nullptr;
    Engine::UI::CanvasGroup* canvasGroup = nullptr;

    // The whole terms sentence with the link inside.
    std::string TextLabel() const { return _textLabel; }

    // Closes the dialog, marks the terms accepted, runs the confirm action, then stores the
    // device preference.
    void OnAcceptButtonClick();
    // Closes the dialog and runs the decline action, if any.
    void OnCloseButtonClick();

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetTextLabel(const std::string& value);

    std::shared_ptr<TermsDialogState> _state;
    Marvane::Dialogs::DialogManager* _dialogManager = nullptr;
    Marvane::DataManager* _dataManager = nullptr;
    Core::Managers::GameConfigManager* _gameConfigManager = nullptr;
    std::string _textLabel;
};

}  // namespace UI::Contexts::Terms
