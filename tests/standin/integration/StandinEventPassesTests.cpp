/*
 * Runs a server process against a calendar written for the test, sends it pass claims and star
 * pass purchases, and checks the answer, the player's holdings and the stored record. Each test
 * sets up accounts and balances first and then calls Start, because the clock and calendar are
 * fixed before the server comes up. Progress arrives by opening a match and ending it with a
 * report of event points, and claims are then judged against that progress. Moving to another day,
 * or proving that state was really stored, means stopping and starting the server again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/json/JsonRecord.h"
#include "standin/integration/StandinEconomyFixture.h"

#include "support/CalendarDates.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

constexpr std::int64_t kDay = 24 * 60 * 60;

// A season event's calendar entry: one run from `fromUnix` to `toUnix`, claimable 3 days after.
json SeasonEvent(const std::string& type, std::int64_t fromUnix, std::int64_t toUnix, int season,
                 const std::vector<int>& levelPoints) {
    // The extra brace level around the dates makes an array holding one object, so the event has
    // exactly one run.
    return {{"$type", "Marvane.DTO." + type + "Event"},
            {"daysToClaimRewards", 3},
            {"eventPassLevelPoints", levelPoints},
            {"Dates", {{{"startDate", CalendarDate(fromUnix)}, {"endDate", CalendarDate(toUnix)}, {"seasonNumber", season}}}}};
}

// A currency the wallet doesn't list counts as 0 instead of throwing.
std::int64_t Amount(const json& wallet, const char* currency) { return wallet.value(currency, 0); }

json BattlePassClaim(int level, bool paid) {
    return {{"CatalogVersion", "PROD1"}, {"Level", level}, {"BattlePassPaid", paid}};
}

json EventClaim(const std::string& type, int level) {
    return {{"CatalogVersion", "PROD1"}, {"Level", level}, {"EventType", type}};
}

json StarPassPurchase() {
    return {{"CatalogVersion", "PROD1"}, {"ItemId", "mv_star_pass"}, {"Price", 500}, {"VirtualCurrency", "HC"},
            {"StoreId", "MainStore"}};
}

// The pass claims and the star pass, on a day clock fixed inside a battle-pass season (2) and an
// Easter season (1) of the test's own calendar; the rewards are the authored catalogue's.
class StandinEventPassesTest : public StandinEconomyTest {
protected:
    // The base set-up comes first because the calendar goes into its folder. The temporary stream
    // is closed at the end of its statement, so the file is complete before any test calls Start.
    void SetUp() override {
        StandinEconomyTest::SetUp();
        now = NowUnix();
        // The season runs from one day before now to one day after, so now lies well inside it.
        // The claim days then reach to now plus four days.
        seasonEnd = now + kDay;
        json calendar = json::array({SeasonEvent("BattlePass", now - kDay, seasonEnd, 2, {10, 25, 45, 70, 100}),
                                     SeasonEvent("Easter", now - kDay, seasonEnd, 1, {10, 30, 60})});
        std::ofstream(folder / "content" / "titledata" / "CalendarEvents_PROD1.json") << calendar.dump();
        MoveClock(now);
    }
    // Replaces the whole argument list, so arguments added earlier are lost. A running server
    // keeps its old clock; use Restart for that.
    void MoveClock(std::int64_t to) { extraArgs = {"--test-now", std::to_string(to)}; }
    void Restart(std::int64_t to) {
        Stop();
        MoveClock(to);
        Start();
    }
    // The body for ending a match, with one player. The events object maps an event type to the
    // points earned, such as BattlePass to 50.
    json Report(const std::string& player, const json& events) {
        return {{"PlayerData", {{{"BackendPlayerId", player}, {"CalendarEventStatistics", events}}}},
                {"CatalogVersion", "PROD1"}};
    }
    // Wallet and inventory, to compare before and after a refusal.
    json Holdings(Account& player) { return {{"wallet", Wallet(player)}, {"inventory", Inventory(player)}}; }

    std::int64_t now = 0;
    std::int64_t seasonEnd = 0;
};

TEST_F(StandinEventPassesTest, BattlePassRewardsAreGrantedOnceFromStoredStarsAndTheStarPass) {
    Account& player = AddAccount("passer");
    // 1000 HC pays for the 500 HC star pass twice, so the refusal of the second purchase further
    // down can't come from a short balance.
    SetWallet(player, "HC", 1000);
    // Last season's record, with stars and the star pass: none of it counts in this season.
    SetReadOnly(player, "battlePass",
                json{{"ClaimedItems", json::object()}, {"Count", 100}, {"Expires", "2999-01-01T00:00:00.000Z"},
                     {"SeasonNumber", 1}, {"starPassPurchased", true}}
                    .dump());
    Start();
    json before = Holdings(player);
    // The old record's 100 stars would reach level 5, so this answer shows that counting starts
    // again. The paid claim gets the same answer, which shows the level is checked before the star
    // pass.
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(1, false), player)), "LevelNotReached");
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(1, true), player)), "LevelNotReached");

    // A fatal assertion inside a helper only leaves that helper; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(OpenMatch("pass-match", {&player}));
    ASSERT_EQ(Refused(EndMatch(Report(player.playerId, {{"BattlePass", 50}}), "pass-match")), "");
    json pass = ReadOnly(player)["battlePass"];
    EXPECT_EQ(pass.value("Count", 0), 50);  // level 3 of this season's fresh record
    EXPECT_EQ(pass.value("SeasonNumber", 0), 2);
    // The default is true so that a missing field fails the check instead of passing as false.
    EXPECT_FALSE(pass.value("starPassPurchased", true));

    // Free level 2 is a small loot box: the box, its drawn parts and its 100 SC.
    json free2 = Call("ClaimBattlePassReward", BattlePassClaim(2, false), player);
    ASSERT_EQ(Refused(free2), "") << free2.dump();
    EXPECT_EQ(free2["data"]["Items"][0].value("ItemId", ""), "LootboxSmall");
    EXPECT_GE(free2["data"]["Items"].size(), 2u);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 100);
    EXPECT_EQ(Items(player, "LootboxSmall").size(), 1u);
    EXPECT_TRUE(ReadOnly(player)["battlePass"]["ClaimedItems"].value("BattlePass_2_Free", false));

    // Taken after the grant, as the state that the five refused claims below must leave alone.
    json granted = Holdings(player);
    std::uint32_t version = 0;
    ReadOnly(player, &version);
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(2, false), player)), "RewardAlreadyClaimed");
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(2, true), player)), "StarPassNotPurchased");
    // Level 4 needs 70 stars and the player has 50. Levels 6 and 0 lie just outside the five that
    // the calendar defines, so they get a different answer.
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(4, false), player)), "LevelNotReached");
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(6, false), player)), "LevelNotFound");
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(0, false), player)), "LevelNotFound");

    // Refusals leave everything as it was, also as stored.
    Restart(now);
    std::uint32_t versionAfter = 0;
    ReadOnly(player, &versionAfter);
    EXPECT_EQ(versionAfter, version);
    EXPECT_EQ(Holdings(player), granted);

    json bought = Call("PurchaseItem", StarPassPurchase(), player);
    ASSERT_EQ(Refused(bought), "") << bought.dump();
    EXPECT_EQ(Amount(Wallet(player), "HC"), 500);
    pass = ReadOnly(player)["battlePass"];
    EXPECT_TRUE(pass.value("starPassPurchased", false));
    // The expected expiry drops the seconds of the season's end and adds the three claim days. An
    // end of 125 seconds would become 120 + 259200 = 259320.
    EXPECT_EQ(pass.value("Expires", ""), JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(
                                             (seasonEnd / 60) * 60 + 3 * kDay))));
    json afterPurchase = Holdings(player);
    EXPECT_EQ(Refused(Call("PurchaseItem", StarPassPurchase(), player)), "StarPassAlreadyPurchased");
    EXPECT_EQ(Holdings(player), afterPurchase);

    // The free and paid rewards of one level are claimed separately: level 2 was already taken as
    // free, and its paid side adds 300 SC to the earlier 100.
    json paid2 = Call("ClaimBattlePassReward", BattlePassClaim(2, true), player);
    ASSERT_EQ(Refused(paid2), "") << paid2.dump();
    EXPECT_EQ(Items(player, "LootboxMedium").size(), 1u);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 100 + 300);

    // Level 3's paid reward has an override for season 2: 40 HC instead of the base 25.
    json paid3 = Call("ClaimBattlePassReward", BattlePassClaim(3, true), player);
    ASSERT_EQ(Refused(paid3), "") << paid3.dump();
    EXPECT_EQ(Amount(Wallet(player), "HC"), 500 + 40);
    // The claim is recorded under the override's own key, not the base key, and a repeat must
    // still be recognised from it.
    json claimed = ReadOnly(player)["battlePass"]["ClaimedItems"];
    EXPECT_TRUE(claimed.contains("BattlePass_3_Paid_Override_2"));
    EXPECT_FALSE(claimed.contains("BattlePass_3_Paid"));
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(3, true), player)), "RewardAlreadyClaimed");

    // What the client claims beyond the stored state changes nothing.
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", json{{"CatalogVersion", "PROD1"}, {"Level", 2}}, player)),
              "InvalidParams");
    // Free level 1 is reached and unclaimed, so only the unknown catalogue can cause this refusal.
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", json{{"CatalogVersion", "PROD9"}, {"Level", 1}, {"BattlePassPaid", false}},
                           player)),
              "CatalogNotFound");
}

TEST_F(StandinEventPassesTest, EasterRewardsNeedTheirLevelAndLastUntilTheClaimDaysEnd) {
    Account& player = AddAccount("easter");
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenMatch("egg-match", {&player}));
    // 35 points lie between the thresholds 30 and 60, so level 2 is reached and level 3 is not.
    ASSERT_EQ(Refused(EndMatch(Report(player.playerId, {{"Easter", 35}}), "egg-match")), "");  // level 2
    json before = Holdings(player);
    EXPECT_EQ(Refused(Call("ClaimEventReward", EventClaim("Easter", 3), player)), "LevelNotReached");
    // The calendar holds neither of these two events, yet the answers differ: Christmas is
    // accepted as a type but isn't running, while FridayBrawl is rejected as a parameter.
    EXPECT_EQ(Refused(Call("ClaimEventReward", EventClaim("Christmas", 1), player)), "EventNotRunning");
    EXPECT_EQ(Refused(Call("ClaimEventReward", EventClaim("FridayBrawl", 1), player)), "InvalidParams");
    EXPECT_EQ(Holdings(player), before);

    ASSERT_EQ(Refused(Call("ClaimEventReward", EventClaim("Easter", 1), player)), "");
    EXPECT_EQ(Amount(Wallet(player), "SC"), 100);
    EXPECT_EQ(Refused(Call("ClaimEventReward", EventClaim("Easter", 1), player)), "RewardAlreadyClaimed");

    // After the season's end, inside its claim days: still granted.
    Restart(seasonEnd + kDay);
    // The points were earned before the restart, so this grant also shows that progress survives
    // it.
    ASSERT_EQ(Refused(Call("ClaimEventReward", EventClaim("Easter", 2), player)), "");
    EXPECT_EQ(Items(player, "LootboxSmall").size(), 1u);
    EXPECT_TRUE(ReadOnly(player)["calendarEvents"]["Collection"]["Easter"]["ClaimedItems"].value("Easter_2", false));

    // Past the claim days: refused, and nothing changes.
    Restart(seasonEnd + 4 * kDay);
    json held = Holdings(player);
    std::uint32_t version = 0;
    ReadOnly(player, &version);
    // Level 2 was already claimed, but the closed event is reported first.
    EXPECT_EQ(Refused(Call("ClaimEventReward", EventClaim("Easter", 2), player)), "EventNotRunning");
    EXPECT_EQ(Refused(Call("ClaimBattlePassReward", BattlePassClaim(1, false), player)), "EventNotRunning");
    // Restarting on the same day makes the second version come from storage, with only the two
    // refused claims between the readings.
    Restart(seasonEnd + 4 * kDay);
    std::uint32_t versionAfter = 0;
    ReadOnly(player, &versionAfter);
    EXPECT_EQ(versionAfter, version);
    EXPECT_EQ(Holdings(player), held);
}

TEST_F(StandinEventPassesTest, TheStarPassIsSoldOnlyWhileTheSeasonRuns) {
    Account& player = AddAccount("late");
    SetWallet(player, "HC", 1000);
    // One day after the end is still inside the claim days, so rewards could be claimed while the
    // sale is already closed.
    MoveClock(seasonEnd + kDay);
    Start();
    EXPECT_EQ(Refused(Call("PurchaseItem", StarPassPurchase(), player)), "StarPassNotAvailable");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 1000);
    // The season starts one day before now, so this is one day before its start.
    Restart(now - 2 * kDay);
    EXPECT_EQ(Refused(Call("PurchaseItem", StarPassPurchase(), player)), "StarPassNotAvailable");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 1000);
    EXPECT_TRUE(Items(player, "mv_star_pass").empty());
}

}  // namespace
}  // namespace MarvaneTest
