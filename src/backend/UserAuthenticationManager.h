#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Enumerators.h"
#include "app/IService.h"
#include "backend/AuthenticationStatus.h"
#include "backend/BackendError.h"
#include "backend/BackendSession.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/tween/Tween.h"

namespace UI::Contexts::AccountSettings {
class GoogleLogin;
}

namespace Marvane {

// The player's session with the hosted game backend: the terms gate before the first sign-in,
// silent sign-in with the kind saved on the device or the sign-in screen, at most three attempts a
// second apart, the work after a sign-in (new-player grant, minimum title data, focus report, the
// whole player in one call), the entity-token refresh in the main menu, and logout.
class UserAuthenticationManager : public IService {
public:
    static constexpr int LOGIN_ATTEMPTS = 3;
    static constexpr float ATTEMPT_INTERVAL = 1.0f;
    static constexpr int ENTITY_TOKEN_CHECK_HOURS_OFFSET = 1;

    UserAuthenticationManager();
    ~UserAuthenticationManager() override;
    // Creates the platform game-services sign-in; a logout closes the analytics session.
    void Init() override;
    void Dispose() override;

    // The platform game-services sign-in; none before Init.
    ::UI::Contexts::AccountSettings::GoogleLogin* GoogleLogin() const { return _googleLogin.get(); }
    // Platform ports and tests: another game-services sign-in in place of the one Init made.
    void SetGoogleLogin(std::unique_ptr<::UI::Contexts::AccountSettings::GoogleLogin> login);
    // Signs the platform account out, then forgets the session and starts sign-in again. When
    // the platform account stays signed in, the session stays and an error popup says so.
    void Logout();
    // Raises OnLogout, forgets the credentials, closes every screen and starts sign-in again.
    void LogoutInternal();

    // Starts the client's sign-in: the terms dialog first when the device has not accepted them.
    void TryLogin();
    // One attempt: silent sign-in with the saved kind, or the sign-in screen.
    void Login();
    void SilentLogin(Enumerators::AccountLoginType type);
    void LoginDeviceId(std::function<void(const GameBackend::LoginResult&)> onSuccess,
                       std::function<void(const AuthenticationStatus&)> onError);
    void LoginSilentGoogle(std::function<void(const GameBackend::LoginResult&)> onSuccess,
                           std::function<void(const AuthenticationStatus&)> onError);
    // The work after every successful sign-in (also after an account switch).
    void LoginSuccess(const GameBackend::LoginResult& result);
    void OnSuccessLogin(const GameBackend::LoginResult& result) { LoginSuccess(result); }
    // As LoginSuccess; a sign-in that is not a token refresh opens the loading screen at once.
    void OnSuccessSilentLogin(const GameBackend::LoginResult& result);
    // A failed attempt: tries again a second later, up to three attempts, then says why.
    void OnErrorLoginHandler(const AuthenticationStatus& status);
    // The loading screen, then the main menu with the lobby.
    void LoadPreloader();
    void FocusReport();
    // Reloads the whole player when signed in (after the token refresh when it is due).
    void FetchAllData();
    // True while the hosted backend client holds an entity token.
    bool HasBackendSession() const { return !BackendSession::EntityToken().empty(); }

    // Three attempts have failed and nobody is signed in.
    bool LoginAttemptsExceeded() const;
    // The entity token expires within the next hour (or has expired).
    bool IsEntityTokenExpired() const;
    int LoginAttempt() const { return _loginAttempt; }
    bool IsUpdatingEntityToken() const { return _isUpdatingEntityToken; }

    // The entity-token check before a hosted-backend call for the player: in the main menu a token
    // about to expire is renewed first (the action runs after the player was reloaded); anywhere
    // else the action runs at once.
    void CheckEntityTokenAndDoAction(std::function<void()> action);
    void UpdateEntityToken(std::function<void()> callback);

    using CombinedInfoCallback = std::function<void(const GameBackend::GetPlayerCombinedInfoResultPayload&)>;
    using CombinedInfoErrorCallback = std::function<void(const BackendError&)>;
    // The whole player: wallet, account info, player data, inventory, read-only data, profile
    // (values to date, locations, avatar, creation date), statistics and title data.
    void GetPlayerCombinedInfo(CombinedInfoCallback onSuccess, CombinedInfoErrorCallback onError = {});
    // The light reload: player data, inventory, read-only data, wallet and the profile's values to date.
    void GetPlayerCombinedInfoShort(CombinedInfoCallback onSuccess, CombinedInfoErrorCallback onError = {});

    static GameBackend::GetPlayerCombinedInfoRequestParams FullInfoParameters();
    static GameBackend::GetPlayerCombinedInfoRequestParams ShortInfoParameters();

    // Raised when the player logs out, before the session's credentials are forgotten.
    Engine::Event<> OnLogout;
    // Raised once a sign-in has succeeded and the signed-in player is the current one.
    Engine::Event<> OnLoginSucceded;
    // Raised by every failed sign-in attempt.
    Engine::Event<> OnLoginFailed;
    // Raised with the sign-in result once the whole player has been loaded after a sign-in.
    Engine::Event<const GameBackend::LoginResult&> OnPlayerDataUpdatedAfterLogin;
    // Raised when a reload of everything (FetchAllData) has been applied.
    Engine::Event<> OnFetchedAllData;

    // Loads the whole player after a sign-in and fills the mirror, then the store and inventory,
    // then `onSuccess`. The terms are marked accepted at once, without waiting for the load.
    void UpdateUserAfterLogin(const GameBackend::LoginResult& result, std::function<void()> onSuccess = {});
    // Fills the mirror and the statistics from the loaded player, then raises OnPlayerDataUpdatedAfterLogin.
    void UpdateUser(const GameBackend::GetPlayerCombinedInfoResultPayload& info, const GameBackend::LoginResult& result);

private:
    std::unique_ptr<::UI::Contexts::AccountSettings::GoogleLogin> _googleLogin;
    int _loginAttempt = 0;
    Tweening::SequenceHandle _loginAttemptSequence;
    bool _isUpdatingEntityToken = false;
    std::function<void()> _updateEntityTokenCallback;
    std::optional<Engine::WallTime> _entityTokenExpiration;
    Engine::EventToken _logoutToken = 0;

    // The sign-in screen, unless it is open already (a retry must not stack another).
    void OpenAuthorizationDialog();
    void ShowUnstableConnectionPopup();

    void GetPlayerCombinedInfoInternal(const GameBackend::GetPlayerCombinedInfoRequest& request,
                                       CombinedInfoCallback onSuccess, CombinedInfoErrorCallback onError);
};

}  // namespace Marvane
