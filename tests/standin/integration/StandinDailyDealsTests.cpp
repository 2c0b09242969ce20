#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "standin/StandinDailyDeals.h"
#include "standin/integration/StandinEconomyFixture.h"
#include "support/CalendarDates.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

// 2026-03-10 12:00 UTC and the same hour a day later.
constexpr std::int64_t kDay = 1773144000;
constexpr std::int64_t kNextDay = kDay + 24 * 60 * 60;

json StorePurchase(const std::string& itemId, std::int64_t price, const std::string& currency) {
    return {{"CatalogVersion", "PROD1"}, {"ItemId", itemId}, {"Price", price}, {"StoreId", "MainStore"},
            {"VirtualCurrency", currency}};
}

std::int64_t Amount(const json& wallet, const char* currency) { return wallet.value(currency, 0); }

class StandinDailyDealsTest : public StandinEconomyTest {
protected:
    void StartAt(std::int64_t nowUnix) {
        extraArgs = {"--test-now", std::to_string(nowUnix)};
        Start();
    }
    void RestartAt(std::int64_t nowUnix) {
        Stop();
        StartAt(nowUnix);
    }
    json Deals(Account& player) { return Call("GetPersonalizedStoreItems", "PROD1", player)["data"]; }
    void WriteContent(const std::string& path, const std::string& text) {
        std::ofstream(folder / "content" / path) << text;
    }
    // The kart a "<Kart>_Part" item names, and that kart's catalogue rarity.
    static std::string RarityOfPart(const std::string& part) {
        static const std::map<std::string, std::string> rarities = {
            {"SportKart3", "Rare"},    {"OffTrackKart4", "Rare"}, {"BattleKart3", "Rare"},  {"SportKart4", "Rare"},
            {"OffTrackKart3", "Rare"}, {"BattleKart4", "Rare"},   {"BattleKart5", "Epic"},  {"SportKart5", "Epic"},
            {"OffTrackKart5", "Epic"}, {"BattleKart6", "Epic"},   {"OffTrackKart6", "Epic"}, {"SportKart6", "Epic"}};
        std::string kart = part.substr(0, part.find("_Part"));
        auto it = rarities.find(kart);
        return it == rarities.end() ? "?" : it->second;
    }
};

TEST_F(StandinDailyDealsTest, TheDaysOfferHasRealItemsPerSlotAndStaysTheSameAllDay) {
    Account& player = AddAccount("offer");
    StartAt(kDay);
    json deals = Deals(player);
    ASSERT_TRUE(deals["ActualItems"].is_object()) << deals.dump();
    ASSERT_EQ(deals["ActualItems"].size(), 3u) << deals.dump();
    EXPECT_TRUE(deals["ClaimedItems"].empty());
    const std::set<std::string> bonuses = {"DailyBonusSC", "DailyBonusHC", "LootboxSmall"};
    for (const auto& [slot, item] : deals["ActualItems"].items()) {
        std::string actual = item.get<std::string>();
        if (slot == "DailyBonus") {
            EXPECT_EQ(bonuses.count(actual), 1u) << actual;
            continue;
        }
        // DailyDeal1 and DailyDeal2 sell rare karts' parts, DailyDeal3 epic ones.
        ASSERT_NE(actual.find("_Part"), std::string::npos) << slot << ": " << actual;
        EXPECT_EQ(RarityOfPart(actual), slot == "DailyDeal3" ? "Epic" : "Rare") << slot << ": " << actual;
    }
    EXPECT_EQ(Deals(player), deals);

    // The day's offer was stored: new pools after a restart change nothing until the day ends.
    WriteContent("backend/dailydeals.json",
                 R"({"Fixed": ["DailyBonus", "DailyDeal1", "DailyDeal2", "DailyDeal3"], "BonusItems": ["LootboxSmall"]})");
    RestartAt(kDay + 60);
    EXPECT_EQ(Deals(player)["ActualItems"], deals["ActualItems"]);
    RestartAt(kNextDay);
    json tomorrow = Deals(player);
    EXPECT_EQ(tomorrow["ActualItems"].size(), 4u) << tomorrow.dump();
    EXPECT_EQ(tomorrow["ActualItems"].value("DailyBonus", ""), "LootboxSmall");
}

