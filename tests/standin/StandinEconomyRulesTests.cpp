/*
 * Checks the economy's rules as plain functions of their input: names, XP, times and JSON bodies
 * go in, and a value or an empty result comes out. The tests share no state and need no order. The
 * report and purchase readers refuse a bad body by returning no value, with a string at hand for
 * the reason, while unreadable kart perks are just an empty set.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "standin/StandinKartUpgrade.h"
#include "standin/StandinLedger.h"
#include "standin/StandinMatchReport.h"
#include "standin/StandinNickname.h"
#include "standin/StandinRules.h"

namespace {

using nlohmann::json;
using Standin::StandinRules;

TEST(StandinNicknameRules, RefusesByLengthCharactersAndHiddenProfanity) {
    const std::set<std::string> words = {"bad", "worse"};
    struct Case {
        const char* name;
        const char* reason;  // "" passes
    };
    // Lengths 3 to 12 pass. The accented name is five bytes long, so it is its characters that
    // refuse it. Case is ignored and digits are dropped before the word check: b4a4d becomes bad,
    // while 4b4d becomes bd. A listed word is caught when it ends what remains, as in XxBad, but
    // not in the middle or at the start, as in XxBadxX and Badger.
    const Case cases[] = {
        {"ab", "TooShort"},           {"abc", ""},
        {"TwelveLetter", ""},         {"ThirteenLette", "TooLong"},
        {"with space", "InvalidCharacters"}, {"dash-name", "InvalidCharacters"},
        {"under_score", "InvalidCharacters"}, {"\xc3\xa9t\xc3\xa9", "InvalidCharacters"},
        {"123456789", ""},            {"bad", "NotAllowed"},
        {"BAD", "NotAllowed"},        {"Bad42", "NotAllowed"},
        {"4b4d", ""},                 {"XxBad", "NotAllowed"},
        {"XxBadxX", ""},              {"GoodWorse", "NotAllowed"},
        {"Badger", ""},               {"b4a4d", "NotAllowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reason = Standin::StandinNickname::NameRefusal(c.name, words);
        EXPECT_EQ(reason.value_or(""), c.reason);
    }
}

TEST(StandinLevels, FollowTheTableLikeTheGame) {
    // A row is a level and the XP from which it holds, the border included: 99 is level 1, 100 is
    // level 2. Past the last row the level stays 4.
    std::vector<StandinRules::LevelRow> rows = {{1, 0}, {2, 100}, {3, 300}, {4, 600}};
    struct Case {
        std::int64_t xp;
        int level;
    };
    for (const Case& c : {Case{0, 1}, Case{99, 1}, Case{100, 2}, Case{299, 2}, Case{300, 3}, Case{600, 4},
                          Case{100000, 4}, Case{-5, 1}}) {
        SCOPED_TRACE(c.xp);
        EXPECT_EQ(StandinRules::LevelOfXp(rows, c.xp), c.level);
    }
    // The first border is never consulted; no table at all is level 1.
    EXPECT_EQ(StandinRules::LevelOfXp({{1, 50}, {2, 100}}, 0), 1);
    EXPECT_EQ(StandinRules::LevelOfXp({}, 5000), 1);
}

TEST(StandinMatchReport, DailyRecordsExpireAtTheNextUtcMidnight) {
    EXPECT_EQ(Standin::StandinMatchReport::NextUtcMidnight(0), 86400);
    EXPECT_EQ(Standin::StandinMatchReport::NextUtcMidnight(86399), 86400);
    // Midnight itself already belongs to the new day, so a record made then lasts the full 86,400
    // seconds.
    EXPECT_EQ(Standin::StandinMatchReport::NextUtcMidnight(86400), 2 * 86400);
}

TEST(StandinMatchReport, ReadsTheReportAsTheMatchServerWritesIt) {
    json body = json::parse(R"({"PlayerData":[{"BackendPlayerId":"A1","GrantTrophies":12,"GrantXP":30,"GrantSC":-4,
        "QuestStatistics":{"RamKill":2,"LayMines":0},"AchievementStatistics":{"Kill":1},
        "CalendarEventStatistics":{"BattlePass":3}}],"CatalogVersion":"PROD1"})");
    std::string why;
    auto records = Standin::StandinMatchReport::ReadReport(body, why);
    ASSERT_TRUE(records.has_value()) << why;
    ASSERT_EQ(records->size(), 1u);
    const auto& record = (*records)[0];
    EXPECT_EQ(record.playerId, "A1");
    EXPECT_EQ(record.trophies, 12);
    EXPECT_EQ(record.xp, 30);
    EXPECT_EQ(record.softCurrency, 0);  // a negative grant takes nothing away
    EXPECT_EQ(record.quests.at("RamKill"), 2);
    EXPECT_EQ(record.calendarEvents.at("BattlePass"), 3);

    for (const char* bad : {R"([])", R"({"PlayerData":{}})", R"({"PlayerData":[{"BackendPlayerId":""}]})",
                            R"({"PlayerData":[{"BackendPlayerId":"A","GrantXP":1.5}]})",
                            R"({"PlayerData":[{"BackendPlayerId":"A","QuestStatistics":[1]}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Standin::StandinMatchReport::ReadReport(json::parse(bad), why).has_value());
    }
    // The first number is 2^64 - 1 and fits no signed 64-bit type; read as one it would be -1,
    // which the rule for negative grants would turn into 0. Both grants are held at 2147483647,
    // the largest 32-bit int.
    auto huge = Standin::StandinMatchReport::ReadReport(
        json::parse(R"({"PlayerData":[{"BackendPlayerId":"A","GrantXP":18446744073709551615,"GrantSC":9223372036854775807}]})"),
        why);
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ((*huge)[0].xp, 2147483647);
    EXPECT_EQ((*huge)[0].softCurrency, 2147483647);
    // A report without players is valid and gives an empty list, which is distinct from a refusal.
    auto empty = Standin::StandinMatchReport::ReadReport(json::parse(R"({"PlayerData":[]})"), why);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(StandinKartUpgrade, ReadsTheKartsPerksAsNumbersOrNames) {
    // The perks member is JSON text inside JSON, so it has to be parsed a second time; text that
    // does not parse yields an empty set.
    auto perks = [](const char* text) {
        return Standin::StandinKartUpgrade::PerksOf(nlohmann::ordered_json{{"perks", text}});
    };
    EXPECT_EQ(perks(R"({"purchasedPerks":[6,1]})"), (std::set<int>{1, 6}));
    EXPECT_EQ(perks(R"({"purchasedPerks":["Ghost","Monster"]})"), (std::set<int>{6, 8}));
    EXPECT_TRUE(perks("not json").empty());
    EXPECT_TRUE(perks(R"({"other":1})").empty());
    EXPECT_TRUE(Standin::StandinKartUpgrade::PerksOf(nlohmann::ordered_json(nullptr)).empty());
}

TEST(StandinPurchaseRequest, NeedsTheItemTheVersionAndAWholePrice) {
    std::string why;
    // The null CharacterId does not spoil the request, whereas a number as a tag's value does, as
    // the last refused body shows.
    auto request = Standin::ReadPurchaseRequest(
        json::parse(R"({"CatalogVersion":"PROD1","ItemId":"SoftBundle1","Price":50,"VirtualCurrency":"HC",
                        "StoreId":"MainStore","CustomTags":{"name":"Ann"},"CharacterId":null})"),
        why);
    ASSERT_TRUE(request.has_value()) << why;
    EXPECT_EQ(request->storeId, "MainStore");
    EXPECT_EQ(request->customTags.at("name"), "Ann");
    for (const char* bad : {R"({"ItemId":"A","Price":1})", R"({"CatalogVersion":"PROD1","ItemId":"A"})",
                            R"({"CatalogVersion":"PROD1","ItemId":"A","Price":-1})",
                            R"({"CatalogVersion":"PROD1","ItemId":"A","Price":"1"})",
                            R"({"CatalogVersion":"PROD1","ItemId":"A","Price":1,"CustomTags":{"name":1}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Standin::ReadPurchaseRequest(json::parse(bad), why).has_value());
    }
}

}  // namespace
