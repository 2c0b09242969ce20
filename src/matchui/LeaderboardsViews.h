#pragma once

namespace Marvane {

// The in-match leaderboard's row templates built in code: the own row, an opponent's row (each
// with "Info/TextScore", "Info/TextRanking", the rank states under "Info" and "ImageHelmet") and
// the separator.
class LeaderboardsViews {
public:
    static constexpr const char* MyPlayerTemplate = "LeaderboardsMyPlayerItem";
    static constexpr const char* OpponentTemplate = "LeaderboardsOpponentItem";
    static constexpr const char* DelimeterTemplate = "LeaderboardsDelimeter";

    // Once per process.
    static void RegisterAll();
};

}  // namespace Marvane
