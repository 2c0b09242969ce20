#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "standin/integration/StandinEconomyFixture.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

// The fields a test does not need are sent as explicit nulls, not left out, so the service has to
// accept null there.
json StorePurchase(const std::string& itemId, int price, const std::string& currency) {
    return {{"CatalogVersion", "PROD1"}, {"ItemId", itemId},     {"Price", price},
            {"StoreId", "MainStore"},    {"VirtualCurrency", currency}, {"CustomTags", nullptr},
            {"CharacterId", nullptr},    {"AuthenticationContext", nullptr}};
}

json Report(const std::string& playerId, int xp, int coins) {
    return {{"PlayerData", json::array({{{"BackendPlayerId", playerId}, {"GrantTrophies", 1}, {"GrantXP", xp},
                                          {"GrantSC", coins}}})},
            {"CatalogVersion", "PROD1"}};
}

// The two sets must stay disjoint: a kart in both would count as common and as rare, and the sums
// of 40 and 20 would no longer add up to the total.
const std::set<std::string> kCommonKarts = {"SportKart1",   "SportKart2",  "OffTrackKart1",
                                            "BattleKart1", "BattleKart2", "OffTrackKart2"};
const std::set<std::string> kRareKarts = {"BattleKart3",   "OffTrackKart4", "SportKart3",
                                          "BattleKart4", "OffTrackKart3", "SportKart4"};

// The part grants of a purchase result by kart, with every listed item's class.
struct Granted {
    std::map<std::string, int> parts;
    std::multiset<std::string> classes;
};
// Every item's class is recorded, but only KartPart items are counted, keyed by the id without its
// suffix: "SportKart1_Part" has 15 characters, the last 5 go and "SportKart1" remains. The id of a
// KartPart item must therefore end in that suffix.
Granted Read(const json& items) {
    Granted granted;
    for (const auto& item : items) {
        granted.classes.insert(item.value("ItemClass", ""));
        if (item.value("ItemClass", "") != "KartPart") continue;
        std::string kart = item.value("ItemId", "");
        kart.erase(kart.size() - std::string("_Part").size());
        // Two draws of one kart must arrive as a single entry with the sum, such as 20, not as two
        // entries of 10.
        EXPECT_EQ(granted.parts.count(kart), 0u) << kart << " listed twice";
        granted.parts[kart] += item.value("UsesIncrementedBy", 0);
    }
    return granted;
}

int PartsOf(const std::map<std::string, int>& parts, const std::set<std::string>& karts) {
    int sum = 0;
    for (const auto& [kart, count] : parts) sum += karts.count(kart) ? count : 0;
    return sum;
}

// ---- Kart-part templates in bundles -------------------------------------------------------------

TEST_F(StandinEconomyTest, ALootBoxGrantsDrawnKartPartsForItsTemplatesAndTheSameSeedDrawsTheSame) {
    // Has to be set before Start, which launches the service with it. The second Start needs the
    // same seed for the draws to be comparable.
    extraArgs = {"--draw-seed", "4242"};
    Account& first = AddAccount("box-first");
    Account& second = AddAccount("box-second");
    // Exactly the price of one box, so the purchase must leave 0 HC.
    SetWallet(first, "HC", 80);
    SetWallet(second, "HC", 80);
    Start();

    json bought = Call("PurchaseItem", StorePurchase("LootboxMedium", 80, "HC"), first);
    ASSERT_EQ(Refused(bought), "") << bought.dump();
    Granted granted = Read(bought["data"]["Items"]);
    // The box itself and its parts; never a template.
    EXPECT_EQ(granted.classes.count("KartPartTemplate"), 0u);
    EXPECT_EQ(granted.classes.count("Lootbox"), 1u);
    // Four common and two rare templates of ten parts each.
    EXPECT_EQ(PartsOf(granted.parts, kCommonKarts), 40);
    EXPECT_EQ(PartsOf(granted.parts, kRareKarts), 20);
    int total = 0;
    for (const auto& [kart, count] : granted.parts) {
        EXPECT_TRUE(kCommonKarts.count(kart) || kRareKarts.count(kart)) << kart;
        // Several templates may draw the same kart, which gives 20 or more, but a count can never
        // lie between two tens.
        EXPECT_EQ(count % 10, 0) << kart;
        total += count;
        ASSERT_EQ(Items(first, kart + "_Part").size(), 1u) << kart;
        EXPECT_EQ(Items(first, kart + "_Part")[0].value("RemainingUses", 0), count) << kart;
    }
    EXPECT_EQ(total, 60);
    EXPECT_TRUE(Items(first, "KartPartCommon").empty());
    EXPECT_TRUE(Items(first, "KartPartRare").empty());
    json wallet = Wallet(first);
    EXPECT_EQ(wallet.value("SC", 0), 300);
    EXPECT_EQ(wallet.value("HC", 0), 0);

    // A restart draws the same sequence again from the same seed.
    Stop();
    Start();
    // The other account buys this time, so equal parts show that the draw follows the seed and not
    // the player.
    json again = Call("PurchaseItem", StorePurchase("LootboxMedium", 80, "HC"), second);
    ASSERT_EQ(Refused(again), "") << again.dump();
    EXPECT_EQ(Read(again["data"]["Items"]).parts, granted.parts);
}

