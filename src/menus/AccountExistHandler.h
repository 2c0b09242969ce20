#pragma once

#include <functional>
#include <string>

namespace Marvane::Dialogs {
class DialogManager;
}

namespace UI::Contexts::AccountSettings {

// Asks the player whether to go on with an existing account that a sign-in or a link reached:
// opens the compare dialog with the handler's confirm and decline actions.
class AccountExistHandler {
public:
    // The backend's error text when the account is already someone else's.
    static constexpr const char* ACCOUNT_LINKED_KEY = "is already linked";
    static constexpr const char* TITLE_KEY = "main_menu_text_login_exist";

    // `closeItself` is taken for the callers' sake and not used.
    AccountExistHandler(Marvane::Dialogs::DialogManager* dialogManager, std::function<void()> onConfirm,
                        std::function<void()> onDecline, bool closeItself = false);

    // Opens CompareUsersDialog on the screen stack.
    void EnablePopUp();
    // Opens the dialog when the text says the account is already linked; otherwise logs it as an error.
    void CheckError(const std::string& errorText);

    std::function<void()> OnConfirm;
    std::function<void()> OnDecline;

private:
    Marvane::Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace UI::Contexts::AccountSettings
