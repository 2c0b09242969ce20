#pragma once

namespace Marvane {

// The death recap's and the game-over popup's view templates, built in code.
class DeathRecapViews {
public:
    // Once per process; again changes nothing.
    static void RegisterAll();
};

}  // namespace Marvane
