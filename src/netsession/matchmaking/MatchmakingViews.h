#pragma once

namespace Marvane {

// The view template of the matchmaking wait screen, built in code. Registering again changes nothing.
class MatchmakingViews {
public:
    static void RegisterAll();
};

}  // namespace Marvane
