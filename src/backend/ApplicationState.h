#pragma once

#include <string_view>

namespace Marvane {

// What the connection watch knows about the device's connectivity.
enum class ApplicationState : int {
    Default = 0,
    NoInternet = 1,
    // Part of the set; nothing enters it.
    NotLoggedIn = 2,
    CannotReachBackend = 3,
};

constexpr std::string_view ToString(ApplicationState state) {
    switch (state) {
        case ApplicationState::Default: return "Default";
        case ApplicationState::NoInternet: return "NoInternet";
        case ApplicationState::NotLoggedIn: return "NotLoggedIn";
        case ApplicationState::CannotReachBackend: return "CannotReachBackend";
    }
    return "Unknown";
}

// Told the connection watch's state after every state it applies, changed or not.
class IInternetConnectionObserver {
public:
    virtual ~IInternetConnectionObserver() = default;
    virtual void UpdateState(ApplicationState state) = 0;
};

}  // namespace Marvane
