/*
 * Checks two readers that turn backend ids into kart ids, one for item ids and one for skin ids
 * that also hands back a skin number. Both ignore case in the kart name, and on failure both
 * return nullopt and log a single error that ends with the complete id.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../AppTestLog.h"
#include "app/extensions/KartIdExtensions.h"

using Extensions::KartIdExtensions;
using Marvane::Enumerators::KartId;

TEST(KartIdExtensions, ItemIdTable) {
    struct Case {
        const char* itemId;
        std::optional<KartId> expected;
    };
    const Case cases[] = {
        {"BattleKart3_Part", KartId::BattleKart3},
        {"sportkart1_Part", KartId::SportKart1},
        {"SportKart1", KartId::SportKart1},
        {"OFFTRACKKART7", KartId::OffTrackKart7},
        {"Battle_PartKart8", KartId::BattleKart8},  // every "_Part" goes, wherever it stands
        {"SportKart1_Part_Part", KartId::SportKart1},
        {"SportKart1_part", std::nullopt},  // the piece removed is case-sensitive
        {"SportKart1_Skin2", std::nullopt},
        {"Coins", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        AppTest::LogCapture log;
        EXPECT_EQ(KartIdExtensions::GetKartIdFromBackendItemId(c.itemId), c.expected) << c.itemId;
        std::vector<std::string> expectedErrors;
        if (!c.expected) expectedErrors.push_back(std::string("Failed to parse KartId from ItemId: ") + c.itemId);
        EXPECT_EQ(log.Errors(), expectedErrors) << c.itemId;
    }
}

TEST(KartIdExtensions, SkinIdTable) {
    struct Case {
        const char* skinId;
        std::optional<KartId> expected;
        // Expected to be -1 whenever the result is nullopt, even for NoKart_Skin3, whose number
        // could be read.
        int skinIndex;
    };
    // The second piece supplies the number with or without the word Skin: OffTrackKart1_7 gives 7.
    // Later pieces are ignored, so BattleKart8_Skin0_Extra gives 0, which is a valid index and
    // distinct from the failure value -1.
    const Case cases[] = {
        {"SportKart1_Skin3", KartId::SportKart1, 3},
        {"sportkart2_Skin12", KartId::SportKart2, 12},
        {"BattleKart8_Skin0_Extra", KartId::BattleKart8, 0},
        {"OffTrackKart1_7", KartId::OffTrackKart1, 7},
        {"NoKart_Skin3", std::nullopt, -1},
        {"SportKart1", std::nullopt, -1},          // no second piece
        {"SportKart1_SkinX", std::nullopt, -1},    // no number
        {"SportKart1_", std::nullopt, -1},
        {"", std::nullopt, -1},
    };
    for (const Case& c : cases) {
        AppTest::LogCapture log;
        // 99 occurs in no row, so a call that leaves the output unwritten is caught, on failure
        // too.
        int skinIndex = 99;
        EXPECT_EQ(KartIdExtensions::GetKartIdFromBackendSkinId(c.skinId, skinIndex), c.expected) << c.skinId;
        EXPECT_EQ(skinIndex, c.skinIndex) << c.skinId;
        std::vector<std::string> expectedErrors;
        if (!c.expected) expectedErrors.push_back(std::string("Failed to parse KartId from ItemId: ") + c.skinId);
        EXPECT_EQ(log.Errors(), expectedErrors) << c.skinId;
    }
}
