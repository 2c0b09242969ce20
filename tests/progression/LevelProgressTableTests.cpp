/*
 * Checks how XP is turned into a level, how title data and catalog bundles change the rows of the
 * level table, and that the authored table is well formed. Most tests work on the three rows built
 * in SetUp. The title data test instead wires the table to a TitleDataManager through the service
 * locator, after which each Refresh changes the rows without a further call on the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "backend/staticdata/LevelProgressDataContainer.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Model::StaticDatas::LevelProgress::LevelProgressData;
using Model::StaticDatas::LevelProgress::LevelProgressTable;
using KartId = Marvane::Enumerators::KartId;

// Three editor rows: level 1 from 0 XP, level 2 from 100, level 3 from 250.
class LevelProgressTableTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The arguments are the level, the XP border at which it starts and its RewardSC.
        table.progressLevelDatas = {LevelProgressData(1, 0, 0), LevelProgressData(2, 100, 300),
                                    LevelProgressData(3, 250, 400)};
    }
    void TearDown() override {
        // The locator is disposed here, while titleData, to which it may hold a pointer, is still
        // alive. Tests that never created it skip the step.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    Marvane::TitleDataManager titleData;
    LevelProgressTable table;
};

TEST_F(LevelProgressTableTest, CurrentAndNextLevelByXp) {
    struct Case {
        int xp, current, next;
    };
    // A border belongs to the level it opens: 99 is still level 1 and 100 is level 2. XP below
    // zero counts as level 1, and from 250 on the next level is the last one again.
    for (const Case& c : {Case{-5, 1, 2}, Case{0, 1, 2}, Case{99, 1, 2}, Case{100, 2, 3}, Case{249, 2, 3},
                          Case{250, 3, 3}, Case{10000, 3, 3}}) {
        EXPECT_EQ(table.GetCurrentLevel(c.xp).LevelIndex, c.current) << c.xp;
        EXPECT_EQ(table.GetNextLevel(c.xp).LevelIndex, c.next) << c.xp;
    }
    // The first row's border is never consulted.
    table.progressLevelDatas[0].ReachXPBorder = 50;
    EXPECT_EQ(table.GetCurrentLevel(0).LevelIndex, 1);
}

TEST_F(LevelProgressTableTest, ATableWithoutRowsNeverReadsOutOfRange) {
    LevelProgressTable empty;
    // With no rows to return, the answer is a row with level 1.
    EXPECT_EQ(empty.GetCurrentLevel(500).LevelIndex, 1);
    EXPECT_EQ(empty.GetNextLevel(500).LevelIndex, 1);
    empty.progressLevelDatas = {LevelProgressData(1, 0, 0)};
    EXPECT_EQ(empty.GetCurrentLevel(500).LevelIndex, 1);
    // With a single row, that row is both the current and the next level.
    EXPECT_EQ(empty.GetNextLevel(500).LevelIndex, 1);
}

TEST_F(LevelProgressTableTest, TitleDataBordersReplaceByPositionAndAddRows) {
    auto* registry = Marvane::ServiceLocator::Instance();
    registry->Add<Marvane::TitleDataManager>(&titleData);
    registry->InitServices();
    // The manager must be registered before this call, and Refresh must come after it, for the
    // table to see the new borders.
    table.OnInitializedHandler();

    Marvane::TitleDataMap map = {{"XpTable_PROD1", "[0, 120, 300, 600]"}};
    titleData.Refresh(&map, true);
    ASSERT_EQ(table.progressLevelDatas.size(), 4u);
    // Position in the list picks the row: the second number, 120, becomes the border of level 2,
    // while its reward of 300 is kept. The fourth number has no row yet, so level 4 is added with
    // the default reward.
    EXPECT_EQ(table.progressLevelDatas[1], LevelProgressData(2, 120, 300));
    EXPECT_EQ(table.progressLevelDatas[2], LevelProgressData(3, 300, 400));
    EXPECT_EQ(table.progressLevelDatas[3], LevelProgressData(4, 600, LevelProgressTable::LEVEL_UP_REWARD_SC));

    // A shorter list changes only the rows it covers; levels 3 and 4 keep their borders and are
    // not removed.
    map = {{"XpTable_PROD1", "[0, 90]"}};
    titleData.Refresh(&map, true);
    EXPECT_EQ(table.progressLevelDatas[1].ReachXPBorder, 90);
    EXPECT_EQ(table.progressLevelDatas[2].ReachXPBorder, 300);
    ASSERT_EQ(table.progressLevelDatas.size(), 4u);

    // Without the key, and with a value that is no list of numbers, the borders stay.
    for (const char* text : {"", "{\"a\":1}", "[1, \"x\"]"}) {
        map = text[0] ? Marvane::TitleDataMap{{"XpTable_PROD1", text}} : Marvane::TitleDataMap{{"other", "1"}};
        titleData.Refresh(&map, true);
        // The 90 is left from the short list above, so a row that was reset or partly overwritten
        // would show here.
        EXPECT_EQ(table.progressLevelDatas[1].ReachXPBorder, 90) << text;
    }
}

TEST_F(LevelProgressTableTest, LevelRewardBundles) {
    GameBackend::CatalogItem bundle;
    bundle.ItemId = "LevelReward_2";
    bundle.ItemClass = "LevelReward";
    bundle.Bundle.emplace();
    bundle.Bundle->BundledVirtualCurrencies.emplace();
    bundle.Bundle->BundledVirtualCurrencies->Set("HC", 150);
    bundle.Bundle->BundledVirtualCurrencies->Set("SC", 900);
    // Repeated ids are counted, so SportKart2 gets 2 parts. The text before _Part must name a
    // KartId; an unknown one is logged and skipped without losing the others.
    bundle.Bundle->BundledItems = std::vector<std::string>{"SportKart2_Part", "SportKart2_Part", "BattleKart1_Part",
                                                           "NoSuchKart_Part"};
    LevelProgressData& row = table.progressLevelDatas[1];
    row.UpdateFromCatalog(bundle);
    // The amount is taken from the HC entry, 150, and not from the SC entry, 900.
    EXPECT_EQ(row.RewardSC, 150);
    EXPECT_EQ(row.KartParts, (std::map<KartId, int>{{KartId::SportKart2, 2}, {KartId::BattleKart1, 1}}));
    EXPECT_TRUE(logs->Contains("Failed to parse the value: NoSuchKart to KartId enum!"));

    bundle.Bundle->BundledItems.reset();
    bundle.Bundle->BundledVirtualCurrencies.reset();
    row.UpdateFromCatalog(bundle);
    // A bundle without items clears the parts, but one without currencies leaves the earlier
    // reward in place.
    EXPECT_TRUE(row.KartParts.empty());
    EXPECT_EQ(row.RewardSC, 150);
}

TEST_F(LevelProgressTableTest, TheAuthoredTableHasAscendingRowsInLevelOrder) {
    Model::StaticDatas::StaticData data;
    std::string error;
    ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                 data, error))
        << error;
    const auto& container = data.LevelProgressContainer();
    const auto& rows = container.LevelProgress.progressLevelDatas;
    // Two rows are the least for which the comparison of neighbours below checks anything.
    ASSERT_GE(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Title data replaces borders by position, which only works if row i holds level i + 1.
        EXPECT_EQ(rows[i].LevelIndex, static_cast<int>(i) + 1);
        if (i > 0) EXPECT_GT(rows[i].ReachXPBorder, rows[i - 1].ReachXPBorder);
    }
    EXPECT_TRUE(container.IsDefaultKart(KartId::SportKart1));
    EXPECT_FALSE(container.IsDefaultKart(KartId::BattleKart2));
}

}  // namespace
}  // namespace MarvaneTest
