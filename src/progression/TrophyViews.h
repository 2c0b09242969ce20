#pragma once

namespace Marvane::Contexts {

// The view templates of the daily trophy road, the leaderboard screen with its row and reward
// panel, and the season reward popup, built in code. Registering again changes nothing.
class TrophyViews {
public:
    static constexpr const char LeaderboardRow[] = "GlobalLeaderboardItem";

    static void RegisterAll();
};

}  // namespace Marvane::Contexts
