/*
 * Lets a hosted-backend call through only when the player is signed in or this process is the
 * server. The call then goes to the sign-in service, or runs at once when no such service is
 * registered. The avatar update passes through the same gate, so its request is built only once
 * the action runs.
 */
#include "backend/BackendHelper.h"

#include "app/ServiceLocator.h"
#include "backend/BackendError.h"
#include "backend/BackendSession.h"
#include "backend/UserAuthenticationManager.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Marvane {

namespace {

UserAuthenticationManager* AuthenticationService() {
    if (!ServiceLocator::Exists()) return nullptr;
    // The registry lookup can throw; turning that into null lets the caller treat a missing
    // registry and a missing service alike.
    try {
        return ServiceLocator::Get<UserAuthenticationManager>();
    } catch (const std::exception&) {
        return nullptr;  // a registry without the sign-in service (tests)
    }
}

}  // namespace

void BackendHelper::CheckEntityTokenAndDoAction(std::function<void()> action) {
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    bool isHost = runtime != nullptr && runtime->IsServer();
    // A dropped action calls nobody back: UpdatePlayerAvatarHelmet then runs neither onSuccess nor
    // onFailed, so callers must not wait for one of them.
    if (!BackendSession::IsSignedIn() && !isHost) {
        Engine::Debug::LogWarning("Client isn't logged in!!!");
        return;
    }
    if (UserAuthenticationManager* manager = AuthenticationService()) {
        manager->CheckEntityTokenAndDoAction(std::move(action));
    } else if (action) {
        action();
    }
}

void BackendHelper::UpdatePlayerAvatarHelmet(int suit, std::function<void()> onSuccess,
                                             std::function<void()> onFailed) {
    std::string text = std::to_string(suit);
    // Captured by value because the action and the reply after it may run once this method has
    // returned.
    CheckEntityTokenAndDoAction([text, onSuccess, onFailed] {
        GameBackend::UpdateAvatarUrlRequest request;
        request.ImageUrl = text;
        GameBackend::GameBackendClient::UpdateAvatarUrl(
            request,
            [text, onSuccess](const GameBackend::EmptyResponse&) {
                Engine::Debug::Log("Helmet avatar updated: " + text);
                if (onSuccess) onSuccess();
            },
            [onFailed](const BackendError& error) {
                Engine::Debug::Log("Helmet avatar updated failed: " + error.ErrorMessage);
                if (onFailed) onFailed();
            });
    });
}

}  // namespace Marvane
