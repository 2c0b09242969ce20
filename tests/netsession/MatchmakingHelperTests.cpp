/*
 * Checks how bot rosters are made from static data: reading the name list, drawing a name, kart,
 * skin and suit for each bot, and turning a roster into text and back. The fixture puts a small
 * hand-made data set in use, and helpers built in a test body draw from it. Tests that need other
 * data edit it first and then build a new helper. The replay test seeds the shared generator
 * itself; the other roster tests assert results without choosing a seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/WzRandom.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netsession/MatchmakingHelper.h"
#include "support/EngineFixture.h"

using namespace Marvane;
namespace Karts = Marvane::StaticDatas::Karts;
namespace Drivers = Marvane::StaticDatas::Drivers;

namespace {

// A count of 2 gives "Name,Id", then "Bot 0,n0" and "Bot 1,n1" on their own rows. No line feed
// follows the last row, because the parser would warn about an empty row there.
std::string NameList(int count) {
    std::string csv = "Name,Id";
    for (int i = 0; i < count; ++i) csv += "\nBot " + std::to_string(i) + ",n" + std::to_string(i);
    return csv;
}

// A static data root of our own, put in use while the test runs.
class RosterTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        data = std::make_unique<::Model::StaticDatas::StaticData>();
        // 24 names are more than the 18 bots of a roster, so tests that keep this list never reach
        // the fallback name.
        data->aiSettingsContainer.botNames = NameList(24);
        // Of these four skins only 0 and 1 can be drawn in season 0: skin 2 is not in the game and
        // skin 3 belongs to season 2.
        AddKart(Enumerators::KartId::SportKart1, true, 0, {{0, true, 0}, {1, true, 0}, {2, false, 0}, {3, true, 2}});
        // This kart and the next each fail one condition: this one is in the game but belongs to
        // season 3, the next has a matching season but is not in the game.
        AddKart(Enumerators::KartId::SportKart2, true, 3, {{0, true, 0}});
        AddKart(Enumerators::KartId::OffTrackKart1, false, 0, {{0, true, 0}});
        // A season of -1 does not bar the kart: the season test expects it among the drawn ones.
        AddKart(Enumerators::KartId::BattleKart1, true, -1, {{0, true, 0}, {5, true, 0}});
        AddSuit(Enumerators::DriverSuit::Suit1, 0);
        AddSuit(Enumerators::DriverSuit::Suit2, 0);
        AddSuit(Enumerators::DriverSuit::Suit3, 1);
        ::Model::StaticDatas::StaticDataLoader::SetCurrent(data.get());
    }
    // The loader was given a bare pointer while the fixture keeps ownership, so it is reset here,
    // before the data is destroyed with the fixture object.
    void TearDown() override {
        ::Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }

    struct Skin {
        int id;
        bool available;
        int season;
    };
    void AddKart(Enumerators::KartId id, bool available, int season, std::vector<Skin> skins) {
        Karts::KartStaticData kart;
        kart.id = id;
        kart.availableInGame = available;
        kart.rewardForSeason = season;
        for (const auto& s : skins) {
            Marvane::StaticDatas::Karts::KartSkinStaticData skin;
            skin.id = s.id;
            skin.availableInGame = s.available;
            skin.rewardForSeason = s.season;
            kart.skins.push_back(skin);
        }
        data->kartStaticData.karts.push_back(std::move(kart));
    }
    void AddSuit(Enumerators::DriverSuit suit, int season) {
        Drivers::DriverSuitStaticData record;
        record.suit = suit;
        record.SetRewardForSeason(season);
        data->driverStaticData.suits.push_back(record);
    }

    // Tests edit this object in place. The loader holds the same pointer, so a helper built after
    // the edit sees it without another SetCurrent.
    std::unique_ptr<::Model::StaticDatas::StaticData> data;
};

}  // namespace

// The input mixes both line endings and has four data rows. The second "Rusty" is dropped, which
// leaves three names; a third field such as "extra" is ignored, and the quotes stay part of the
// name.
TEST(BotNames, HeaderSkippedFieldsTrimmedAndQuotedCommasKept) {
    auto names = MatchmakingHelper::ParseBotNames(
        "Name,Id\r\n  Rusty , r1 \r\n\"Doe, Jane\",j2,extra\nRusty,r9\nSolo,s3");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].text, "Rusty");
    EXPECT_EQ(names[0].id, "r1") << "a repeated name keeps its first id";
    EXPECT_EQ(names[1].text, "\"Doe, Jane\"");
    EXPECT_EQ(names[1].id, "j2");
    EXPECT_EQ(names[2].text, "Solo");
    EXPECT_EQ(names[2].id, "s3");
}

TEST_F(RosterTest, RowsWithoutAnIdAreSkippedWithAWarning) {
    struct Case {
        const char* csv;
        std::size_t names;
        int warnings;
    };
    const Case cases[] = {
        {"Name,Id\nA1,a\n", 1, 1},           // the empty row after the last line feed
        {"Name,Id\nNoId\nB1,b", 1, 1},       // a name alone
        {"Name,Id\nC1,\n,c\nD1,d", 1, 2},    // an empty id, an empty name
        {"Name,Id", 0, 0},                   // the header only
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        // The log is cleared for each row of the table, so the count below belongs to one text
        // only.
        logs->Clear();
        EXPECT_EQ(MatchmakingHelper::ParseBotNames(c.csv).size(), c.names) << c.csv;
        EXPECT_EQ(logs->Count("has no name or id and is skipped"), c.warnings) << c.csv;
    }
}

TEST(BotNames, AuthoredListHasEnoughUsableNames) {
    ::Model::StaticDatas::StaticData data;
    std::string error;
    ASSERT_TRUE(::Model::StaticDatas::StaticDataLoader::LoadFolder(::Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                 data, error))
        << error;
    // The list is handed to the parser directly, so this test needs no current static data and no
    // fixture.
    auto names = MatchmakingHelper::ParseBotNames(data.AISettings().botNames);
    EXPECT_GE(names.size(), static_cast<std::size_t>(MatchmakingHelper::BOTS_COUNT));
    std::set<std::string> ids;
    for (const auto& name : names) {
        EXPECT_FALSE(name.text.empty());
        // Roster text puts "_" between the fields of a bot and ":" between bots, so an id holding
        // either one would be split when read back.
        EXPECT_EQ(name.id.find_first_of("_:"), std::string::npos) << name.id;
        // The text carries the id and not the name, so two names with one id could not be told
        // apart after parsing.
        EXPECT_TRUE(ids.insert(name.id).second) << "repeated id " << name.id;
    }
}

TEST_F(RosterTest, DrawnRosterRoundTripsThroughItsText) {
    MatchmakingHelper helper(nullptr);
    auto bots = helper.GetBotsData();
    ASSERT_EQ(bots.size(), 18u);
    std::string text = MatchmakingHelper::Convert(bots);
    // A closing ":" would be read as one more, empty bot, as the parse test shows with
    // "n1_1_2_3:".
    EXPECT_NE(text.back(), ':');
    auto parsed = helper.Parse(text);
    ASSERT_EQ(parsed.size(), bots.size());
    for (std::size_t i = 0; i < bots.size(); ++i) {
        EXPECT_EQ(parsed[i].name.id, bots[i].name.id);
        EXPECT_EQ(parsed[i].name.text, bots[i].name.text);
        EXPECT_EQ(parsed[i].kartId, bots[i].kartId);
        EXPECT_EQ(parsed[i].kartSkinId, bots[i].kartSkinId);
        EXPECT_EQ(parsed[i].suitID, bots[i].suitID);
    }
    // This does not hold in reverse: parsing an empty text gives one entry, not none.
    EXPECT_EQ(MatchmakingHelper::Convert({}), "");
}

TEST_F(RosterTest, NamesAreShuffledOnTheSharedGeneratorAndEveryPeerAgrees) {
    MatchmakingHelper helper(nullptr);
    Tools::WzRandom::SetSeed(4711);
    auto first = helper.GetBotsData();
    Tools::WzRandom::SetSeed(4711);
    auto second = helper.GetBotsData();

    // Fisher-Yates from the end, replayed on a generator of the same seed.
    std::vector<MatchmakingBotName> expected = helper.BotNames();
    Tools::WzRandom::Generator generator(4711);
    // With 24 names the first step swaps slot 23 with slot Next(24), the last one slot 1 with slot
    // Next(2). The replay matches only if the shuffle makes the first draws after seeding. The
    // list was copied after both rosters were drawn, so GetBotsData must also leave the helper's
    // own order unchanged.
    for (int n = static_cast<int>(expected.size()); n >= 2; --n) std::swap(expected[n - 1], expected[generator.Next(n)]);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name.id, expected[i].id) << i;
        EXPECT_EQ(second[i].name.id, first[i].name.id) << i;
    }
    std::set<std::string> distinct;
    for (const auto& bot : first) distinct.insert(bot.name.id);
    EXPECT_EQ(distinct.size(), 18u);
}

TEST_F(RosterTest, OnlyContentOfTheSeasonAndInGameIsDrawn) {
    MatchmakingHelper helper(nullptr);
    std::set<int> karts, skins, suits;
    // 40 rosters of 18 bots give 720 draws, enough for each permitted value to turn up, so the
    // sets below can be compared for equality and not just for unwanted members.
    for (int round = 0; round < 40; ++round) {
        for (const auto& bot : helper.GetBotsData()) {
            karts.insert(bot.kartId);
            suits.insert(bot.suitID);
            // Skins are gathered for one kart only, as the other drawable kart has a skin 5 that
            // would blur the expected set.
            if (bot.kartId == static_cast<int>(Enumerators::KartId::SportKart1)) skins.insert(bot.kartSkinId);
        }
    }
    // Season 0: a kart, skin or suit of a later season never comes, nor anything not in the game.
    EXPECT_EQ(karts, (std::set<int>{static_cast<int>(Enumerators::KartId::SportKart1),
                                    static_cast<int>(Enumerators::KartId::BattleKart1)}));
    EXPECT_EQ(skins, (std::set<int>{0, 1}));
    EXPECT_EQ(suits, (std::set<int>{0, 1}));
}

TEST_F(RosterTest, ADrawnNameIsNoneOfTheTakenOnesUntilAllAreTaken) {
    data->aiSettingsContainer.botNames = NameList(3);
    MatchmakingHelper helper(nullptr);
    ASSERT_EQ(helper.BotNames().size(), 3u);
    const std::string first = helper.BotNames()[0].text, second = helper.BotNames()[1].text,
                      third = helper.BotNames()[2].text;
    // With two of three names taken the result is fixed; with one taken either of the others may
    // come, so the draw is repeated.
    for (int draw = 0; draw < 50; ++draw) {
        EXPECT_EQ(helper.GetRandomName({first, second}), third);
        const std::string one = helper.GetRandomName({first});
        EXPECT_TRUE(one == second || one == third) << one;
    }
    // Every name taken: still a name of the list rather than none.
    const std::string any = helper.GetRandomName({first, second, third});
    EXPECT_TRUE(any == first || any == second || any == third) << any;
}

TEST_F(RosterTest, ShortOrEmptyListsFallBackInsteadOfFailing) {
    data->aiSettingsContainer.botNames = NameList(10);
    auto bots = MatchmakingHelper(nullptr).GetBotsData();
    ASSERT_EQ(bots.size(), 18u);
    // Ten names fill slots 0 to 9. The remaining eight bots all share one fallback name and id, so
    // ids are distinct only while the list is long enough.
    for (std::size_t i = 10; i < 18; ++i) {
        EXPECT_EQ(bots[i].name.id, "A");
        EXPECT_EQ(bots[i].name.text, "Pilot06");
    }

    data->aiSettingsContainer.botNames = "";
    MatchmakingHelper noNames(nullptr);
    for (const auto& bot : noNames.GetBotsData()) EXPECT_EQ(bot.name.text, "Pilot06");
    EXPECT_EQ(noNames.GetRandomName(), "Pilot06");

    // No suit and no drawable skin: suit 0 and skin 0.
    data->driverStaticData.suits.clear();
    // Keeps just the first kart, SportKart1, so that each bot gets a kart without skins.
    data->kartStaticData.karts.resize(1);
    data->kartStaticData.karts[0].skins.clear();
    for (const auto& bot : MatchmakingHelper(nullptr).GetBotsData()) {
        EXPECT_EQ(bot.suitID, 0);
        EXPECT_EQ(bot.kartSkinId, 0);
    }

    // No kart at all: an empty roster and an error.
    data->kartStaticData.karts[0].availableInGame = false;
    logs->Clear();
    EXPECT_TRUE(MatchmakingHelper(nullptr).GetBotsData().empty());
    EXPECT_TRUE(logs->Contains("no kart is available"));
}

TEST_F(RosterTest, ParseReadsEveryPartAndWarnsForShortOnes) {
    MatchmakingHelper helper(nullptr);
    struct Case {
        const char* text;
        std::size_t entries;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"n1_1_2_3:", 2, {"strData length = 1, but expected 4"}},
        {"", 1, {"strData length = 1, but expected 4"}},
        {"n1_1_2:n2_0_0_0", 2, {"strData length = 3, but expected 4"}},
        {"n1_3_4_5_extra", 1, {}},
    };
    // A closing ":" leaves an empty last entry, which splits into one part and brings the warning
    // for length 1. A fifth part brings no warning.
    for (const auto& c : cases) {
        logs->Clear();
        EXPECT_EQ(helper.Parse(c.text).size(), c.entries) << c.text;
        EXPECT_EQ(logs->Count("strData length"), static_cast<int>(c.warnings.size())) << c.text;
        for (const auto& w : c.warnings) EXPECT_TRUE(logs->Contains(w)) << c.text;
    }

    // The first entry has a kart that is no number and a suit with spaces around it, the second an
    // id that is not in the list, the third only three parts. A short entry still takes its place
    // in the result but none of its values: its kart reads 0, not 1.
    auto bots = helper.Parse("n3_x_-2_ 7 :zz_1_2_3:n1_1_2");
    ASSERT_EQ(bots.size(), 3u);
    EXPECT_EQ(bots[0].name.text, "Bot 3");
    EXPECT_EQ(bots[0].kartId, 0) << "a field that is not an integer reads 0";
    EXPECT_EQ(bots[0].kartSkinId, -2);
    EXPECT_EQ(bots[0].suitID, 7);
    EXPECT_EQ(bots[1].name.text, "Unknown");
    EXPECT_EQ(bots[1].kartId, 1);
    EXPECT_TRUE(bots[2].name.id.empty());
    EXPECT_EQ(bots[2].kartId, 0);
    EXPECT_EQ(helper.GetName("n0"), "Bot 0");
}
