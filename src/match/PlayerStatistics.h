#pragma once

#include <string>

#include "platform/engine/Time.h"

namespace Marvane {

// A snapshot taken when a player leaves the match.
struct DisconnectPlayerData {
    DisconnectPlayerData() = default;
    // leftTime is the UTC time as "MM/dd/yyyy HH:mm:ss"; the counters are copied as they stand.
    DisconnectPlayerData(std::string leftTime, int totalKills, int deathCount)
        : leftTime(std::move(leftTime)), totalKills(totalKills), deathCount(deathCount) {}

    std::string leftTime;
    int totalKills = 0;
    int deathCount = 0;
};

// A match player's running figures. The host owns the authoritative copy; clients mirror it from
// the replicated match player state. All zero at creation.
class PlayerStatistics {
public:
    // The player's score in this match.
    int victoryPoints = 0;
    // Experience shown in the results.
    int xp = 0;
    int deathCount = 0;
    // The player's lives.
    int maxDeathCount = 0;
    int totalKills = 0;
    // Kills since the player's last death.
    int killsInRow = 0;
    // Out of the match.
    bool isDefeated = false;
    bool diedDuringObjective = false;
    bool isFirstReachedTrophyZone = false;
    // When the player was defeated (UTC); set once, see Defeat.
    Engine::WallTime defeatTime{};
    bool receivedRewards = false;
    bool hasLeft = false;
    // defeatTime as "MM/dd/yyyy HH:mm:ss".
    std::string defeatTimeStr;
    int christmasGiftsCollected = 0;
    // Filled when the player leaves.
    Marvane::DisconnectPlayerData DisconnectData;

    // While not defeated: stamps defeatTime (and its text) with the current UTC time, and sets
    // isDefeated unless assignOnlyTime. Once defeated, the first stamp stays.
    void Defeat(bool assignOnlyTime);
    // Marks the player as left and keeps (and returns) a snapshot stamped with the current UTC time.
    Marvane::DisconnectPlayerData SetAsLeft();

    // "MM/dd/yyyy HH:mm:ss" of a UTC instant ("03/07/2026 09:05:01").
    static std::string FormatUtc(Engine::WallTime time);
};

}  // namespace Marvane
