#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "backend/staticdata/LevelProgressTable.h"

namespace Model::StaticDatas {

// The editor record of the XP levels: the karts every player owns from the start, the level
// screens' coin picture and the level table ("levelprogress.json").
struct LevelProgressDataContainer {
    std::vector<Marvane::Enumerators::KartId> defaultKarts;
    std::string coinsSprite;
    LevelProgress::LevelProgressTable LevelProgress;

    bool IsDefaultKart(Marvane::Enumerators::KartId id) const {
        return std::find(defaultKarts.begin(), defaultKarts.end(), id) != defaultKarts.end();
    }

    // The table's authored form: {"progressLevelDatas": [rows]}. The table itself stays in place,
    // since it holds its subscriptions.
    struct TableRows {
        std::vector<LevelProgress::LevelProgressData> progressLevelDatas;
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("progressLevelDatas", &TableRows::progressLevelDatas));
        }
    };
    TableRows Rows() const { return {LevelProgress.progressLevelDatas}; }
    void SetRows(TableRows rows) { LevelProgress.progressLevelDatas = std::move(rows.progressLevelDatas); }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using JsonRecords::Property;
        using T = LevelProgressDataContainer;
        return std::make_tuple(Field("defaultKarts", &T::defaultKarts), Field("coinsSprite", &T::coinsSprite),
                               Property("LevelProgress", &T::Rows, &T::SetRows));
    }
};

}  // namespace Model::StaticDatas
