#pragma once

#include <cstdint>
#include <vector>

namespace Model {

// A pass level as the pass screens show it.
struct LevelInfo {
    std::int32_t Level = 0;
    // Points collected into this level.
    std::int32_t LevelPoints = 0;
    // Points between this level's threshold and the next one's; 0 at the last level.
    std::int32_t NextLevelPointsDifference = 0;

    bool operator==(const LevelInfo&) const = default;
};

// The level arithmetic of the event passes: `thresholds` are an event's ascending cumulative
// points of levels 1, 2, 3...
struct EventPassLevels {
    // 1 + the index of the last threshold the points reach; 0 when they reach none.
    static int GetLevel(int points, const std::vector<int>& thresholds) {
        int level = 0;
        for (std::size_t i = 0; i < thresholds.size(); ++i) {
            if (points >= thresholds[i]) level = static_cast<int>(i) + 1;
        }
        return level;
    }
    // 0 below level 1, else the level's threshold.
    static int GetLevelBasePoints(int level, const std::vector<int>& thresholds) {
        if (level < 1 || thresholds.empty()) return 0;
        std::size_t index = static_cast<std::size_t>(level) - 1;
        return index < thresholds.size() ? thresholds[index] : thresholds.back();
    }
    static int GetLevelPoints(int points, int level, const std::vector<int>& thresholds) {
        return points - GetLevelBasePoints(level, thresholds);
    }
    // 0 at or beyond the last level.
    static int GetNextLevelXpDifference(int level, const std::vector<int>& thresholds) {
        if (level < 0 || static_cast<std::size_t>(level) >= thresholds.size()) return 0;
        return thresholds[static_cast<std::size_t>(level)] - GetLevelBasePoints(level, thresholds);
    }
    static LevelInfo Info(int points, const std::vector<int>& thresholds) {
        int level = GetLevel(points, thresholds);
        return {level, GetLevelPoints(points, level, thresholds), GetNextLevelXpDifference(level, thresholds)};
    }
};

}  // namespace Model
