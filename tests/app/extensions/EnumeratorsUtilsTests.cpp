/*
 * Pins how id strings are turned into kart names, numbers and enum values. Three ways of failing
 * are kept apart: the kart lookup returns false and logs an error, the number readers fall back to
 * 0, and the value-name parsers throw std::invalid_argument. Callers handle these differently, so
 * swapping one for another has to show up here.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../AppTestLog.h"
#include "app/extensions/EnumeratorsUtils.h"

using Marvane::EnumeratorsUtils;
using namespace Marvane::Enumerators;

// The cut is at the first underscore, so BattleKart3_Part_x gives BattleKart3 and not
// BattleKart3_Part. Without an underscore the whole id comes back, and a leading one leaves an
// empty string.
TEST(EnumeratorsUtils, PartIdToKartIdTakesThePieceBeforeTheFirstSeparator) {
    EXPECT_EQ(EnumeratorsUtils::PartIdToKartId("SportKart1_Skin2"), "SportKart1");
    EXPECT_EQ(EnumeratorsUtils::PartIdToKartId("BattleKart3_Part_x"), "BattleKart3");
    EXPECT_EQ(EnumeratorsUtils::PartIdToKartId("SportKart1"), "SportKart1");
    EXPECT_EQ(EnumeratorsUtils::PartIdToKartId("_Skin2"), "");
}

TEST(EnumeratorsUtils, TryPartIdToKartIdIsCaseSensitiveAndLogsFailures) {
    struct Case {
        const char* partId;
        bool parses;
        KartId kart;
        // Text expected inside the error message: the part before the first underscore, not the
        // whole id. Read only for rows that fail.
        const char* piece;
    };
    const Case cases[] = {
        {"SportKart1_Part", true, KartId::SportKart1, ""},
        {"BattleKart8_Skin4", true, KartId::BattleKart8, ""},
        {"OffTrackKart2", true, KartId::OffTrackKart2, ""},
        {"sportkart1_Part", false, KartId::BattleKart5, "sportkart1"},
        {"Unknown_Skin1", false, KartId::BattleKart5, "Unknown"},
        {"", false, KartId::BattleKart5, ""},
    };
    for (const Case& c : cases) {
        AppTest::LogCapture log;
        // Failing rows expect this same value afterwards, so a failed parse must not put another
        // kart in its place.
        KartId kart = KartId::BattleKart5;
        EXPECT_EQ(EnumeratorsUtils::TryPartIdToKartId(c.partId, kart), c.parses) << c.partId;
        EXPECT_EQ(kart, c.kart) << c.partId;
        std::vector<std::string> expectedErrors;
        if (!c.parses) {
            expectedErrors.push_back(std::string("Failed to parse the value: ") + c.piece +
                                     " to KartId enum! Make sure this id is in the enum!");
        }
        // The whole list is compared, so an extra message fails the row as surely as a missing
        // one, and rows that parse must log no error.
        EXPECT_EQ(log.Errors(), expectedErrors) << c.partId;
    }
}

TEST(EnumeratorsUtils, NumbersAfterTheLastMarker) {
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("SportKart1_Skin12"), 12);
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("SportKart1_Skin3"), 3);
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("A_Skin1_Skin4"), 4);
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("SportKart1"), 0);
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("SportKart1_SkinX"), 0);
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("SportKart1_Skin"), 0);
    // 99999999999 is above the int maximum of 2147483647; the result is 0, not a wrapped or
    // clamped number.
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("SportKart1_Skin99999999999"), 0);
    EXPECT_EQ(EnumeratorsUtils::SkinIdToInt("7"), 7) << "no marker: the whole id is the last piece";

    EXPECT_EQ(EnumeratorsUtils::LevelRewardToIndex("LevelReward_15"), 15);
    EXPECT_EQ(EnumeratorsUtils::LevelRewardToIndex("Pass_LevelReward_3"), 3);
    EXPECT_EQ(EnumeratorsUtils::LevelRewardToIndex("LevelReward_x"), 0);
    EXPECT_EQ(EnumeratorsUtils::LevelRewardToIndex("Other"), 0);
}

TEST(EnumeratorsUtils, ValueNameParsers) {
    EXPECT_EQ(EnumeratorsUtils::SuitIdToDriverSuitId("PredatorSkin"), DriverSuit::PredatorSkin);
    EXPECT_EQ(EnumeratorsUtils::SuitIdToDriverSuitId("Suit2"), DriverSuit::Suit2);
    EXPECT_EQ(EnumeratorsUtils::MoveIdToDriverMoveId("Punching"), DriverMove::Punching);
    EXPECT_EQ(EnumeratorsUtils::ShopIdToShopSpriteId("LootboxSmall"), ShopSpriteId::LootboxSmall);
    EXPECT_EQ(EnumeratorsUtils::ItemIdToDailyBonusContent("DailyBonusHC"), DailyBonusContent::DailyBonusHC);

    // Names must match exactly, so a lower-case first letter is enough to throw.
    EXPECT_THROW(EnumeratorsUtils::SuitIdToDriverSuitId("suit2"), std::invalid_argument);
    EXPECT_THROW(EnumeratorsUtils::SuitIdToDriverSuitId("Suit9"), std::invalid_argument);
    EXPECT_THROW(EnumeratorsUtils::MoveIdToDriverMoveId("Dance"), std::invalid_argument);
    EXPECT_THROW(EnumeratorsUtils::ShopIdToShopSpriteId(""), std::invalid_argument);
    EXPECT_THROW(EnumeratorsUtils::ItemIdToDailyBonusContent("LootboxMedium"), std::invalid_argument);
}
