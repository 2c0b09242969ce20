#pragma once

#include <functional>
#include <memory>

#include "app/IService.h"
#include "backend/BackendSession.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace UI::Contexts::AccountSettings {
class GoogleLogin;
}

namespace Marvane {

// Sign-in to the hosted game backend and the backend session. Sign-in itself comes with its own
// flow; until then TryLogin takes only its first step.
class UserAuthenticationManager : public IService {
public:
    UserAuthenticationManager();
    ~UserAuthenticationManager() override;
    // Creates the platform game-services sign-in.
    void Init() override;
    void Dispose() override {}

    // The platform game-services sign-in; none before Init.
    UI::Contexts::AccountSettings::GoogleLogin* GoogleLogin() const { return _googleLogin.get(); }
    // Signs the platform account out, then forgets the session and starts sign-in again. When
    // the platform account stays signed in, the session stays and an error popup says so.
    void Logout();
    // Raises OnLogout, forgets the credentials, closes every screen and starts sign-in again.
    void LogoutInternal();

    // Starts the client's sign-in (the terms gate, then silent or interactive sign-in).
    void TryLogin();
    // Reloads the whole player when signed in.
    void FetchAllData();
    // True while the hosted backend client holds an entity token.
    bool HasBackendSession() const { return !BackendSession::EntityToken().empty(); }

    // The entity-token check before a hosted-backend call for the player; runs the action (if
    // any) at once. The refresh of a token about to expire comes with the sign-in flow.
    void CheckEntityTokenAndDoAction(std::function<void()> action);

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
    std::unique_ptr<UI::Contexts::AccountSettings::GoogleLogin> _googleLogin;

    void GetPlayerCombinedInfoInternal(const GameBackend::GetPlayerCombinedInfoRequest& request,
                                       CombinedInfoCallback onSuccess, CombinedInfoErrorCallback onError);
};

}  // namespace Marvane
