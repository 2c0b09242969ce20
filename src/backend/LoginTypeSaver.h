#pragma once

#include "app/Enumerators.h"

namespace Marvane {

// Keeps how the player last signed in on this device, so the next start can sign in silently.
// Each change is written to storage at once: a crash right after must not lose it.
class LoginTypeSaver {
public:
    static constexpr const char* ACCOUNT_LOGIN_TYPE_KEY = "ACCOUNT_LOGIN_TYPE_KEY";

    void SaveAccountLoginType(Enumerators::AccountLoginType type);
    // None when nothing is saved.
    Enumerators::AccountLoginType LoadAccountLoginType() const;
    void DeleteLoginData();
};

}  // namespace Marvane