TEST_F(StandinDailyDealsTest, TheDailyBonusIsSoldForNothingOnceADayAndGrantsTheDaysItem) {
    Account& player = AddAccount("bonus");
    WriteContent("backend/dailydeals.json", R"({"Fixed": ["DailyBonus"], "BonusItems": ["DailyBonusSC", "DailyBonusHC"]})");
    StartAt(kDay);
    std::string today = Deals(player)["ActualItems"].value("DailyBonus", "");
    ASSERT_TRUE(today == "DailyBonusSC" || today == "DailyBonusHC") << today;
    const char* currency = today == "DailyBonusSC" ? "SC" : "HC";
    std::int64_t amount = today == "DailyBonusSC" ? 250 : 5;

    EXPECT_EQ(Refused(Call("PurchaseItem", StorePurchase("DailyBonus", 5, "SC"), player)), "WrongPrice");
    json bought = Call("PurchaseItem", StorePurchase("DailyBonus", 0, "SC"), player);
    ASSERT_EQ(Refused(bought), "") << bought.dump();
    ASSERT_EQ(bought["data"]["Items"].size(), 1u) << bought.dump();
    EXPECT_EQ(bought["data"]["Items"][0].value("ItemId", ""), today);
    EXPECT_EQ(Amount(Wallet(player), currency), amount);
    EXPECT_EQ(Deals(player)["ClaimedItems"], json({{"DailyBonus", true}}));

    json again = Call("PurchaseItem", StorePurchase("DailyBonus", 0, "SC"), player);
    EXPECT_EQ(Refused(again), "DealAlreadyClaimed");
    EXPECT_EQ(again["data"].value("Error", 0), 1100);
    EXPECT_EQ(Amount(Wallet(player), currency), amount);

    // The next day brings the other bonus, unclaimed.
    RestartAt(kNextDay);
    json tomorrow = Deals(player);
    EXPECT_TRUE(tomorrow["ClaimedItems"].empty());
    std::string next = tomorrow["ActualItems"].value("DailyBonus", "");
    EXPECT_NE(next, today);
    ASSERT_EQ(Refused(Call("PurchaseItem", StorePurchase("DailyBonus", 0, "SC"), player)), "");
    EXPECT_EQ(Amount(Wallet(player), "SC"), 250);
    EXPECT_EQ(Amount(Wallet(player), "HC"), 5);
}

TEST_F(StandinDailyDealsTest, APartsDealGrantsItsKartsPartsOnceAndASlotNotOfferedIsRefused) {
    Account& player = AddAccount("parts");
    SetWallet(player, "SC", 5000);
    SetWallet(player, "HC", 100);
    WriteContent("backend/dailydeals.json", R"({"Fixed": ["DailyDeal1"], "Rotating": ["DailyDeal3"]})");
    StartAt(kDay);
    json deals = Deals(player);
    std::string part = deals["ActualItems"].value("DailyDeal1", "");
    ASSERT_FALSE(part.empty()) << deals.dump();

    EXPECT_EQ(Refused(Call("PurchaseItem", StorePurchase("DailyDeal3", 40, "HC"), player)), "DealNotOffered");
    EXPECT_EQ(Refused(Call("PurchaseItem", StorePurchase("DailyDeal1", 0, "SC"), player)), "WrongPrice");
    json bought = Call("PurchaseItem", StorePurchase("DailyDeal1", 1000, "SC"), player);
    ASSERT_EQ(Refused(bought), "") << bought.dump();
    ASSERT_EQ(bought["data"]["Items"].size(), 1u) << bought.dump();
    EXPECT_EQ(bought["data"]["Items"][0].value("ItemId", ""), part);
    EXPECT_EQ(bought["data"]["Items"][0].value("UsesIncrementedBy", 0), 5);
    EXPECT_EQ(Items(player, part).at(0).value("RemainingUses", 0), 5);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 4000);

    EXPECT_EQ(Refused(Call("PurchaseItem", StorePurchase("DailyDeal1", 1000, "SC"), player)), "DealAlreadyClaimed");
    EXPECT_EQ(Amount(Wallet(player), "SC"), 4000);
    EXPECT_EQ(Amount(Wallet(player), "HC"), 100);
    EXPECT_EQ(Items(player, part).at(0).value("RemainingUses", 0), 5);
}

TEST_F(StandinDailyDealsTest, WhileCrazyDealsRunAPartsDealGrantsTheTruncatedMultipliedCount) {
    Account& player = AddAccount("crazy");
    SetWallet(player, "SC", 5000);
    WriteContent("backend/dailydeals.json", R"({"Fixed": ["DailyDeal1"]})");
    std::int64_t now = NowUnix();
    json calendar = json::array({{{"$type", "Marvane.DTO.CrazyDealsEvent"},
                                  {"multiplier", 2.5},
                                  {"Dates", {{{"startDate", CalendarDate(now - 3600)}, {"endDate", CalendarDate(now + 3600)}}}}}});
    WriteContent("titledata/CalendarEvents_PROD1.json", calendar.dump());
    StartAt(kDay);
    std::string part = Deals(player)["ActualItems"].value("DailyDeal1", "");
    json bought = Call("PurchaseItem", StorePurchase("DailyDeal1", 1000, "SC"), player);
    ASSERT_EQ(Refused(bought), "") << bought.dump();
    EXPECT_EQ(bought["data"]["Items"][0].value("UsesIncrementedBy", 0), 10);
    EXPECT_EQ(Items(player, part).at(0).value("RemainingUses", 0), 10);
}

TEST(StandinDailyDealsCount, TheCrazyDealsFactorIsCutToAWholeNumberAndNeverLowersTheCount) {
    struct Case {
        std::optional<double> multiplier;
        int expected;
    };
    const Case cases[] = {{std::nullopt, 5}, {2.5, 10}, {2.0, 10}, {3.99, 15}, {0.5, 5}, {-2, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(Standin::StandinDailyDeals::DealPartsCount(5, c.multiplier), c.expected)
            << (c.multiplier ? std::to_string(*c.multiplier) : "none");
    }
}

}  // namespace
}  // namespace MarvaneTest
