/*
 * Runs the account screen: it shows the player's id, keeps the Google button in step with the
 * user's record and starts link, switch and log-out operations. InitImpl fetches the services that
 * Start and the press handlers rely on, so it has to come first. An operation raises the blocker,
 * and its answer, the player-data event or OnDisable lowers it. Answers may come after the screen
 * has gone, so the callbacks reach it through an Engine::Ref and test that before use.
 */
#include "menus/AccountSettingsDialogContext.h"

#include <memory>

#include "app/AppConfig.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/PopUpManager.h"
#include "backend/LoginTypeSaver.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "menus/AccountButtonContext.h"
#include "menus/AccountExistHandler.h"
#include "menus/GoogleLogin.h"
#include "menus/SupportDeskManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/mobile/Clipboard.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"

namespace UI::Contexts::AccountSettings {

using Marvane::Enumerators::AccountLoginType;
using Marvane::Enumerators::AccountType;
using Marvane::OptionalService;

void AccountSettingsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("CurrentAccountId", this, &AccountSettingsDialogContext::CurrentAccountId);
    table.Add("SignInText", this, &AccountSettingsDialogContext::SignInText);
    table.Add("LinkText", this, &AccountSettingsDialogContext::LinkText);
    table.Add("IsAndroid", this, &AccountSettingsDialogContext::IsAndroid);
    table.Add("IsIOS", this, &AccountSettingsDialogContext::IsIOS);
}

::Model::User* AccountSettingsDialogContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

// Being linked is read from the user's record, not from the sign-in object; with no data manager
// or no user the answer is false.
bool AccountSettingsDialogContext::HasGoogleAccount() const {
    ::Model::User* user = CurrentUser();
    return user && user->AccountsContainer().GoogleAcc.has_value();
}

void AccountSettingsDialogContext::ShowBlocker(bool show) {
    if (blocker && blocker->IsAlive()) blocker->SetActive(show);
}

bool AccountSettingsDialogContext::IsBlocked() const { return blocker && blocker->activeSelf(); }

void AccountSettingsDialogContext::InitImpl(Marvane::Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Marvane::Dialogs::DialogManager>();
    _dataManager = OptionalService<Marvane::DataManager>();
    _authManager = OptionalService<Marvane::UserAuthenticationManager>();
    SetUpBackGround();
    if (_authManager) {
        // Drops what this screen subscribed before, so a repeated InitImpl does not stack up
        // handlers.
        _authManager->OnPlayerDataUpdatedAfterLogin.UnsubscribeOwner(this);
        Engine::Ref<AccountSettingsDialogContext> self(this);
        _authManager->OnPlayerDataUpdatedAfterLogin.Subscribe(
            [self](const GameBackend::LoginResult&) {
                if (auto* s = self.Get()) s->ShowBlocker(false);
            },
            this);
    }
}

void AccountSettingsDialogContext::Start() {
    // Stays null when there is no authentication manager; the press handlers test for that and
    // report an error instead of signing in.
    _googleLogin = _authManager ? _authManager->GoogleLogin() : nullptr;
    // Only the copy button puts the id on the clipboard: opening the screen leaves it alone.
    UpdateCurrentAccountId();
    _isAndroid = true;
    OnPropertyChanged(this, &AccountSettingsDialogContext::IsAndroid);
    if (googleBtn) {
        googleBtn->gameObject()->SetActive(true);
        Engine::Ref<AccountSettingsDialogContext> self(this);
        // Init has to precede UpdateUI, which reads the sprites from the container given here. The
        // container is null when no Google look is authored, and the button then gets its label
        // but no new sprites.
        googleBtn->Init(GetAccountSettingsContainer(AccountType::Google), [self] {
            if (auto* s = self.Get()) s->OnGoogleButtonClicked();
        });
        googleBtn->UpdateUI(HasGoogleAccount());
    }
    OnPropertyChanged(this, &AccountSettingsDialogContext::LinkText);
    OnPropertyChanged(this, &AccountSettingsDialogContext::SignInText);
    if (_authManager) {
        Engine::Ref<AccountSettingsDialogContext> self(this);
        // A second handler on the same event: the one from InitImpl lowers the blocker, this one
        // shows the id of the player just loaded. Both carry this screen as owner, so one
        // UnsubscribeOwner call removes them together.
        _authManager->OnPlayerDataUpdatedAfterLogin.Subscribe(
            [self](const GameBackend::LoginResult&) {
                if (auto* s = self.Get()) s->UpdateCurrentAccountId();
            },
            this);
    }
}

void AccountSettingsDialogContext::UpdateCurrentAccountId() {
    ::Model::User* user = CurrentUser();
    // With the label "Account ID" and the player "AB12" this gives "Account ID: AB12"; without a
    // user the text ends after the colon and space.
    _currentAccountId = GetTranslation(ACCOUNT_ID_KEY) + ": " + (user ? user->backendPlayerId : std::string());
    OnPropertyChanged(this, &AccountSettingsDialogContext::CurrentAccountId);
}

void AccountSettingsDialogContext::CopyAccountIDButtonOnClick() { Mobile::Clipboard::CopyText(_currentAccountId); }

