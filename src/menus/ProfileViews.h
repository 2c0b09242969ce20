#pragma once

namespace Marvane::Contexts {

// The view templates of the profile, driver customisation and credits screens, built in code.
// Registering again changes nothing.
class ProfileViews {
public:
    static void RegisterAll();
    // The empty debug dialog; on its own, as tests lend its type to dialogs of their own.
    static void RegisterDebugDialog();

    static constexpr const char* CreditsRowTemplate = "CreditsRow";
};

}  // namespace Marvane::Contexts
