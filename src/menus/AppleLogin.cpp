/*
 * Fetches a player's linked accounts from the backend into the signed-in user's record, and clears
 * stored sign-in data. UpdateAccInfo works by callback and finishes with `done` on success,
 * mismatch and failure alike; ResetLoginData builds on Logout.
 */
#include "menus/AppleLogin.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/BackendSession.h"
#include "backend/LoginTypeSaver.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace UI::Contexts::AccountSettings {

// The reply names the session's player: only the signed-in user who is that player takes its
// accounts, so an answer that comes after a change of account touches no one else's record.
void AppleLogin::UpdateAccInfo(const ::Model::SessionContext& context, LogCallback onLog, std::function<void()> done) {
    GameBackend::GetPlayerCombinedInfoRequest request;
    request.InfoRequestParameters.GetUserAccountInfo = true;
    // Copied because the reply comes later, when the caller's context may no longer exist.
    const std::string playerId = context.PlayerId;
    GameBackend::GameBackendClient::GetPlayerCombinedInfo(
        request,
        [playerId, onLog, done](const GameBackend::GetPlayerCombinedInfoResult& result) {
            auto* data = Marvane::OptionalService<Marvane::DataManager>();
            ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
            // Both ids must match. If the request went out for "A" and "B" has signed in since,
            // B's record stays as it is, the mismatch goes to onLog and `done` still runs.
            if (user != nullptr && result.PlayerId == playerId && user->backendPlayerId == playerId)
                user->AccountsContainer().Update(result.InfoResultPayload.AccountInfo);
            else if (onLog)
                onLog("Account info of " + result.PlayerId + " is not the signed-in player's");
            if (done) done();
        },
        [onLog, done](const GameBackend::BackendError& error) {
            Engine::Debug::LogError(error.ErrorMessage);
            if (onLog) onLog(error.ErrorMessage);
            // A caller waiting to continue is released after a failure too, and gets no sign of it
            // through `done` itself.
            if (done) done();
        });
}

void AppleLogin::Logout() {
    Marvane::BackendSession::ForgetAllCredentials();
    Engine::PlayerPrefs::DeleteKey(APPLE_ID_KEY);
    Engine::PlayerPrefs::DeleteKey(APPLE_ID_TOKEN_KEY);
}

// Clears more than Logout: without the saved sign-in kind, the next start has no earlier choice to
// load.
void AppleLogin::ResetLoginData() {
    Marvane::LoginTypeSaver().DeleteLoginData();
    Logout();
}

}  // namespace UI::Contexts::AccountSettings
