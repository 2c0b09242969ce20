/*
 * Runs the sign-in screen from the button press to the point where the player may enter the game.
 * A button records the sign-in kind, marks the dialog busy and starts the sign-in; success is
 * passed to the state's OnSuccess. The player-data event then starts a chain of conditions, terms
 * first and existing account second. A condition that needs an answer stops the chain, and its
 * callback resumes it at the next index. When none is left, EndLogin saves the kind and reports
 * completion. Callbacks hold an Engine::Ref, since the dialog may be gone when they run.
 */
#include "menus/AuthorizationDialogContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/DeviceManager.h"
#include "backend/LoginTypeSaver.h"
#include "backend/LoginWithDeviceId.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "menus/AccountExistHandler.h"
#include "menus/GoogleLogin.h"
#include "menus/TermsDialogContext.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace Marvane::Dialogs {

using Enumerators::AccountLoginType;
using GameBackend::LoginResult;

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

AuthorizationDialogContext::AuthorizationDialogContext() = default;
AuthorizationDialogContext::~AuthorizationDialogContext() = default;

void AuthorizationDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("IsAndroid", this, &AuthorizationDialogContext::IsAndroid);
    table.Add("IsIOS", this, &AuthorizationDialogContext::IsIOS);
    table.Add("IsInteractable", this, &AuthorizationDialogContext::IsInteractable);
    table.Add("AndroidBtnLabel", this, &AuthorizationDialogContext::AndroidBtnLabel);
    table.Add("IOSBtnLabel", this, &AuthorizationDialogContext::IOSBtnLabel);
}

void AuthorizationDialogContext::SetIsAndroid(bool value) {
    _isAndroid = value;
    OnPropertyChanged(this, &AuthorizationDialogContext::IsAndroid);
}
void AuthorizationDialogContext::SetIsInteractable(bool value) {
    _isInteractable = value;
    OnPropertyChanged(this, &AuthorizationDialogContext::IsInteractable);
}
void AuthorizationDialogContext::SetAndroidBtnLabel(const std::string& value) {
    _androidBtnLabel = value;
    OnPropertyChanged(this, &AuthorizationDialogContext::AndroidBtnLabel);
}
void AuthorizationDialogContext::SetIOSBtnLabel(const std::string& value) {
    _iosBtnLabel = value;
    OnPropertyChanged(this, &AuthorizationDialogContext::IOSBtnLabel);
}

void AuthorizationDialogContext::InitImpl(DialogStatePtr state) {
    Engine::Debug::Log("CONDITIONS->AuthorizationDialogContext opened");
    BaseDialogContext::InitImpl(state);
    _userAuthenticationManager = OptionalService<UserAuthenticationManager>();
    _dialogManager = OptionalService<DialogManager>();
    _dataManager = OptionalService<DataManager>();
    _notificationManager = OptionalService<NotificationManager>();

    // A state of another type, or none, casts to null; the dialog still opens, but its outside
    // callbacks are left unassigned here.
    _state = std::dynamic_pointer_cast<AuthorizationDialogState>(state);
    if (_state) {
        OnSuccess = _state->OnSuccess;
        OnConditionsPassed = _state->OnConditionsPassed;
    }
    Engine::Ref<AuthorizationDialogContext> self(this);
    // Kept as a member because both sign-ins pass it on as their error callback and the Google
    // path also calls it directly. It goes through the reference, so a late error finds no dialog
    // instead of a destroyed one.
    OnError = [self](const AuthenticationStatus& status) {
        if (AuthorizationDialogContext* dialog = self.Get()) dialog->OnErrorLogin(status);
    };

    SubscribePlayerData();
    // The order is part of the logic: the position in this list is the index each condition
    // receives, and index + 1 is where its callback resumes. A new condition must follow the same
    // rule of returning true to go on, or false after arranging how to continue.
    _conditions = {&AuthorizationDialogContext::CheckTermsAccepted, &AuthorizationDialogContext::CheckExistAccount};

    SetIsAndroid(true);
    UpdateLocalization();
    // Until a button sets another kind, CheckExistAccount and EndLogin work with the one saved by
    // an earlier sign-in.
    _accountLoginType = LoginTypeSaver().LoadAccountLoginType();
    Enable();
}

