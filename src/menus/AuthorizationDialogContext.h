#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/AuthenticationStatus.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Marvane {
class DataManager;
class NotificationManager;
class UserAuthenticationManager;
}  // namespace Marvane

namespace Marvane::Dialogs {

class DialogManager;

// What the sign-in service hands the sign-in dialog: where the backend sign-in result goes, what
// runs once every post-login condition has passed, and where a failed attempt is reported.
class AuthorizationDialogState : public IDialogState {
public:
    using SuccessAction = std::function<void(const GameBackend::LoginResult&)>;
    using ErrorAction = std::function<void(const AuthenticationStatus&)>;

    AuthorizationDialogState(SuccessAction onSuccess = nullptr, std::function<void()> onConditionsPassed = nullptr,
                             ErrorAction onError = nullptr)
        : OnSuccess(std::move(onSuccess)),
          OnConditionsPassed(std::move(onConditionsPassed)),
          OnError(std::move(onError)) {}

    SuccessAction OnSuccess;
    std::function<void()> OnConditionsPassed;
    ErrorAction OnError;
};

// The sign-in screen of a player without a saved sign-in kind: guest (device id), Google, and
// exit. Once the backend has accepted the sign-in and the whole player is loaded, it runs the
// post-login conditions in order (terms accepted, then an existing account confirmed); only when
// all of them pass is the sign-in kind saved, so a player who quits halfway signs in through this
// screen again next time.
class AuthorizationDialogContext : public BaseDialogContext {
public:
    using SuccessAction = AuthorizationDialogState::SuccessAction;
    using ErrorAction = AuthorizationDialogState::ErrorAction;
    // A post-login condition: true when it holds; false when it has opened a dialog that will
    // continue the chain after it (or end the sign-in) by itself. Gets its own place in the chain.
    using Condition = bool (AuthorizationDialogContext::*)(const GameBackend::LoginResult& result, int index);

    AuthorizationDialogContext();
    ~AuthorizationDialogContext() override;

    SuccessAction OnSuccess;
    // Passes the status on to the state's error action, then gives the buttons back.
    ErrorAction OnError;
    std::function<void()> OnConditionsPassed;

    // The Google button is shown.
    bool IsAndroid() const { return _isAndroid; }
    // The Apple button is shown; never on this platform.
    bool IsIOS() const { return _isIOS; }
    // The buttons take presses; false while a sign-in runs.
    bool IsInteractable() const { return _isInteractable; }
    std::string AndroidBtnLabel() const { return _androidBtnLabel; }
    std::string IOSBtnLabel() const { return _iosBtnLabel; }

    void OnGuestLoginButtonClicked();
    void OnGoogleLoginButtonClicked();
    // Neither kind of sign-in exists on this platform: both do nothing.
    void OnAppleLoginButtonClicked() {}
    void OnFacebookLoginButtonClicked() {}
    // Quits the application.
    void OnExitButtonClicked();

    // Runs the post-login conditions from `index` on; ends the sign-in when all of them hold.
    void CheckConditions(const GameBackend::LoginResult& result, int index);

    // The kind the running sign-in uses (the saved kind until a button is pressed).
    Enumerators::AccountLoginType AccountLoginType() const { return _accountLoginType; }
    bool IsLogging() const { return _isLogging; }

    void Enable() override;
    void Destroy() override;
    void OnDestroy() override;

protected:
    void InitImpl(DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void UpdateUI();
    void OnSuccessLogin(const GameBackend::LoginResult& result);
    void OnErrorLogin(const AuthenticationStatus& status);
    void OnPlayerDataUpdatedHandler(const GameBackend::LoginResult& result);
    bool CheckTermsAccepted(const GameBackend::LoginResult& result, int index);
    bool CheckExistAccount(const GameBackend::LoginResult& result, int index);
    void EndLogin();
    void Logout();
    void SubscribePlayerData();
    void UnsubscribePlayerData();

    void SetIsAndroid(bool value);
    void SetIsInteractable(bool value);
    void SetAndroidBtnLabel(const std::string& value);
    void SetIOSBtnLabel(const std::string& value);

    std::shared_ptr<AuthorizationDialogState> _state;
    Enumerators::AccountLoginType _accountLoginType = Enumerators::AccountLoginType::None;
    std::vector<Condition> _conditions;
    bool _isLogging = false;

    UserAuthenticationManager* _userAuthenticationManager = nullptr;
    DialogManager* _dialogManager = nullptr;
    DataManager* _dataManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    Engine::EventToken _playerDataToken = 0;

    bool _isAndroid = false;
    bool _isIOS = false;
    bool _isInteractable = true;
    std::string _androidBtnLabel;
    std::string _iosBtnLabel;
};

}  // namespace Marvane::Dialogs
