#pragma once

namespace Marvane::Contexts {

// The view templates of the settings, controls (both) and account screens, built in code.
// Registering again changes nothing.
class SettingsViews {
public:
    static void RegisterAll();
};

}  // namespace Marvane::Contexts
