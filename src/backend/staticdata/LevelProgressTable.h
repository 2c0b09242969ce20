#pragma once

#include <map>
#include <vector>

#include "app/Enumerators.h"
#include "backend/TitleDataConfigurableBase.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

namespace Core::Managers {
class ShopManager;
}

namespace Model::StaticDatas::LevelProgress {

// One row of the XP level table: the level, the total XP that reaches it and what it grants.
struct LevelProgressData {
    LevelProgressData() = default;
    LevelProgressData(int levelUpIndex, int reachXPBorder, int levelUpReward)
        : LevelIndex(levelUpIndex), ReachXPBorder(reachXPBorder), RewardSC(levelUpReward) {}

    // 1-based level number.
    int LevelIndex = 0;
    // Total XP at which the level is reached.
    int ReachXPBorder = 0;
    // Soft currency granted when the level is reached.
    int RewardSC = 0;
    // Kart parts granted when the level is reached; empty until a catalogue reward was applied.
    std::map<Marvane::Enumerators::KartId, int> KartParts;

    void UpdateFromCatalog(const GameBackend::CatalogItem& item);
    // RewardSC := the amount of the bundle's first virtual currency, whatever its code (kept
    // when the bundle lists none).
    void SetSCReward(const GameBackend::CatalogItem& item);
    // Rebuilds KartParts: one part per bundled item id whose prefix names a kart.
    void SetKartPartsReward(const GameBackend::CatalogItem& item);

    bool operator==(const LevelProgressData&) const = default;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LevelProgressData;
        return std::make_tuple(Field("LevelIndex", &T::LevelIndex), Field("ReachXPBorder", &T::ReachXPBorder),
                               Field("RewardSC", &T::RewardSC), Field("KartParts", &T::KartParts));
    }
};

// The XP level table: editor rows, XP borders from "XpTable_PROD1" and level rewards from the
// catalogue's "LevelReward" bundles. It listens from the moment the registry has started every
// service and reacts to every later title-data and catalogue notice. The data must hold at least
// two rows in level order with ascending borders; the first row's border is never consulted.
class LevelProgressTable : public Core::Managers::TitleDataConfigurableBase {
public:
    // Soft currency of a row the title data adds.
    static constexpr int LEVEL_UP_REWARD_SC = 500;

    LevelProgressTable();
    ~LevelProgressTable() override;
    LevelProgressTable(const LevelProgressTable&) = delete;
    LevelProgressTable& operator=(const LevelProgressTable&) = delete;

    // One row per level, level 1 first.
    std::vector<LevelProgressData> progressLevelDatas;

    // The row of the level reached with that XP (a border counts as reached when XP equals it).
    const LevelProgressData& GetCurrentLevel(int playerXP) const;
    // The row after it; the last row at the last level, so current == next marks the maximum level.
    const LevelProgressData& GetNextLevel(int playerXP) const;

    // Applies "XpTable_PROD1" when the last title data held it.
    void DeserializeFromTitleData(const Marvane::TitleDataMap* titleData) override;
    // Sets the border of each existing row by position and appends a row per extra border; rows
    // are never removed.
    void UpdateReachXPBorders(const std::vector<int>& reachXPBordersTable);
    // Applies the catalogue's level-reward bundles to the rows that exist now.
    void UpdateCatalogLevelsRewards();

    void OnInitializedHandler();
    void OnGetCatalogItemsHandler(const std::vector<GameBackend::CatalogItem>& items);
    void UnsubscribeFromTitleData() override;

protected:
    std::string ConfigurableName() const override { return "LevelProgressTable"; }
    void OverrideFrom(const nlohmann::json*) override {}

private:
    Core::Managers::ShopManager* _shopManager = nullptr;
    Engine::EventToken _catalogToken = 0;
};

}  // namespace Model::StaticDatas::LevelProgress
