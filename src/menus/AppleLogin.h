#pragma once

namespace UI::Contexts::AccountSettings {

// The Apple account's sign-in. This platform has none: only signing out is real, and it forgets
// what an Apple sign-in would have left on the device.
class AppleLogin {
public:
    static constexpr const char* APPLE_ID_KEY = "AppleAccountID";
    static constexpr const char* APPLE_ID_TOKEN_KEY = "AppleUserIDToken";

    // Forgets the backend credentials and the Apple preferences.
    void Logout();
    // Forgets the saved sign-in kind too.
    void ResetLoginData();
};

}  // namespace UI::Contexts::AccountSettings