void AuthorizationDialogContext::UpdateLocalization() {
    BaseDialogContext::UpdateLocalization();
    // The provider's name is appended after translation, so this key must hold only the wording in
    // front of it; the Apple key below holds the whole label.
    SetAndroidBtnLabel(GetTranslation("authorization_button_sign_in") + " Google");
    SetIOSBtnLabel(GetTranslation("authorization_button_sign_in_with_apple"));
}

void AuthorizationDialogContext::Enable() {
    BaseDialogContext::Enable();
    UpdateUI();
}

void AuthorizationDialogContext::UpdateUI() {
    // The buttons are usable exactly when no sign-in is marked as running, so code that changes
    // _isLogging must call this for the change to show.
    SetIsInteractable(!_isLogging);
    BackGroundContext::onLoadingBackgroundChanged.Raise(true);
}

void AuthorizationDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    if (BackGroundContext* background = BackGroundContext::Instance()) background->SetDefaultPanelSize();
    // OnDestroy unsubscribes as well, so the subscription ends whichever of the two runs; the
    // second call finds the token at zero and does nothing.
    UnsubscribePlayerData();
}

void AuthorizationDialogContext::OnDestroy() {
    UnsubscribePlayerData();
    BaseDialogContext::OnDestroy();
}

void AuthorizationDialogContext::SubscribePlayerData() {
    // Removes an earlier subscription first. With two of them, one data event would run the
    // condition chain twice and could open its dialogs twice.
    UnsubscribePlayerData();
    if (!_userAuthenticationManager) return;
    Engine::Ref<AuthorizationDialogContext> self(this);
    _playerDataToken = _userAuthenticationManager->OnPlayerDataUpdatedAfterLogin.Subscribe([self](const LoginResult& result) {
        if (AuthorizationDialogContext* dialog = self.Get()) dialog->OnPlayerDataUpdatedHandler(result);
    });
}

void AuthorizationDialogContext::UnsubscribePlayerData() {
    // The sign-in service may be gone first at shutdown; the handler checks this dialog anyway.
    if (_playerDataToken && _userAuthenticationManager && ServiceLocator::Exists())
        _userAuthenticationManager->OnPlayerDataUpdatedAfterLogin.Unsubscribe(_playerDataToken);
    // Zero stands for "not subscribed", which makes repeated calls harmless.
    _playerDataToken = 0;
}

// Both sign-ins mark the dialog busy before they start: a sign-in that fails at once (no
// platform account on this device) reports its error inside the call, and that error must
// leave the buttons usable again.
void AuthorizationDialogContext::OnGuestLoginButtonClicked() {
    // Recorded before the sign-in starts, because the condition chain and EndLogin read it once
    // the answer is in.
    _accountLoginType = AccountLoginType::DeviceId;
    _isLogging = true;
    UpdateUI();
    // Stands in when no device manager is registered. It lives until this method returns, and the
    // identifiers are read from it before Execute starts.
    DeviceManager fallback;
    DeviceManager* devices = OptionalService<DeviceManager>();
    if (!devices) devices = &fallback;
    Engine::Ref<AuthorizationDialogContext> self(this);
    LoginWithDeviceId(
        devices->UniqueIdentifier(), devices->PlatformId(),
        [self](const LoginResult& result) {
            if (AuthorizationDialogContext* dialog = self.Get()) dialog->OnSuccessLogin(result);
        },
        OnError)
        .Execute();
}

