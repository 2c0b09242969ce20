/*
 * Describes what is reported when a match ends: one entry per player with grants and statistics,
 * wrapped together with the catalogue version. JsonMembers ties the C++ members to their JSON
 * keys, so a new member has to be listed there to be sent.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::DTO {

// One player's end-of-match report; the statistics are written with value names as members.
struct PlayerMatchEndData {
    std::string BackendPlayerId;
    int GrantTrophies = 0;
    int GrantXP = 0;
    int GrantSC = 0;
    // A map holds one total per objective, so repeated progress has to be summed before it is
    // stored. An objective that was not touched can simply be left out, which differs from an
    // entry of 0.
    std::map<Enumerators::QuestObjective, int> QuestStatistics;
    std::map<Enumerators::AchievementObjective, int> AchievementStatistics;
    std::map<Enumerators::CalendarEventType, int> CalendarEventStatistics;

    // The quoted text is the JSON key and the pointer selects the member, so renaming a C++ member
    // leaves the format alone while editing the text changes it.
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = PlayerMatchEndData;
        return std::make_tuple(Field("BackendPlayerId", &T::BackendPlayerId), Field("GrantTrophies", &T::GrantTrophies),
                               Field("GrantXP", &T::GrantXP), Field("GrantSC", &T::GrantSC),
                               Field("QuestStatistics", &T::QuestStatistics),
                               Field("AchievementStatistics", &T::AchievementStatistics),
                               Field("CalendarEventStatistics", &T::CalendarEventStatistics));
    }
};

// The EndMatch body.
struct EndMatchRequest {
    std::vector<PlayerMatchEndData> PlayerData;
    std::string CatalogVersion;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("PlayerData", &EndMatchRequest::PlayerData),
                               Field("CatalogVersion", &EndMatchRequest::CatalogVersion));
    }
};

}  // namespace Marvane::DTO