// ---- Level rewards ------------------------------------------------------------------------------

TEST_F(StandinEconomyTest, AReportCrossingTwoLevelBordersGrantsBothLevelRewardsOnce) {
    Account& player = AddAccount("levels");
    // Borders 0, 100, 300, 600: 50 XP is level 1, 350 level 3.
    SetXp(player, 50);
    Start();
    OpenMatch("session-levels-1", {&player});
    // 50 + 300 = 350 XP passes the borders at 100 and 300 in a single report, so the rewards of
    // levels 2 and 3 are both due.
    json granted = EndMatch(Report(player.playerId, 300, 50), "session-levels-1");
    ASSERT_EQ(Refused(granted), "") << granted.dump();

    // "LevelReward_2": 1000 SC and 7 parts of SportKart1; "LevelReward_3": 1500 SC and 8 of OffTrackKart1.
    EXPECT_EQ(Wallet(player).value("SC", 0), 50 + 1000 + 1500);
    ASSERT_EQ(Items(player, "SportKart1_Part").size(), 1u);
    EXPECT_EQ(Items(player, "SportKart1_Part")[0].value("RemainingUses", 0), 7);
    ASSERT_EQ(Items(player, "OffTrackKart1_Part").size(), 1u);
    EXPECT_EQ(Items(player, "OffTrackKart1_Part")[0].value("RemainingUses", 0), 8);
    // The bundles are contents only, not items of their own.
    EXPECT_TRUE(Items(player, "LevelReward_2").empty());
    json progress = ReadOnly(player)["playerProgress"];
    EXPECT_EQ(progress.value("XP", 0), 350);
    EXPECT_EQ(progress.value("LastRewardedLevel", 0), 3);

    // The same report again, and after a restart, grants nothing more.
    ASSERT_EQ(EndMatch(Report(player.playerId, 300, 50), "session-levels-1")["data"].value("AlreadyGranted", 0), 1);
    Stop();
    Start();
    // The new process has to know the finished session from stored data; otherwise coins and XP
    // would be added a second time.
    EndMatch(Report(player.playerId, 300, 50), "session-levels-1");
    EXPECT_EQ(Wallet(player).value("SC", 0), 2550);
    // A later match inside level 3 grants no level reward; the next border grants only level 4's.
    OpenMatch("session-levels-2", {&player});
    // 350 + 10 = 360 XP stays below the border at 600.
    ASSERT_EQ(Refused(EndMatch(Report(player.playerId, 10, 0), "session-levels-2")), "");
    EXPECT_EQ(Wallet(player).value("SC", 0), 2550);
    EXPECT_EQ(Items(player, "SportKart1_Part")[0].value("RemainingUses", 0), 7);
    OpenMatch("session-levels-3", {&player});
    // 360 + 300 = 660 XP passes 600, so only level 4 pays: 2000 SC and nine parts of BattleKart1.
    ASSERT_EQ(Refused(EndMatch(Report(player.playerId, 300, 0), "session-levels-3")), "");
    EXPECT_EQ(Wallet(player).value("SC", 0), 2550 + 2000);
    EXPECT_EQ(Items(player, "BattleKart1_Part")[0].value("RemainingUses", 0), 9);
    EXPECT_EQ(ReadOnly(player)["playerProgress"].value("LastRewardedLevel", 0), 4);
    EXPECT_EQ(Items(player, "SportKart1_Part")[0].value("RemainingUses", 0), 7);
    EXPECT_EQ(Items(player, "OffTrackKart1_Part")[0].value("RemainingUses", 0), 8);
}

TEST_F(StandinEconomyTest, APlayerWhoseRecordPredatesLevelRewardsGetsOnlyTheLevelsCrossedNow) {
    Account& veteran = AddAccount("veteran");
    // Level 3 already, with no record of what was rewarded.
    SetXp(veteran, 320);
    Start();
    OpenMatch("session-veteran", {&veteran});
    // 320 + 10 = 330 XP crosses no border, so nothing is paid for levels 2 and 3, which were
    // reached earlier.
    ASSERT_EQ(Refused(EndMatch(Report(veteran.playerId, 10, 0), "session-veteran")), "");
    EXPECT_EQ(Wallet(veteran).value("SC", 0), 0);
    EXPECT_TRUE(Items(veteran, "SportKart1_Part").empty());
    // The report still writes down the current level, so levels up to 3 now count as settled.
    EXPECT_EQ(ReadOnly(veteran)["playerProgress"].value("LastRewardedLevel", 0), 3);
}

}  // namespace
}  // namespace MarvaneTest