void AuthorizationDialogContext::OnGoogleLoginButtonClicked() {
    _accountLoginType = AccountLoginType::Google;
    _isLogging = true;
    UpdateUI();
    auto* google = _userAuthenticationManager ? _userAuthenticationManager->GoogleLogin() : nullptr;
    if (!google) {
        // A missing service takes the same route as a failed sign-in: OnErrorLogin informs the
        // state's handler, then clears the busy mark set above.
        OnError(AuthenticationStatus{"Google sign-in is not available",
                                     AuthenticationStatus::AuthenticationStatusEnum::ServiceError});
        return;
    }
    Engine::Ref<AuthorizationDialogContext> self(this);
    google->ExecuteLogIn(
        true, nullptr,
        [self](const LoginResult& result) {
            if (AuthorizationDialogContext* dialog = self.Get()) dialog->OnSuccessLogin(result);
        },
        OnError);
}

void AuthorizationDialogContext::OnExitButtonClicked() { Engine::Application::Quit(); }

// Only passes the result on. The dialog stays busy and the conditions wait, because they need the
// user's data, which is announced by the later player-data event.
void AuthorizationDialogContext::OnSuccessLogin(const LoginResult& result) {
    Engine::Debug::Log("CONDITIONS->SuccesLogin!!!");
    Engine::Debug::Log(std::string("CONDITIONS->new created: ") + TrueFalse(result.NewlyCreated));
    if (OnSuccess) OnSuccess(result);
}

void AuthorizationDialogContext::OnErrorLogin(const AuthenticationStatus& status) {
    Engine::Ref<AuthorizationDialogContext> self(this);
    // The outside handler runs before the dialog's own fields are touched again, and the reference
    // taken above tells whether the dialog survived it.
    if (_state && _state->OnError) _state->OnError(status);
    // The service's handler may have closed the screens.
    if (!self.Get()) return;
    _isLogging = false;
    UpdateUI();
}

void AuthorizationDialogContext::OnPlayerDataUpdatedHandler(const LoginResult& result) {
    Engine::Debug::Log("CONDITIONS-><color=green>OnPlayerDataUpdatedHandler</color>");
    CheckConditions(result, 0);
}

// Runs the conditions from `index` on and ends the login when none is left; a negative index
// counts as 0. Example: terms already accepted, existing account. Index 0 returns true, index 1
// opens the compare dialog and returns false, so the method returns. Confirming calls it with 2,
// the loop has nothing to run and EndLogin follows.
void AuthorizationDialogContext::CheckConditions(const LoginResult& result, int index) {
    for (int i = index < 0 ? 0 : index; i < static_cast<int>(_conditions.size()); ++i)
        if (!(this->*_conditions[i])(result, i)) return;
    EndLogin();
}

void AuthorizationDialogContext::EndLogin() {
    Engine::Debug::Log("CONDITIONS->EndLogin");
    // Comes before the completion callback, so a later player-data event cannot restart the chain
    // on a login that has ended.
    UnsubscribePlayerData();
    // On this screen the kind is stored only once every condition has passed; a declined login
    // does not get this far.
    LoginTypeSaver().SaveAccountLoginType(_accountLoginType);
    // Calls a local copy, since the callback may close this dialog and destroy the member while it
    // is still running.
    if (auto passed = OnConditionsPassed) passed();
}

void AuthorizationDialogContext::Logout() {
    if (_userAuthenticationManager) _userAuthenticationManager->Logout();
}

bool AuthorizationDialogContext::CheckTermsAccepted(const LoginResult& result, int index) {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // A missing user counts as not accepted, so the terms are shown in that case too.
    if (user && user->TermsDataContainer().IsAcceptedTerms()) return true;
    if (!_dialogManager) return false;
    Engine::Ref<AuthorizationDialogContext> self(this);
    // Accepting resumes the chain after this condition, at 1 when this one ran at 0. Declining
    // logs the player out and leaves the chain stopped. The result is captured by value because
    // the answer comes long after this call has returned.
    _dialogManager->Open(DialogTypeId::TermsDialog,
                         std::make_shared<::UI::Contexts::Terms::TermsDialogState>(
                             [self, result, index] {
                                 if (AuthorizationDialogContext* dialog = self.Get()) dialog->CheckConditions(result, index + 1);
                             },
                             [self] {
                                 Engine::Debug::Log("CONDITIONS-><color=red>Didn't accepted terms!!!</color>");
                                 if (AuthorizationDialogContext* dialog = self.Get()) dialog->Logout();
                             }));
    // False here means "waiting for the player", not refusal; true would let the chain run on
    // while the terms are still open.
    return false;
}

