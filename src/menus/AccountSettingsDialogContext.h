#pragma once

#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "menus/AccountSettingsObject.h"

namespace Engine {
class GameObject;
}
namespace Model {
class User;
}
namespace Marvane {
class DataManager;
class UserAuthenticationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace UI::Contexts::AccountSettings {

class AccountButtonContext;
class AppleLogin;
class GoogleLogin;

// The account screen: the backend account id (copied to the clipboard by its button), linking
// the account to Google or, once linked, logging out, switching to the Google account's own
// player when the link is refused because that account already has one, and the ways to the
// support desk, the account-deletion article and the terms page.
class AccountSettingsDialogContext : public Marvane::Dialogs::BaseDialogContext {
public:
    static constexpr const char* ACCOUNT_ID_KEY = "settings_account_account_id";
    static constexpr const char* NOT_IMPLEMENTED_KEY = "info_popup_feature_not_implemented";

    AccountSettingsObject accountSettings;
    AccountButtonContext* facebookBtn = nullptr;
    AccountButtonContext* googleBtn = nullptr;
    AccountButtonContext* appleBtn = nullptr;
    Engine::GameObject* appleParent = nullptr;
    Engine::GameObject* DeleteAccountButton = nullptr;
    // Takes every press while an account operation runs.
    Engine::GameObject* blocker = nullptr;

    // "<translated label>: <backend player id>".
    std::string CurrentAccountId() const { return _currentAccountId; }
    std::string SignInText() const { return {}; }
    std::string LinkText() const { return {}; }
    bool IsAndroid() const { return _isAndroid; }
    bool IsIOS() const { return false; }

    void OnGoogleButtonClicked();
    void OnAppleButtonClicked();
    void OnFacebookButtonClicked();
    void OnSupportClicked();
    void OnDeleteAccountClicked();
    void OnTermsClicked();
    void OnAccountClicked() {}
    void OnExitButtonClick();
    void CopyAccountIDButtonOnClick();
    void LogOut();
    void AppleLogin(bool useToken) {}

    const AccountSettingsButtonContainer* GetAccountSettingsContainer(Marvane::Enumerators::AccountType type) const {
        return accountSettings.Get(type);
    }
    bool IsBlocked() const;

    void Start() override;
    void OnDisable() override;
    void Destroy() override;

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void UpdateCurrentAccountId();
    void SwitchToGoogleAccount();
    void ShowBlocker(bool show);
    bool HasGoogleAccount() const;
    ::Model::User* CurrentUser() const;
    void Unsubscribe();

    GoogleLogin* _googleLogin = nullptr;
    UI::Contexts::AccountSettings::AppleLogin* _appleLogin = nullptr;
    Marvane::Dialogs::DialogManager* _dialogManager = nullptr;
    Marvane::DataManager* _dataManager = nullptr;
    Marvane::UserAuthenticationManager* _authManager = nullptr;
    std::string _currentAccountId;
    bool _isAndroid = false;
};

}  // namespace UI::Contexts::AccountSettings
