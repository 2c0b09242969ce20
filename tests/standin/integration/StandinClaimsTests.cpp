#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "standin/integration/StandinEconomyFixture.h"

#include "support/CalendarDates.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;


// One season of an event type from `fromUnix` to `toUnix`, its rewards claimable 3 days after.
json Season(const std::string& type, std::int64_t fromUnix, std::int64_t toUnix, int number) {
    return {{"$type", "Marvane.DTO." + type + "Event"},
            {"daysToClaimRewards", 3},
            {"Dates", {{{"startDate", CalendarDate(fromUnix)}, {"endDate", CalendarDate(toUnix)}, {"seasonNumber", number}}}}};
}

json Claim(const std::string& objective) { return {{"objective", objective}}; }

json QuestReport(const std::string& player, const json& quests, const json& achievements = json::object()) {
    return {{"PlayerData",
             {{{"BackendPlayerId", player}, {"QuestStatistics", quests}, {"AchievementStatistics", achievements}}}},
            {"CatalogVersion", "PROD1"}};
}

std::int64_t Amount(const json& wallet, const char* currency) { return wallet.value(currency, 0); }

// The stand-in's claims of daily quests and achievement levels, with the day clock fixed at now.
class StandinClaimsTest : public StandinEconomyTest {
protected:
    void SetUp() override {
        StandinEconomyTest::SetUp();
        now = NowUnix();
        extraArgs = {"--test-now", std::to_string(now)};
    }
    void WriteTitleData(const std::string& key, const std::string& text) {
        std::ofstream(folder / "content" / "titledata" / (key + ".json")) << text;
    }
    // The objectives of today's set, in the order the stand-in lists them.
    std::vector<std::string> TodaysQuests(Account& player) {
        std::vector<std::string> names;
        json list = Call("GetQuestsProgress", json::object(), player);
        for (const auto& [name, quest] : list["data"]["Collection"].items()) names.push_back(name);
        return names;
    }
    // A match of the player's own, reported by its server.
    json Report(Account& player, const std::string& session, const json& quests,
                const json& achievements = json::object()) {
        OpenMatch(session, {&player});
        return EndMatch(QuestReport(player.playerId, quests, achievements), session);
    }
    json Quest(Account& player, const std::string& objective) {
        return Call("GetQuestsProgress", json::object(), player)["data"]["Collection"][objective];
    }

    std::int64_t now = 0;
};

TEST_F(StandinClaimsTest, AQuestIsClaimedOnceWhenCompleteAndOnlyOnTheDayItIsActive) {
    Account& player = AddAccount("quests");
    Start();
    std::vector<std::string> today = TodaysQuests(player);
    ASSERT_EQ(today.size(), 3u);
    const std::string done = today[0], unfinished = today[1];
    json doneQuest = Quest(player, done);
    const int target = doneQuest["Configuration"]["MaxProgress"];
    const int coins = doneQuest["Configuration"]["RewardSC"];
    const int unfinishedTarget = Quest(player, unfinished)["Configuration"]["MaxProgress"];
    ASSERT_EQ(Refused(Report(player, "s1", {{done, target}, {unfinished, unfinishedTarget - 1}})),
              "");
    std::uint32_t versionBefore = 0;
    ReadOnly(player, &versionBefore);

    struct Refusal {
        const char* what;
        json body;
        const char* message;
        int error;
    };
    std::string inactive;
    for (const char* name : {"KillPerMatch", "RamKill", "LayMines", "Drive", "MineKill", "UseNitro"})
        if (std::find(today.begin(), today.end(), name) == today.end()) inactive = name;
    for (const Refusal& r : {Refusal{"no objective", json::object(), "InvalidParams", 1000},
                             Refusal{"an unknown objective", Claim("Sleep"), "InvalidParams", 1000},
                             Refusal{"a body of another shape", json::array({done}), "InvalidParams", 1000},
                             Refusal{"two objectives", {{"objective", done}, {"Objective", done}}, "InvalidParams", 1000},
                             Refusal{"a quest of another day", Claim(inactive), "QuestNotActive", 1100},
                             Refusal{"an unfinished quest", Claim(unfinished), "QuestNotCompleted", 1100}}) {
        SCOPED_TRACE(r.what);
        json reply = Call("ClaimQuest", r.body, player);
        EXPECT_EQ(Refused(reply), r.message);
        EXPECT_EQ(reply["data"].value("Error", 0), r.error);
    }
    EXPECT_EQ(Amount(Wallet(player), "SC"), 0);

    // The request names no amount; a forged one changes nothing. The game writes the member
    // capitalised.
    json claimed = Call("ClaimQuest", {{"Objective", done}, {"RewardSC", 99999}}, player);
    ASSERT_EQ(Refused(claimed), "") << claimed.dump();
    EXPECT_TRUE(claimed["data"]["Collection"][done].value("Claimed", false));
    EXPECT_FALSE(claimed["data"]["Collection"][unfinished].value("Claimed", true));
    EXPECT_TRUE(claimed["data"]["Expires"].is_string());
    EXPECT_EQ(Amount(Wallet(player), "SC"), coins);
    std::uint32_t version = 0;
    ReadOnly(player, &version);
    EXPECT_EQ(version, versionBefore) << "no season runs, so no read-only record changes";

    EXPECT_EQ(Refused(Call("ClaimQuest", Claim(done), player)), "QuestAlreadyClaimed");
    EXPECT_EQ(Amount(Wallet(player), "SC"), coins);
    EXPECT_TRUE(Quest(player, done).value("Claimed", false)) << "the day's list keeps the claim";

    // The next day the set has moved on.
    Stop();
    extraArgs = {"--test-now", std::to_string(now + 24 * 60 * 60)};
    Start();
    EXPECT_EQ(Refused(Call("ClaimQuest", Claim(done), player)), "QuestNotActive");
    EXPECT_EQ(Amount(Wallet(player), "SC"), coins);
}