// Makes sure the player knows when a sign-in leads to an account that already existed. Confirming
// in the compare dialog resumes the chain at the next index, declining logs out.
bool AuthorizationDialogContext::CheckExistAccount(const LoginResult& result, int index) {
    Engine::Ref<AuthorizationDialogContext> self(this);
    auto handler = std::make_shared<::UI::Contexts::AccountSettings::AccountExistHandler>(
        _dialogManager,
        [self, result, index] {
            if (AuthorizationDialogContext* dialog = self.Get()) dialog->CheckConditions(result, index + 1);
        },
        [self] {
            Engine::Debug::Log("<color=red>Decline login in existing account!!!</color>");
            if (AuthorizationDialogContext* dialog = self.Get()) dialog->Logout();
        },
        false);

    switch (_accountLoginType) {
        case AccountLoginType::DeviceId:
        case AccountLoginType::Apple:
            Engine::Debug::Log(std::string("CONDITIONS->CheckExistAccount for apple and deviceId! New acc: ") +
                               TrueFalse(result.NewlyCreated));
            // The sign-in result alone decides for these kinds: a new account has nothing to
            // compare, so the chain goes straight on, and an existing one waits for the player.
            if (result.NewlyCreated) return true;
            handler->EnablePopUp();
            return false;
        case AccountLoginType::Google: {
            auto* google = _userAuthenticationManager ? _userAuthenticationManager->GoogleLogin() : nullptr;
            if (!google) {
                Engine::Debug::LogError("CONDITIONS-><color=green>ERROR: Google sign-in is not available");
                _isLogging = false;
                UpdateUI();
                return false;
            }
            // Google needs a further request before it can decide. The success callback holds the
            // shared handler, which keeps the handler alive until the ids arrive.
            google->GetGoogleBackendId(
                [](const std::string& text) { Engine::Debug::Log("CONDITIONS-><color=green>" + text + "</color>"); },
                [self, result, index, handler](const ::UI::Contexts::AccountSettings::GoogleLogin::IdPairs& ids) {
                    AuthorizationDialogContext* dialog = self.Get();
                    if (!dialog) return;
                    // Both parts are needed for the question. An existing account with one id
                    // found opens the dialog; a new account, or an existing one with an empty
                    // list, moves on to the next condition.
                    if (!result.NewlyCreated && !ids.empty()) {
                        Engine::Debug::Log("CONDITIONS-><color=green>SHOW POOPUP IF EXIST</color>");
                        handler->EnablePopUp();
                        return;
                    }
                    Engine::Debug::Log("CONDITIONS-><color=green>CREATE ACCOUNT</color>");
                    dialog->CheckConditions(result, index + 1);
                },
                [self](const std::string& error) {
                    Engine::Debug::LogError("CONDITIONS-><color=green>ERROR: " + error);
                    // The chain cannot go on without the answer: the buttons come back, so the
                    // player can sign in again.
                    if (AuthorizationDialogContext* dialog = self.Get()) {
                        dialog->_isLogging = false;
                        dialog->UpdateUI();
                    }
                });
            // The request's callbacks carry the chain on from here. Returning true would let
            // EndLogin run without waiting for the ids or the player's choice.
            return false;
        }
        case AccountLoginType::None:
        case AccountLoginType::FaceBook:
            return false;
    }
    return false;
}

}  // namespace Marvane::Dialogs
