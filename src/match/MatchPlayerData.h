#pragma once

#include <set>

#include "backend/BackendEnumerators.h"

namespace Marvane {

// A match player's running figures.
struct PlayerStatistics {
    // Victory points scored in this match.
    int victoryPoints = 0;
};

// A match player's per-match record. Only what the kill points read is here yet; the match
// rules and the session fill it.
class MatchPlayerData {
public:
    Marvane::PlayerStatistics PlayerStatistics;
    // The perks bought for the player's kart in this match.
    std::set<Enumerators::Perk> KartPerks;
};

}  // namespace Marvane
