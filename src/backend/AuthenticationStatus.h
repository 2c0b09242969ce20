#pragma once

#include <string>
#include <string_view>

namespace Marvane {

// Why a sign-in attempt failed, for the screens and the log.
struct AuthenticationStatus {
    enum class AuthenticationStatusEnum { Successful = 0, Canceled = 1, Error = 2, ServiceError = 3 };

    // Text shown or logged; never holds a token or code.
    std::string AuthInfo;
    AuthenticationStatusEnum Status = AuthenticationStatusEnum::Error;
};

constexpr std::string_view AuthenticationStatusName(AuthenticationStatus::AuthenticationStatusEnum status) {
    switch (status) {
        case AuthenticationStatus::AuthenticationStatusEnum::Successful: return "Successful";
        case AuthenticationStatus::AuthenticationStatusEnum::Canceled: return "Canceled";
        case AuthenticationStatus::AuthenticationStatusEnum::Error: return "Error";
        case AuthenticationStatus::AuthenticationStatusEnum::ServiceError: return "ServiceError";
    }
    return "Error";
}

}  // namespace Marvane