TEST_F(StandinClaimsTest, AClaimAddsItsSeasonSharesOnlyWhileTheirSeasonsRun) {
    const std::int64_t day = 24 * 60 * 60;
    json calendar = json::array({Season("BattlePass", now - day, now + day, 4), Season("Easter", now - day, now + day, 2),
                                 Season("Thanksgiving", now - day, now + day, 1)});
    WriteTitleData("CalendarEvents_PROD1", calendar.dump());
    Account& player = AddAccount("seasons");
    SetReadOnly(player, "calendarEvents",
                json{{"Collection", {{"Easter", {{"ClaimedItems", json::object()}, {"Count", 3},
                                                 {"Expires", "2999-01-01T00:00:00.000Z"}, {"SeasonNumber", 2}}}}}}
                    .dump());
    Start();
    std::vector<std::string> today = TodaysQuests(player);
    ASSERT_GE(today.size(), 2u);
    json configuration = Quest(player, today[0])["Configuration"];
    ASSERT_EQ(Refused(Report(player, "s1", {{today[0], configuration["MaxProgress"]}})), "");
    std::uint32_t versionBefore = 0;
    ReadOnly(player, &versionBefore);

    ASSERT_EQ(Refused(Call("ClaimQuest", Claim(today[0]), player)), "");
    std::uint32_t version = 0;
    json records = ReadOnly(player, &version);
    EXPECT_EQ(version, versionBefore + 1);
    EXPECT_EQ(records["battlePass"].value("Count", 0), configuration.value("RewardBS", -1));
    EXPECT_EQ(records["battlePass"].value("SeasonNumber", 0), 4);
    EXPECT_EQ(records["calendarEvents"]["Collection"]["Easter"].value("Count", 0),
              3 + configuration.value("RewardEaster", -1));
    EXPECT_FALSE(records["calendarEvents"]["Collection"].contains("Thanksgiving"));

    // Seasons that ended yesterday (their rewards still claimable) take no share.
    Stop();
    WriteTitleData("CalendarEvents_PROD1", json::array({Season("BattlePass", now - 3 * day, now - day, 4),
                                                        Season("Easter", now - 3 * day, now - day, 2)})
                                               .dump());
    Start();
    json second = Quest(player, today[1])["Configuration"];
    ASSERT_EQ(Refused(Report(player, "s2", {{today[1], second["MaxProgress"]}})), "");
    ReadOnly(player, &versionBefore);
    ASSERT_EQ(Refused(Call("ClaimQuest", Claim(today[1]), player)), "");
    json after = ReadOnly(player, &version);
    EXPECT_EQ(version, versionBefore);
    EXPECT_EQ(after["battlePass"], records["battlePass"]);
    EXPECT_EQ(after["calendarEvents"], records["calendarEvents"]);
}

