#include "match/PlayerStatistics.h"

#include <cstdio>

namespace Marvane {

std::string PlayerStatistics::FormatUtc(Engine::WallTime time) {
    auto day = std::chrono::floor<std::chrono::days>(time);
    std::chrono::year_month_day date{day};
    std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

void PlayerStatistics::Defeat(bool assignOnlyTime) {
    if (isDefeated) return;
    // Only the first call stamps the time: a later one (the real defeat after a time-only stamp)
    // keeps the moment the player first went out.
    if (defeatTimeStr.empty()) {
        defeatTime = Engine::Time::UtcNow();
        defeatTimeStr = FormatUtc(defeatTime);
    }
    if (!assignOnlyTime) isDefeated = true;
}

Marvane::DisconnectPlayerData PlayerStatistics::SetAsLeft() {
    hasLeft = true;
    DisconnectData = Marvane::DisconnectPlayerData(FormatUtc(Engine::Time::UtcNow()), totalKills, deathCount);
    return DisconnectData;
}

}  // namespace Marvane
