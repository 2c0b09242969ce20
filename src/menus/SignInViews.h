#pragma once

namespace Marvane::Contexts {

// The view templates of the sign-in dialog, the existing-account question and the lobby, built
// in code. Registering again changes nothing.
class SignInViews {
public:
    static void RegisterAll();
    // The lobby's template alone, registered again over whatever stood under its name.
    static void RegisterLobby();
};

}  // namespace Marvane::Contexts