TEST_F(StandinClaimsTest, AchievementLevelsAreClaimedOneAfterTheOtherForTheirHardCurrency) {
    // BuySkins levels: 1, 5 and 15 skins for 10, 20 and 40 HC.
    Account& player = AddAccount("achiever");
    Start();
    ASSERT_EQ(Refused(Report(player, "s1", json::object(), {{"BuySkins", 5}})), "");

    for (const json& body : {json::object(), Claim("Sleep"), json("BuySkins")})
        EXPECT_EQ(Refused(Call("ClaimAchievement", body, player)), "InvalidParams") << body.dump();
    EXPECT_EQ(Refused(Call("ClaimAchievement", Claim("Kill"), player)), "AchievementNotCompleted");

    json first = Call("ClaimAchievement", {{"objective", "BuySkins"}, {"RewardHC", 5000}}, player);
    ASSERT_EQ(Refused(first), "") << first.dump();
    json entry = first["data"]["Collection"]["BuySkins"];
    EXPECT_EQ(entry.value("ClaimedLevel", 0), 1);
    EXPECT_EQ(entry["Configuration"], (json{{"MaxProgress", 5}, {"RewardHC", 20}})) << "the answer carries the next level";
    EXPECT_TRUE(first["data"]["Collection"].contains("Kill")) << "the whole collection comes back";
    EXPECT_EQ(Amount(Wallet(player), "HC"), 10);

    ASSERT_EQ(Refused(Call("ClaimAchievement", Claim("BuySkins"), player)), "");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 30);
    EXPECT_EQ(Refused(Call("ClaimAchievement", Claim("BuySkins"), player)), "AchievementNotCompleted");

    ASSERT_EQ(Refused(Report(player, "s2", json::object(), {{"BuySkins", 100}})), "");
    ASSERT_EQ(Refused(Call("ClaimAchievement", Claim("BuySkins"), player)), "");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 70);
    EXPECT_EQ(Refused(Call("ClaimAchievement", Claim("BuySkins"), player)), "AllLevelsClaimed");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 70);
    json all = Call("GetAchievementsProgress", json::object(), player)["data"]["Collection"]["BuySkins"];
    EXPECT_EQ(all.value("ClaimedLevel", 0), 3);
    EXPECT_EQ(all["Configuration"], (json{{"MaxProgress", 15}, {"RewardHC", 40}}));

    // Without a readable level table nothing is listed and nothing can be claimed.
    Stop();
    WriteTitleData("AchievementLevels_PROD1", "[]");
    Start();
    EXPECT_EQ(Call("GetAchievementsProgress", json::object(), player)["data"]["Collection"], json::object());
    EXPECT_EQ(Refused(Call("ClaimAchievement", Claim("Kill"), player)), "AchievementHasNoLevels");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 70);
}

TEST_F(StandinClaimsTest, AssembledKartsAndBoughtSkinsCountTowardTheirAchievements) {
    Account& player = AddAccount("crafter");
    SetXp(player, 600);
    SetWallet(player, "SC", 30000);
    AddItem(player, "SportKart2_Part", "KartPart", 100);
    AddItem(player, "BattleKart3_Part", "KartPart", 50);
    Start();
    auto progress = [&](const char* objective) {
        return Call("GetAchievementsProgress", json::object(), player)["data"]["Collection"][objective].value("Progress", -1);
    };
    ASSERT_EQ(Refused(Call("AssembleKart",
                           {{"CatalogVersion", "PROD1"}, {"ItemId", "SportKart2"}, {"Price", 10000}, {"VirtualCurrency", "SC"}},
                           player)),
              "");
    ASSERT_EQ(Refused(Call("AssembleKart",
                           {{"CatalogVersion", "PROD1"}, {"ItemId", "BattleKart3"}, {"Price", 10000}, {"VirtualCurrency", "SC"}},
                           player)),
              "");
    // A refused assembly counts nothing.
    EXPECT_EQ(Refused(Call("AssembleKart",
                           {{"CatalogVersion", "PROD1"}, {"ItemId", "SportKart2"}, {"Price", 10000}, {"VirtualCurrency", "SC"}},
                           player)),
              "ItemAlreadyOwned");
    EXPECT_EQ(progress("CraftSportKart"), 1);
    EXPECT_EQ(progress("CraftBattleKart"), 1);
    EXPECT_EQ(progress("CraftOffroadKart"), 0);

    json skin = {{"CatalogVersion", "PROD1"}, {"ItemId", "SportKart1_Skin1"}, {"Price", 2000},
                 {"StoreId", nullptr}, {"VirtualCurrency", "SC"}, {"CustomTags", nullptr},
                 {"CharacterId", nullptr}, {"AuthenticationContext", nullptr}};
    ASSERT_EQ(Refused(Call("PurchaseItem", skin, player)), "");
    EXPECT_EQ(Refused(Call("PurchaseItem", skin, player)), "ItemAlreadyOwned");
    EXPECT_EQ(progress("BuySkins"), 1);
}

}  // namespace
}  // namespace MarvaneTest
