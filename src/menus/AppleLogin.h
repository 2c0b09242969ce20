#pragma once

#include <functional>
#include <string>

namespace Model {
struct SessionContext;
}

namespace UI::Contexts::AccountSettings {

// The Apple account's sign-in. This platform has none: only signing out is real, and it forgets
// what an Apple sign-in would have left on the device.
class AppleLogin {
public:
    static constexpr const char* APPLE_ID_KEY = "AppleAccountID";
    static constexpr const char* APPLE_ID_TOKEN_KEY = "AppleUserIDToken";
    using LogCallback = std::function<void(const std::string&)>;

    // Asks the backend for the linked accounts of the context's player and puts them into the
    // signed-in user's record; a failure is only logged. `done` runs after either answer.
    void UpdateAccInfo(const ::Model::SessionContext& context, LogCallback onLog, std::function<void()> done);
    // Forgets the backend credentials and the Apple preferences.
    void Logout();
    // Forgets the saved sign-in kind too.
    void ResetLoginData();
};

}  // namespace UI::Contexts::AccountSettings
