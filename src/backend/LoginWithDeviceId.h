#pragma once

#include <functional>
#include <string>

#include "backend/AuthenticationStatus.h"
#include "platform/engine/Application.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Marvane {

// One guest sign-in with the device's identifier, creating the account when missing. Phones use
// the backend's own device-id sign-in; every other platform signs in with the identifier as a
// custom id. A backend error reaches the error action as an AuthenticationStatus {message, Error};
// an empty identifier reaches it as "No device identity" without a request.
class LoginWithDeviceId {
public:
    using SuccessAction = std::function<void(const GameBackend::LoginResult&)>;
    using ErrorAction = std::function<void(const AuthenticationStatus&)>;

    LoginWithDeviceId(std::string identifier, Engine::RuntimePlatform platform, SuccessAction onSuccess,
                      ErrorAction onError);

    void Execute();

private:
    std::string _identifier;
    Engine::RuntimePlatform _platform;
    SuccessAction _onSuccess;
    ErrorAction _onError;
};

}  // namespace Marvane
