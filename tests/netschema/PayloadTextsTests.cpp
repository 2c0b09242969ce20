/*
 * Pins down the exact text of each payload and how tolerant each parser is. Active events skip
 * pieces they can't read, and a leaderboard row with bad parts is kept with defaults, while broken
 * JSON, wrongly typed elements and bad times give an empty optional. The last test covers the
 * limits on station and slot numbers, including what is logged when a map exceeds them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "netschema/PayloadTexts.h"
#include "netschema/StationWireLimits.h"
#include "support/EngineFixture.h"

using namespace Marvane;
using namespace Marvane::PayloadTexts;
using Enumerators::CalendarEventType;

TEST(PayloadTexts, ActiveEventsAreNumbersSeparatedByBlanks) {
    std::vector<CalendarEventType> two = {CalendarEventType::FridayBrawl, CalendarEventType::Christmas};
    EXPECT_EQ(FormatActiveEvents(two), "4 5");
    EXPECT_EQ(FormatActiveEvents({}), "");
    EXPECT_EQ(ParseActiveEvents("4 5"), two);
    EXPECT_TRUE(ParseActiveEvents("").empty());

    // Names parse too (letter case counting); pieces that are neither are skipped.
    std::vector<CalendarEventType> parsed = ParseActiveEvents("Christmas  7 christmas x 2.5 +1 -3 99999999999");
    // Here 7 becomes Easter, +1 becomes BattlePass, and -3 is cast as it stands. The lower-case
    // christmas, x, 2.5 and the number too large for an int are dropped, and the double blank adds
    // no entry.
    std::vector<CalendarEventType> expected = {CalendarEventType::Christmas, CalendarEventType::Easter,
                                               CalendarEventType::BattlePass, static_cast<CalendarEventType>(-3)};
    EXPECT_EQ(parsed, expected);
}

TEST(PayloadTexts, LeaderboardRowsAreAJsonArrayOfStrings) {
    std::vector<LeaderboardRow> rows = {{3, 1, "420", false}, {7, 2, "380", true}};
    std::string text = FormatLeaderboard(rows);
    // Each row is PlayerId, Rank, Score and Defeated joined by underscores, with the flag spelled
    // True or False.
    EXPECT_EQ(text, "[\"3_1_420_False\",\"7_2_380_True\"]");
    auto back = ParseLeaderboard(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].PlayerId, 7);
    EXPECT_EQ((*back)[1].Rank, 2);
    EXPECT_EQ((*back)[1].Score, "380");
    EXPECT_TRUE((*back)[1].Defeated);
    EXPECT_EQ(FormatLeaderboard({}), "[]");

    // A non-ASCII score text stays within the ASCII field.
    std::vector<LeaderboardRow> accented = {{1, 1, "2\xC3\xA9", false}};
    std::string escaped = FormatLeaderboard(accented);
    for (unsigned char c : escaped) EXPECT_LE(c, 0x7F);
    EXPECT_EQ(ParseLeaderboard(escaped)->at(0).Score, "2\xC3\xA9");
}

TEST(PayloadTexts, LeaderboardRowsParseAsTheReceiverReadsThem) {
    MarvaneTest::LogCapture logs;
    // Score stays text, so 12hp survives although x and y fail as numbers. The two-part row is
    // logged but keeps its place, so later rows don't shift. In the last row maybe counts as false
    // and the fifth part is ignored.
    auto rows = ParseLeaderboard("[\"5_2_300_True\",\"x_y_12hp_false\",\"1_2\",\"4_1_10_maybe_extra\"]");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[0].PlayerId, 5);
    EXPECT_EQ((*rows)[0].Rank, 2);
    EXPECT_EQ((*rows)[0].Score, "300");
    EXPECT_TRUE((*rows)[0].Defeated);
    EXPECT_EQ((*rows)[1].PlayerId, 0);  // does not parse: left 0
    EXPECT_EQ((*rows)[1].Rank, 0);
    EXPECT_EQ((*rows)[1].Score, "12hp");
    EXPECT_FALSE((*rows)[1].Defeated);
    EXPECT_EQ((*rows)[2].PlayerId, 0);  // too few parts: an empty row
    EXPECT_EQ((*rows)[2].Score, "");
    EXPECT_EQ((*rows)[3].PlayerId, 4);
    EXPECT_FALSE((*rows)[3].Defeated);
    EXPECT_TRUE(logs.Contains("strData length = 2, but expected 4"));
}

TEST(PayloadTexts, MalformedJsonPayloadsGiveNone) {
    // One element that is not a string rejects the whole array, unlike a string whose parts are
    // bad, which still yields a row.
    const char* leaderboards[] = {"",        "not json", "[\"3_1_420_False\"", "{\"a\":1}", "[1,2]", "[\"ok\",null]",
                                  "\"text\""};
    for (const char* text : leaderboards) EXPECT_FALSE(ParseLeaderboard(text).has_value()) << text;
    // Elements must be integers from 0 to 9, so 10 and -1 fail. The last number is 2^64 - 1, which
    // would turn into -1 if narrowed to an int before the range check.
    const char* kills[] = {"", "[1,", "[1.5]", "[\"1\"]", "[10]", "[-1]", "{}", "[[1]]", "[18446744073709551615]"};
    for (const char* text : kills) EXPECT_FALSE(ParseKillEvents(text).has_value()) << text;
    // 2147483648 is one past the largest int, 1.0 is refused although its value is whole, and the
    // key must match in letter case.
    const char* slots[] = {"",
                           "[1,2]",
                           "{}",
                           "{\"SlotItemIDs\":5}",
                           "{\"SlotItemIDs\":[1,\"a\"]}",
                           "{\"SlotItemIDs\":[2147483648]}",
                           "{\"SlotItemIDs\":[1.0]}",
                           "{\"slotitemids\":[1]}"};
    for (const char* text : slots) EXPECT_FALSE(ParseSlotItemIDs(text).has_value()) << text;

    // Thousands of nested arrays must end in an empty result, not in exhausted stack space.
    std::string deep(4000, '[');
    EXPECT_FALSE(ParseKillEvents(deep).has_value());
    EXPECT_FALSE(ParseLeaderboard(deep).has_value());
}

TEST(PayloadTexts, KillEventsAreAJsonArrayOfNumbers) {
    std::vector<int> kill = {1, 3};
    EXPECT_EQ(FormatKillEvents(kill), "[1,3]");
    EXPECT_EQ(FormatKillEvents({}), "[]");
    EXPECT_EQ(ParseKillEvents("[1,3]"), kill);
    EXPECT_EQ(ParseKillEvents(" [ 0 , 9 ] "), (std::vector<int>{0, 9}));
}

TEST(PayloadTexts, SlotItemsAreAJsonObjectWithOneArray) {
    std::vector<int> items = {1, 100, 5};
    EXPECT_EQ(FormatSlotItemIDs(items), "{\"SlotItemIDs\":[1,100,5]}");
    EXPECT_EQ(ParseSlotItemIDs("{\"SlotItemIDs\":[1,100,5]}"), items);
    // Other keys are ignored, and negative ids are accepted here, unlike in kill events.
    EXPECT_EQ(ParseSlotItemIDs("{\"other\":true,\"SlotItemIDs\":[-1]}"), (std::vector<int>{-1}));
}

TEST(PayloadTexts, LeaveTimeUsesTheMonthDayYearPattern) {
    using namespace std::chrono;
    sys_seconds when = sys_days{2025y / March / 3} + 14h + 5min + 9s;
    EXPECT_EQ(FormatLeaveTime(when), "03/03/2025 14:05:09");
    EXPECT_EQ(ParseLeaveTime("03/03/2025 14:05:09"), when);
    // Day 31 proves that the month comes first, which 03/03 above can't show.
    EXPECT_EQ(FormatLeaveTime(sys_days{2024y / December / 31} + 23h + 59min + 59s), "12/31/2024 23:59:59");
    // Fields have fixed widths, so a single-digit month or second fails. 02/30 fits the pattern
    // but is no calendar day, and hour 24 is not read as the next midnight.
    const char* bad[] = {"",
                         "3/3/2025 14:05:09",
                         "03/03/2025 14:05:9",
                         "13/01/2025 00:00:00",
                         "02/30/2025 00:00:00",
                         "01/01/2025 24:00:00",
                         "01/01/2025T00:00:00",
                         "ab/cd/efgh ij:kl:mn"};
    for (const char* text : bad) EXPECT_FALSE(ParseLeaveTime(text).has_value()) << text;
}

TEST(StationWireLimits, MapsWithStationsOrSlotsPastTheUseEventsAreRejected) {
    MarvaneTest::LogCapture logs;
    // Both limits are inclusive: station number 50 and 11 slots still pass.
    EXPECT_TRUE(StationWireLimits::CheckStation("BiomeCity", 50, 11));
    EXPECT_TRUE(StationWireLimits::CheckStation("BiomeCity", 0, 0));
    EXPECT_FALSE(StationWireLimits::CheckStation("BiomeCity", 51, 3));
    EXPECT_TRUE(logs.Contains("BiomeCity"));
    EXPECT_TRUE(logs.Contains("51"));
    EXPECT_FALSE(StationWireLimits::CheckStation("BiomeDesert", 7, 12));
    EXPECT_TRUE(logs.Contains("BiomeDesert"));
    // Slots count from 0, so 12 slots reach slot number 11, one past the highest allowed, 10.
    EXPECT_TRUE(logs.Contains("slot number 11"));
    EXPECT_FALSE(StationWireLimits::CheckStation("BiomeDesert", -1, 1));
}
