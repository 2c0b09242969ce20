/*
 * Sends one sign-in request, chosen by platform, and passes the answer to the caller's actions.
 * The constructor prepares the error action; Execute then either reports an empty identifier at
 * once or fills one of three request types and gives it the shared pair of result handlers. Those
 * handlers hold copies of the actions and no pointer to this object, so it may be destroyed before
 * the answer comes.
 */
#include "backend/LoginWithDeviceId.h"

#include "backend/BackendError.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

namespace {

GameBackend::TextMap SignInTags() { return AnalyticsManager::LoginCustomTags(); }

}  // namespace

LoginWithDeviceId::LoginWithDeviceId(std::string identifier, Engine::RuntimePlatform platform,
                                     SuccessAction onSuccess, ErrorAction onError)
    : _identifier(std::move(identifier)), _platform(platform), _onSuccess(std::move(onSuccess)) {
    // Calling an empty std::function throws, so the test sits inside this wrapper. Execute and its
    // failure handler can then call _onError directly, even when the caller passed no error
    // action.
    _onError = [onError = std::move(onError)](const AuthenticationStatus& status) {
        if (onError) onError(status);
    };
}

void LoginWithDeviceId::Execute() {
    // No identifier (no random bytes for a new device id): never send an empty one that every such
    // device would share.
    if (_identifier.empty()) {
        _onError(AuthenticationStatus{"No device identity", AuthenticationStatus::AuthenticationStatusEnum::Error});
        return;
    }
    // _onSuccess is stored as given, without a wrapper, so the test for an empty action has to be
    // made here.
    auto onResult = [onSuccess = _onSuccess](const GameBackend::LoginResult& result) {
        if (onSuccess) onSuccess(result);
    };
    auto onFailure = [onError = _onError](const BackendError& error) {
        // Just the message is carried over; the backend's error code does not reach the caller.
        onError(AuthenticationStatus{error.ErrorMessage, AuthenticationStatus::AuthenticationStatusEnum::Error});
    };
    switch (_platform) {
        case Engine::RuntimePlatform::IPhonePlayer: {
            GameBackend::LoginWithIOSDeviceIDRequest request;
            request.DeviceId = _identifier;
            request.CreateAccount = true;
            request.CustomTags = SignInTags();
            GameBackend::GameBackendClient::LoginWithIOSDeviceID(std::move(request), onResult, onFailure);
            break;
        }
        case Engine::RuntimePlatform::Android: {
            GameBackend::LoginWithAndroidDeviceIDRequest request;
            request.AndroidDeviceId = _identifier;
            request.CreateAccount = true;
            request.CustomTags = SignInTags();
            GameBackend::GameBackendClient::LoginWithAndroidDeviceID(std::move(request), onResult, onFailure);
            break;
        }
        default: {
            GameBackend::LoginWithCustomIDRequest request;
            request.CustomId = _identifier;
            request.CreateAccount = true;
            request.CustomTags = SignInTags();
            GameBackend::GameBackendClient::LoginWithCustomID(std::move(request), onResult, onFailure);
            break;
        }
    }
}

}  // namespace Marvane