// One button serves two purposes: an account already linked to Google is logged out, any other is
// linked. When the link is refused because the Google account belongs to another player, the
// compare dialog lets the player switch to that one or sign out of Google.
void AccountSettingsDialogContext::OnGoogleButtonClicked() {
    ShowBlocker(true);
    Engine::Ref<AccountSettingsDialogContext> self(this);
    GoogleLogin* login = _googleLogin;
    // Shared ownership lets the link's error callback keep the handler until the answer arrives,
    // after this method has returned.
    auto handler = std::make_shared<AccountExistHandler>(
        _dialogManager,
        [self] {
            if (auto* s = self.Get()) s->SwitchToGoogleAccount();
        },
        [login] {
            // Captures the sign-in object and not the screen, so declining signs out of Google
            // even if this screen has closed.
            if (login) login->ExecuteLogOut();
        });
    if (HasGoogleAccount()) {
        if (_authManager) _authManager->Logout();
        return;
    }
    if (login == nullptr) {
        ShowBlocker(false);
        Engine::Debug::LogError("No game-services sign-in to link the account with");
        return;
    }
    login->Link(
        true, nullptr,
        [self] {
            // Saved before the screen is looked up: the link has succeeded on the account whether
            // or not there is still a button to redraw.
            Marvane::LoginTypeSaver().SaveAccountLoginType(AccountLoginType::Google);
            auto* s = self.Get();
            if (s == nullptr) return;
            if (s->googleBtn) s->googleBtn->UpdateUI(true);
            s->ShowBlocker(false);
        },
        [self, handler](const std::string& error) {
            // The blocker comes down for every error, before the text is examined. If the player
            // then confirms the switch, SwitchToGoogleAccount raises it again.
            if (auto* s = self.Get()) s->ShowBlocker(false);
            handler->CheckError(error);
        });
}

// Confirm action of the compare dialog: signs in with Google as the player that account already
// has, replacing the current one. The blocker stays up through a successful sign-in until the new
// player's data has arrived.
void AccountSettingsDialogContext::SwitchToGoogleAccount() {
    ShowBlocker(true);
    if (_googleLogin == nullptr) {
        ShowBlocker(false);
        Engine::Debug::LogError("Error GoogleLogin");
        return;
    }
    Engine::Ref<AccountSettingsDialogContext> self(this);
    _googleLogin->ExecuteLogIn(
        false, nullptr,
        [self](const GameBackend::LoginResult& result) {
            Engine::Debug::Log("<color=green>GoogleLoginSuccess!!!</color>");
            if (auto* s = self.Get(); s && s->googleBtn) s->googleBtn->UpdateUI(true);
            Marvane::LoginTypeSaver().SaveAccountLoginType(AccountLoginType::Google);
            // Both resets come before LoginSuccess, so the old player's quests and achievements
            // are cleared before loading starts and the reset cannot wipe what the loading brings
            // in.
            if (auto* quests = OptionalService<Marvane::QuestManager>()) quests->Reset();
            if (auto* achievements = OptionalService<Marvane::AchievementManager>()) achievements->Reset();
            // Loads the other player; its data event hides the blocker.
            if (auto* auth = OptionalService<Marvane::UserAuthenticationManager>()) auth->LoginSuccess(result);
        },
        [self](const Marvane::AuthenticationStatus&) {
            // No player data will follow a failed sign-in, so the blocker has to be lowered here.
            if (auto* s = self.Get()) s->ShowBlocker(false);
            Engine::Debug::LogError("Error GoogleLogin");
        });
}

void AccountSettingsDialogContext::OnAppleButtonClicked() { Engine::Debug::Log("<color=green>AppleLogin button pressed</color>"); }

void AccountSettingsDialogContext::OnFacebookButtonClicked() {
    if (auto* popups = OptionalService<Marvane::PopUpManager>()) popups->ShowPopUp(nullptr, GetTranslation(NOT_IMPLEMENTED_KEY));
}

void AccountSettingsDialogContext::OnSupportClicked() {
    ::Model::User* user = CurrentUser();
    auto* support = OptionalService<Marvane::SupportDeskManager>();
    // The support desk needs the player's name and backend id, so without a user or the service
    // the press does nothing.
    if (user && support) support->OpenConversation(user->Name, user->backendPlayerId);
}

void AccountSettingsDialogContext::OnDeleteAccountClicked() {
    ::Model::User* user = CurrentUser();
    auto* support = OptionalService<Marvane::SupportDeskManager>();
    if (user && support) support->OpenDeletionAccountFAQ(user->Name, user->backendPlayerId);
}

void AccountSettingsDialogContext::OnTermsClicked() {
    const std::string& url = Marvane::AppConfig::Current().TermsUrl;
    if (url.empty()) {
        Engine::Debug::LogWarning("No terms-of-use address is configured");
        return;
    }
    // The opener refuses anything but an http or https address.
    Engine::Application::OpenURL(url);
}

void AccountSettingsDialogContext::OnExitButtonClick() {
    if (_dialogManager) _dialogManager->CloseLast();
}

void AccountSettingsDialogContext::LogOut() {
    if (_authManager) _authManager->Logout();
}

// An operation may still be running when the screen is disabled; lowering the blocker here keeps
// it from still covering the screen when that is shown again.
void AccountSettingsDialogContext::OnDisable() { ShowBlocker(false); }

void AccountSettingsDialogContext::Unsubscribe() {
    // Looks the service up again instead of using the stored pointer, so a service no longer
    // registered at teardown is skipped.
    if (auto* auth = OptionalService<Marvane::UserAuthenticationManager>())
        auth->OnPlayerDataUpdatedAfterLogin.UnsubscribeOwner(this);
}

void AccountSettingsDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    Unsubscribe();
}

}  // namespace UI::Contexts::AccountSettings
