#pragma once

#include <string>
#include <vector>

#include "backend/BackendEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

// What the achievement screens show for one objective.
struct AchievementDescription {
    std::string Name;
    Marvane::Enumerators::AchievementObjective type = Marvane::Enumerators::AchievementObjective::RamKill;
    Engine::UI::SpriteRef Icon;
    // Localisation keys.
    std::string title;
    std::string description;
    // Levels the player can claim one after the other.
    int levels = 3;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = AchievementDescription;
        return std::make_tuple(Field("Name", &T::Name), Field("type", &T::type), Field("Icon", &T::Icon),
                               Field("title", &T::title), Field("description", &T::description),
                               Field("levels", &T::levels));
    }
};

// The editor's achievement rows, in the order the screens list them.
struct AchievementsDescriptions {
    std::vector<AchievementDescription> achievements;

    // The first row of that objective; none when no row has it.
    const AchievementDescription* Get(Marvane::Enumerators::AchievementObjective type) const {
        for (const auto& row : achievements)
            if (row.type == type) return &row;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("achievements", &AchievementsDescriptions::achievements));
    }
};

}  // namespace Model::StaticDatas
