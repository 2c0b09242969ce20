#pragma once

#include <string>

namespace Marvane {

// Why a sign-in attempt failed, for the screens and the log.
struct AuthenticationStatus {
    enum class AuthenticationStatusEnum { Successful = 0, Canceled = 1, Error = 2, ServiceError = 3 };

    // Text shown or logged; never holds a token or code.
    std::string AuthInfo;
    AuthenticationStatusEnum Status = AuthenticationStatusEnum::Error;
};

}  // namespace Marvane
