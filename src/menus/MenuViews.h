#pragma once

namespace Marvane::Contexts {

// The view templates of the loading screen and the terms dialog, built in code. Registering
// again changes nothing.
class MenuViews {
public:
    static void RegisterAll();
};

}  // namespace Marvane::Contexts
