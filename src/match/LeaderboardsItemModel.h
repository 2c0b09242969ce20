#pragma once

#include <string>

#include "match/MatchPlayerData.h"

namespace Marvane {

// One row of the in-match leaderboard.
struct LeaderboardsItemModel {
    int rank = 0;
    std::string score;
    // The row's player; its PlayerStatistics.victoryPoints are the player's points of the match. None for an empty row.
    MatchPlayerData* playerData = nullptr;
    float health = 0.0f;
    // Seconds the player was in the match.
    float playTime = 0.0f;
};

}  // namespace Marvane
