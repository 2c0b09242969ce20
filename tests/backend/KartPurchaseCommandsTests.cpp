/*
 * Drives the kart, skin and driver suit purchase commands against recorded HTTP requests and
 * checks the request body, the wallet, the player's records and the callbacks. A test fills the
 * wallet, executes a command, then answers the recorded request with a success envelope or a
 * refusal. The suit tests run on a derived fixture that swaps in its own price list. Ownership and
 * wallet changes belong to the reply, so a sent request that has not been answered has called
 * neither callback yet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PurchaseCommandsFixture.h"
#include "backend/commands/KartBuyCommand.h"
#include "backend/commands/KartSkinBuyCommand.h"
#include "backend/commands/DriverSuitBuyCommand.h"

namespace MarvaneTest {
namespace {

using Marvane::Enumerators::KartId;
using Marvane::Enumerators::Perk;
using namespace Model::Commands::UserCommands;

// ---- Kart assembly ----------------------------------------------------------------------------

TEST_F(PurchaseCommandsTest, AKartIsAssembledOnlyWhenAffordableAndNotYetBought) {
    struct Case {
        const char* what;
        std::uint32_t soft;
        bool alreadyBought;
        bool sent;
    };
    // The price is 10000: a balance equal to it passes, 9999 is one too little, and even 50000
    // does not buy a kart that is already owned.
    for (const Case& c : {Case{"exactly the price", 10000, false, true}, Case{"one short", 9999, false, false},
                          Case{"already bought", 50000, true, false}}) {
        SCOPED_TRACE(c.what);
        Wallet(c.soft, 0);
        User().KartsDataContainer().Get(KartId::BattleKart1).bought = c.alreadyBought;
        // Recorded requests pile up over the cases, so each case compares against the count it
        // started with.
        std::size_t before = SentTo("AssembleKart").size();
        int successes = 0, errors = 0, dataChanged = 0;
        auto token = User().KartsDataContainer().OnDataChanged.Subscribe([&] { ++dataChanged; });
        auto command = std::make_shared<KartBuyCommand>(User(), KartId::BattleKart1, [&](KartId) { ++successes; },
                                                        [&] { ++errors; });
        command->Execute();
        User().KartsDataContainer().OnDataChanged.Unsubscribe(token);
        auto sent = SentTo("AssembleKart");
        EXPECT_EQ(sent.size(), before + (c.sent ? 1 : 0));
        // The notification comes once per Execute in all three cases, including the two that send
        // nothing.
        EXPECT_EQ(dataChanged, 1);
        // No reply has arrived yet, so even the sent case has no success to report.
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(errors, c.sent ? 0 : 1);  // never reported as a success
        if (c.sent) {
            json body = BodyOf(sent.back());
            EXPECT_EQ(body["ItemId"], "BattleKart1");
            EXPECT_EQ(body["Price"], 10000);
            EXPECT_EQ(body["VirtualCurrency"], "SC");
            EXPECT_EQ(body["CatalogVersion"], "PROD1");
            Refuse(sent.back(), 1000, "InvalidParams");  // leave nothing in flight for the next case
        }
        // In the sent case this runs after the refusal, so a refused purchase must end with the
        // starting 10000 intact.
        EXPECT_EQ(SC(), static_cast<int>(c.soft));
    }
}

TEST_F(PurchaseCommandsTest, ASuccessfulAssemblyRegistersKartSkinAndPerksAndDebitsThePrice) {
    Wallet(12000, 0);
    std::optional<KartId> assembled;
    auto command = std::make_shared<KartBuyCommand>(User(), KartId::BattleKart1,
                                                    [&](KartId id) { assembled = id; }, nullptr);
    command->Execute();
    // The granted item carries its perks as JSON text inside a JSON string, so it takes a second
    // parse to register Ghost.
    http->ReplyEnvelope(SentTo("AssembleKart").at(0), 200,
                        {{"Items", {{{"ItemId", "BattleKart1"}, {"ItemClass", "Kart"},
                                     {"CustomData", {{"perks", R"({"purchasedPerks":["Ghost"]})"}}}}}}});
    EXPECT_EQ(assembled, KartId::BattleKart1);
    // 12000 less the price of 10000.
    EXPECT_EQ(SC(), 2000);
    Model::UserKartData* record = User().KartsDataContainer().Find(KartId::BattleKart1);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->bought);
    // The reply lists the kart alone, yet its first skin must come with it, owned and selected.
    // The list is checked first because front() needs an element.
    ASSERT_FALSE(record->skinData.skinData.empty());
    EXPECT_TRUE(record->skinData.skinData.front().bought);
    EXPECT_TRUE(record->skinData.skinData.front().selected);
    EXPECT_TRUE(User().PerksDataContainer().CheckKartContainsPerk(KartId::BattleKart1, Perk::Ghost));

    // Undo takes back the ownership flag, the price (2000 + 10000 = 12000) and the perk entry. The
    // pointer found above is read again afterwards, so undo must leave the record itself in the
    // container.
    command->UndoRegisterBoughtKart();
    EXPECT_FALSE(record->bought);
    EXPECT_EQ(SC(), 12000);
    EXPECT_FALSE(User().PerksDataContainer().userPerkDatas.contains(KartId::BattleKart1));
}

TEST_F(PurchaseCommandsTest, AFailedAssemblyChangesNothingAndReportsTheError) {
    Wallet(12000, 0);
    int successes = 0, errors = 0;
    auto command = std::make_shared<KartBuyCommand>(User(), KartId::BattleKart1, [&](KartId) { ++successes; },
                                                    [&] { ++errors; });
    command->Execute();
    Refuse(SentTo("AssembleKart").at(0), 1059, "InsufficientFunds");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(SC(), 12000);
    const Model::UserKartData* record = User().KartsDataContainer().Find(KartId::BattleKart1);
    // Both outcomes are accepted: no record made at all, or one left unowned.
    EXPECT_TRUE(record == nullptr || !record->bought);
    EXPECT_TRUE(logs->Contains("InsufficientFunds, details: null"));
}

// ---- Skins ------------------------------------------------------------------------------------

TEST_F(PurchaseCommandsTest, ASkinIsBoughtForItsSoftPriceOrElseItsHardPrice) {
    struct Case {
        int skin;
        const char* currency;
        int price;
    };
    // Both cases start from 5000 soft and 500 hard, enough for either, so the currency follows
    // from the skin's own prices and not from what the player can afford.
    for (const Case& c : {Case{1, "HC", 150}, Case{2, "SC", 2000}}) {
        SCOPED_TRACE(c.skin);
        Wallet(5000, 500);
        int successes = 0;
        std::vector<int> changed;
        // The handler captures locals of this iteration by reference. It is registered under an
        // owner so that it can be removed at the end of the loop body, before the next case
        // subscribes its own.
        User().KartsDataContainer().OnSkinChanged.Subscribe(
            [&](Model::UserKartData& kart, Model::UserKartSkinData& skin) {
                EXPECT_EQ(kart.id, KartId::BattleKart1);
                EXPECT_TRUE(skin.bought) << "raised once the skin is owned";
                changed.push_back(skin.id);
            },
            this);
        auto command = std::make_shared<KartSkinBuyCommand>(User(), KartId::BattleKart1, c.skin,
                                                            [&] { ++successes; }, nullptr);
        command->Execute();
        // Earlier requests stay recorded, so the newest one belongs to this case.
        std::size_t sent = SentTo("PurchaseItem").back();
        json body = BodyOf(sent);
        EXPECT_EQ(body["ItemId"], "BattleKart1_Skin" + std::to_string(c.skin));
        EXPECT_EQ(body["VirtualCurrency"], c.currency);
        EXPECT_EQ(body["Price"], c.price);
        // A null here covers both an explicit null and an absent member, since operator[] on a
        // mutable JSON object adds a null for a key it lacks.
        EXPECT_EQ(body["StoreId"], nullptr);
        http->ReplyEnvelope(sent, 200, {{"Items", json::array()}});
        EXPECT_EQ(successes, 1);
        // Skin 1 leaves 500 - 150 = 350 hard, skin 2 leaves 5000 - 2000 = 3000 soft.
        EXPECT_EQ(std::string(c.currency) == "SC" ? SC() : HC(), (std::string(c.currency) == "SC" ? 5000 : 500) - c.price);
        Model::UserKartSkinData* skin = User().KartsDataContainer().Get(KartId::BattleKart1).skinData.Find(c.skin);
        ASSERT_NE(skin, nullptr);
        EXPECT_TRUE(skin->bought);
        // Buying a skin does not put it on, unlike the skin that comes with a new kart.
        EXPECT_FALSE(skin->selected);
        EXPECT_EQ(changed, std::vector<int>{c.skin});
        User().KartsDataContainer().OnSkinChanged.UnsubscribeOwner(this);
    }
}

TEST_F(PurchaseCommandsTest, ASkinOrKartTheStaticDataLacksIsNotBought) {
    Wallet(5000, 500);
    // The first pair is a known kart with an unknown skin, the second a kart without a static
    // record. Both end in the error callback before a request is made, and each logs one line.
    for (auto [kart, skin] : {std::pair{KartId::BattleKart1, 9}, std::pair{KartId::SportKart8, 1}}) {
        int successes = 0, errors = 0;
        auto command = std::make_shared<KartSkinBuyCommand>(User(), kart, skin, [&] { ++successes; },
                                                            [&] { ++errors; });
        command->Execute();
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(successes, 0);
    }
    EXPECT_TRUE(SentTo("PurchaseItem").empty());
    EXPECT_EQ(logs->Count("is not bought: the static data has no"), 2);
}

TEST_F(PurchaseCommandsTest, AFailedSkinPurchaseChangesNothing) {
    Wallet(5000, 500);
    int successes = 0, errors = 0;
    auto command = std::make_shared<KartSkinBuyCommand>(User(), KartId::BattleKart1, 1, [&] { ++successes; },
                                                        [&] { ++errors; });
    command->Execute();
    Refuse(SentTo("PurchaseItem").at(0), 1059, "InsufficientFunds");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(HC(), 500);
    const Model::UserKartData* record = User().KartsDataContainer().Find(KartId::BattleKart1);
    // The null check comes first because a failed purchase may leave no kart record to search. The
    // cast only gives access to Find; nothing is written through it.
    const Model::UserKartSkinData* skin = record != nullptr ? const_cast<Model::UserKartData*>(record)->skinData.Find(1) : nullptr;
    EXPECT_TRUE(skin == nullptr || !skin->bought);
}

// ---- Driver suits -----------------------------------------------------------------------------

class DriverSuitPurchaseTest : public PurchaseCommandsTest {
protected:
    using Suit = Marvane::Enumerators::DriverSuit;
    // The base set-up must run first, as the static data edited here comes from it. Clearing the
    // list leaves exactly three suits, so any other suit counts as having no static record.
    void SetUp() override {
        PurchaseCommandsTest::SetUp();
        auto& suits = data->StaticData()->DriverData().suits;
        suits.clear();
        // A price of 0 means the suit is not sold in that currency: Suit2 is charged 200 hard,
        // while Suit3 has both prices and is charged 5000 soft.
        for (auto [suit, soft, hard] : {std::tuple{Suit::Suit1, 0, 0}, std::tuple{Suit::Suit2, 0, 200},
                                        std::tuple{Suit::Suit3, 5000, 300}}) {
            Marvane::StaticDatas::Drivers::DriverSuitStaticData record;
            record.suit = suit;
            record.price.softCurrency = soft;
            record.price.hardCurrency = hard;
            suits.push_back(record);
        }
    }
    // Commands made here share the fixture's two counters, so the counts add up over a whole test
    // and do not start again with each purchase.
    std::shared_ptr<DriverSuitBuyCommand<Suit>> Buy(Suit suit) {
        return std::make_shared<DriverSuitBuyCommand<Suit>>(suit, User(), suit, [this] { ++successes; },
                                                             [this] { ++errors; });
    }
    int successes = 0;
    int errors = 0;
};

TEST_F(DriverSuitPurchaseTest, ASuitIsBoughtForItsSoftPriceOrElseItsHardPriceAndKeepsTheSelection) {
    struct Case {
        Suit suit;
        const char* currency;
        int price;
    };
    for (const Case& c : {Case{Suit::Suit2, "HC", 200}, Case{Suit::Suit3, "SC", 5000}}) {
        SCOPED_TRACE(c.price);
        Wallet(6000, 500);
        // A selection is made beforehand so that the check after the reply can show the purchase
        // left it alone.
        User().Customization().SelectedSettings.suit = Suit::Suit1;
        int changed = 0;
        auto token = User().Customization().OnDataChanged.Subscribe([&] { ++changed; });
        auto command = Buy(c.suit);
        command->Execute();
        EXPECT_EQ(changed, 1);  // as soon as the call has started
        // Only the notification at the start is counted; any raised by the reply comes after this
        // handler is gone.
        User().Customization().OnDataChanged.Unsubscribe(token);
        std::size_t sent = SentTo("PurchaseItem").back();
        json body = BodyOf(sent);
        EXPECT_EQ(body["ItemId"], std::string(Marvane::Enumerators::EnumName(c.suit)));
        EXPECT_EQ(body["VirtualCurrency"], c.currency);
        EXPECT_EQ(body["Price"], c.price);
        // Counted just before the reply, so the one extra write must come from handling the reply
        // and not from starting the purchase.
        std::size_t writesBefore = SentTo("Client/UpdateUserData").size();
        http->ReplyEnvelope(sent, 200, {{"Items", json::array()}});
        bool soft = std::string(c.currency) == "SC";
        // Suit2 leaves 500 - 200 = 300 hard, Suit3 leaves 6000 - 5000 = 1000 soft.
        EXPECT_EQ(soft ? SC() : HC(), (soft ? 6000 : 500) - c.price);
        Model::UserDriverSuitData* record = User().Customization().Get(c.suit);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->bought);
        EXPECT_EQ(User().Customization().SelectedSettings.suit, Suit::Suit1);
        EXPECT_EQ(SentTo("Client/UpdateUserData").size(), writesBefore + 1);  // the customization is stored
        EXPECT_FALSE(SentTo("Client/GetPlayerCombinedInfo").empty());       // and the player refreshed

        // Undo works on the record in place and returns the price in the currency it was paid in.
        command->UndoRegisterBoughtItem();
        EXPECT_FALSE(record->bought);
        EXPECT_EQ(soft ? SC() : HC(), soft ? 6000 : 500);
    }
    EXPECT_EQ(successes, 2);
}

TEST_F(DriverSuitPurchaseTest, ASuitWithoutAStaticRecordOrARefusedPurchaseChangesNothing) {
    Wallet(6000, 500);
    Buy(Suit::PredatorSkin)->Execute();
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(SentTo("PurchaseItem").empty());
    EXPECT_TRUE(logs->Contains("Driver item PredatorSkin is not bought: the static data has no record of it"));

    Buy(Suit::Suit3)->Execute();
    // The suit without a static record sent nothing, so index 0 is the Suit3 purchase. Its refusal
    // raises the error count from 1 to 2.
    Refuse(SentTo("PurchaseItem").at(0), 1059, "InsufficientFunds");
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(SC(), 6000);
    const Model::UserDriverSuitData* record = User().Customization().Get(Suit::Suit3);
    EXPECT_TRUE(record == nullptr || !record->bought);
    EXPECT_TRUE(logs->Contains("Error on purchase InsufficientFunds, request :"));
}

}  // namespace
}  // namespace MarvaneTest
