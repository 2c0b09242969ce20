#pragma once

#include <string>
#include <vector>

#include "backend/BackendEnumerators.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

// One objective's title text on the daily quest cards.
struct DailyQuestDescription {
    Marvane::Enumerators::QuestObjective type = Marvane::Enumerators::QuestObjective::RamKill;
    std::string description;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = DailyQuestDescription;
        return std::make_tuple(Field("type", &T::type), Field("description", &T::description));
    }
};

// The editor's daily quest rows. A quest's title is translated only when its objective has a
// non-empty description here; otherwise the card shows the objective's name.
struct DailyQuestsDescriptions {
    std::vector<DailyQuestDescription> quests;

    // The first row of that objective; none when no row has it.
    const DailyQuestDescription* Get(Marvane::Enumerators::QuestObjective type) const {
        for (const auto& row : quests)
            if (row.type == type) return &row;
        return nullptr;
    }

    bool HasDescription(Marvane::Enumerators::QuestObjective type) const {
        const DailyQuestDescription* row = Get(type);
        return row && !row->description.empty();
    }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("quests", &DailyQuestsDescriptions::quests));
    }
};

}  // namespace Model::StaticDatas
