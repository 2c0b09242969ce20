/*
 * Drives store purchases, renames and perk changes against a captured HTTP layer and checks
 * wallet, user model and callbacks on both sides of the backend's answer. A command puts its
 * request in http->sent; SentTo finds the request's index by endpoint, and ReplyEnvelope or Refuse
 * then answers that index. What is asserted between sending and answering is therefore the state
 * while the request is pending. The cases where nothing may be sent check the captured requests,
 * and the last test leaves commands aside and feeds inventory items straight into a perk
 * container.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PurchaseCommandsFixture.h"
#include "backend/commands/NameChangeCommand.h"
#include "backend/commands/PerkBuyCommand.h"
#include "backend/model/UserPerksDataContainer.h"

namespace MarvaneTest {
namespace {

using Marvane::Enumerators::KartId;
using Marvane::Enumerators::Perk;
using namespace Model::Commands::UserCommands;

// ---- Store purchase ---------------------------------------------------------------------------

TEST_F(PurchaseCommandsTest, AStorePurchaseDebitsAnnouncesRefreshesCallsBackThenCreditsTheGrantedCoins) {
    // The first number is the SC balance, the second HC. With 80 HC and a price of 50, the debit
    // must leave 30.
    Wallet(0, 80);
    // Shared by all three callbacks, so the strings show the sequence across them. They also hold
    // the balance or request count at the moment of the call, which could not be told apart once
    // the reply has been handled.
    std::vector<std::string> order;
    shop.OnBoughtStoreItem.Subscribe([&](const std::string& id, const std::string& code, const std::string& price,
                                         const std::vector<Marvane::RewardItemContent>& content) {
        order.push_back("announced " + id + " " + code + " " + price + " HC=" + std::to_string(HC()));
        // A failed ASSERT leaves just this lambda, not the test, and it compiles here because the
        // lambda returns void. It guards the content[0] reads below.
        ASSERT_EQ(content.size(), 1u);
        EXPECT_EQ(content[0].type, Marvane::Enumerators::StoreItemContentType::Coins);
        EXPECT_EQ(content[0].quantity, 1000);
    });
    shop.MakePurchase(
        StoreItem("SoftBundle1", {{"HC", 50}}),
        [&](const std::vector<Marvane::RewardItemContent>& content) {
            // Counts the refresh requests while the callback runs: "refresh=1" means the refresh
            // had already been sent when the caller heard of the purchase.
            order.push_back("bought " + std::to_string(content.size()) + " refresh=" +
                            std::to_string(SentTo("Client/GetPlayerCombinedInfo").size()));
        },
        [&] { order.push_back("ended SC=" + std::to_string(SC())); });
    auto purchases = SentTo("PurchaseItem");
    ASSERT_EQ(purchases.size(), 1u);
    // The whole body is compared, so the unused members must be sent as explicit nulls; leaving
    // one out would make the objects unequal.
    EXPECT_EQ(BodyOf(purchases[0]), (json{{"AuthenticationContext", nullptr}, {"CatalogVersion", "PROD1"},
                                          {"CharacterId", nullptr}, {"CustomTags", nullptr},
                                          {"ItemId", "SoftBundle1"}, {"Price", 50}, {"StoreId", "MainStore"},
                                          {"VirtualCurrency", "HC"}}));
    // None of the three callbacks may run while the request is still unanswered.
    EXPECT_TRUE(order.empty());
    // The reply lists no items, so the 1000 coins credited below do not come from it; they match
    // the content that was announced.
    http->ReplyEnvelope(purchases[0], 200, {{"Items", json::array()}});
    // "HC=30" puts the debit (80 - 50) before the announcement, and "SC=0" puts the coin credit
    // after the end callback. The SC check below then finds the 1000.
    EXPECT_EQ(order, (std::vector<std::string>{"announced SoftBundle1 HC 50 HC=30", "bought 1 refresh=1",
                                                "ended SC=0"}));
    EXPECT_EQ(SC(), 1000);
    EXPECT_EQ(HC(), 30);
}

TEST_F(PurchaseCommandsTest, AFailedStorePurchaseOnlyEndsThePurchase) {
    Wallet(0, 80);
    int bought = 0, ended = 0;
    shop.MakePurchase(StoreItem("SoftBundle1", {{"HC", 50}}), [&](const auto&) { ++bought; }, [&] { ++ended; });
    // at(0) throws if no purchase was sent, so the test fails here instead of refusing a request
    // that does not exist.
    Refuse(SentTo("PurchaseItem").at(0), 1059, "InsufficientFunds");
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(HC(), 80);
    EXPECT_EQ(SC(), 0);
    EXPECT_TRUE(SentTo("Client/GetPlayerCombinedInfo").empty());
    EXPECT_TRUE(shop.TriedToLoadDailyDeals());
}

TEST_F(PurchaseCommandsTest, AStoreItemWithoutExactlyOneKnownPriceIsNotBoughtButThePurchaseEnds) {
    const std::vector<GameBackend::StoreItem> items = {
        StoreItem("NoPrice", {}),
        StoreItem("TwoPrices", {{"SC", 10}, {"HC", 1}}),
        StoreItem("OddCurrency", {{"XX", 5}}),
    };
    // Built without the StoreItem helper, so its prices keep the type's default, whereas "NoPrice"
    // was given an empty list. Both must count as having no price.
    GameBackend::StoreItem unpriced;
    unpriced.ItemId = "Unpriced";
    // The braces copy the four items into a list that lives for the whole loop, so the reference
    // stays valid.
    for (const auto& item : {items[0], items[1], items[2], unpriced}) {
        SCOPED_TRACE(item.ItemId);
        // Requests pile up over the loop, so the count is taken anew per item. Comparing the total
        // catches a request to any endpoint, not just PurchaseItem.
        std::size_t sentBefore = http->sent.size();
        int bought = 0, ended = 0;
        shop.MakePurchase(item, [&](const auto&) { ++bought; }, [&] { ++ended; });
        EXPECT_EQ(http->sent.size(), sentBefore);
        EXPECT_EQ(bought, 0);
        EXPECT_EQ(ended, 1);
        // The log is shared by all rounds; the item id in the message ties the entry to this
        // round.
        EXPECT_TRUE(logs->Contains("The store item " + item.ItemId));
    }
}

// ---- Rename -----------------------------------------------------------------------------------

TEST_F(PurchaseCommandsTest, AFreeRenameSendsPriceZeroAndABoughtOneDebitsTheCouponOnSuccess) {
    Wallet(0, 150);
    User().ChangeUserName("OldName");
    int results = 0;
    // The third argument says whether the coupon is paid for: false sends price 0, true sends the
    // catalogue price of 100.
    auto free = std::make_shared<NameChangeCommand>(User(), "NewName", false,
                                                    [&](const Marvane::DTO::PurchaseItemResult&) { ++results; }, nullptr);
    free->Execute();
    auto sent = SentTo("ChangeNickname");
    ASSERT_EQ(sent.size(), 1u);
    json body = BodyOf(sent[0]);
    EXPECT_EQ(body["ItemId"], "ChangeNameCoupon");
    EXPECT_EQ(body["Price"], 0);
    EXPECT_EQ(body["VirtualCurrency"], "HC");
    EXPECT_EQ(body["CatalogVersion"], "PROD1");
    EXPECT_EQ(body["CustomTags"], (json{{"name", "NewName"}}));
    EXPECT_EQ(User().Name, "OldName");  // not before the backend accepts
    http->ReplyEnvelope(sent[0], 200, {{"Items", json::array()}});
    EXPECT_EQ(User().Name, "NewName");
    EXPECT_EQ(HC(), 150);
    EXPECT_EQ(results, 1);

    // Both callbacks are null here, so a success must be handled without anyone listening.
    auto paid = std::make_shared<NameChangeCommand>(User(), "Renamed2", true, nullptr, nullptr);
    EXPECT_EQ(paid->ActivePrice(), 100);
    paid->Execute();
    // SentTo lists the free rename again at index 0, which is why the paid one is sent[1].
    sent = SentTo("ChangeNickname");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(BodyOf(sent[1])["Price"], 100);
    http->ReplyEnvelope(sent[1], 200, {{"Items", json::array()}});
    EXPECT_EQ(User().Name, "Renamed2");
    EXPECT_EQ(HC(), 50);
    // Undo takes back both effects of the paid rename: the name returns to the one just before it,
    // "NewName" and not "OldName", and the wallet goes from 50 back to 150.
    paid->UndoRegisterBoughtItem();
    EXPECT_EQ(User().Name, "NewName");
    EXPECT_EQ(HC(), 150);
}

TEST_F(PurchaseCommandsTest, ARefusedRenameKeepsNameAndWalletAndHandsTheErrorOn) {
    Wallet(0, 150);
    User().ChangeUserName("OldName");
    // Stays empty unless the error callback runs, so "not called" differs from "called with a zero
    // error".
    std::optional<Marvane::BackendError> received;
    auto command = std::make_shared<NameChangeCommand>(User(), "Taken", true, nullptr,
                                                       [&](const Marvane::BackendError& e) { received = e; });
    command->Execute();
    Refuse(SentTo("ChangeNickname").at(0), 1058, "NameNotAvailable");
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->Error, 1058);
    EXPECT_EQ(User().Name, "OldName");
    EXPECT_EQ(HC(), 150);
    EXPECT_TRUE(logs->Contains("Error on purchase NameNotAvailable, request :"));
}

TEST_F(PurchaseCommandsTest, ARenameWithoutTheCouponInTheCatalogueFailsWithoutCallingTheBackend) {
    // Reloads the catalogue with just its first entry, which leaves the coupon out.
    LoadCatalog(json::array({kCatalog[0]}));
    std::optional<Marvane::BackendError> received;
    auto command = std::make_shared<NameChangeCommand>(User(), "NewName", true, nullptr,
                                                       [&](const Marvane::BackendError& e) { received = e; });
    // A missing coupon gives the same price, 0, as a free rename. The price alone cannot tell the
    // two apart, so Execute has to fail on the missing item instead of renaming for nothing.
    EXPECT_EQ(command->ActivePrice(), 0);
    command->Execute();
    EXPECT_TRUE(SentTo("ChangeNickname").empty());
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->HttpCode, 400);
    EXPECT_EQ(received->Error, 1123);
    EXPECT_NE(received->ErrorMessage.find("ChangeNameCoupon is not in the catalogue"), std::string::npos);
}

// ---- Perks ------------------------------------------------------------------------------------

TEST_F(PurchaseCommandsTest, AReplacedPerkShowsAtOnceAndIsTakenBackBeforeTheErrorCallback) {
    Wallet(5000, 0);
    // The local swap needs an entry for the kart, so one is stored first, holding Ghost alone.
    User().PerksDataContainer().UpdatePerk(KartId::BattleKart1, {{}, {Perk::Ghost}});
    int localChanges = 0;
    bool restoredBeforeError = false;
    auto& container = User().PerksDataContainer();
    // After the kart come the perk to add and the perk to remove, then the callbacks for a local
    // change, for success and for an error.
    auto command = std::make_shared<PerkBuyCommand>(
        User(), KartId::BattleKart1, Perk::Monster, Perk::Ghost, [&] { ++localChanges; }, nullptr, [&] {
            // Read inside the callback, because a check after Refuse could not tell whether the
            // old set came back before or after the error was reported.
            restoredBeforeError = container.CheckKartContainsPerk(KartId::BattleKart1, Perk::Ghost) &&
                                  !container.CheckKartContainsPerk(KartId::BattleKart1, Perk::Monster);
        });
    command->Execute();
    EXPECT_EQ(localChanges, 1);
    EXPECT_TRUE(container.CheckKartContainsPerk(KartId::BattleKart1, Perk::Monster));
    EXPECT_FALSE(container.CheckKartContainsPerk(KartId::BattleKart1, Perk::Ghost));
    std::size_t sent = SentTo("UpgradeKart").at(0);
    // Kart and perks travel as numbers: Monster is 8 and Ghost is 6.
    EXPECT_EQ(BodyOf(sent), (json{{"CatalogVersion", "PROD1"}, {"Kart", 3}, {"AddPerk", 8}, {"RemovePerk", 6}}));
    Refuse(sent, 1000, "PerkLimit");
    EXPECT_TRUE(restoredBeforeError);
    // One local change for showing the swap and a second for taking it back.
    EXPECT_EQ(localChanges, 2);
    EXPECT_EQ(SC(), 5000);
}

TEST_F(PurchaseCommandsTest, AnAcceptedPerkTakesTheBackendsSetAndOnlyAnAddedPerkCosts) {
    Wallet(5000, 0);
    // Creates an empty entry, since a kart without one ignores local perk changes.
    User().PerksDataContainer().UpdatePerk(KartId::BattleKart1, {});
    int successes = 0;
    auto add = std::make_shared<PerkBuyCommand>(User(), KartId::BattleKart1, Perk::Monster, std::nullopt, nullptr,
                                                [&] { ++successes; }, nullptr);
    add->Execute();
    // The reply names 8 (Monster) and 1 (Amped). Amped was not asked for, so finding it afterwards
    // shows that the backend's set replaces the local one.
    http->ReplyEnvelope(SentTo("UpgradeKart").at(0), 200, {{"purchasedPerks", json::array({8, 1})}});
    EXPECT_EQ(successes, 1);
    // One added perk costs 1000: 5000 - 1000 = 4000. The removal below leaves this balance as it
    // is.
    EXPECT_EQ(SC(), 4000);
    EXPECT_TRUE(User().PerksDataContainer().CheckKartContainsPerk(KartId::BattleKart1, Perk::Amped));

    auto remove = std::make_shared<PerkBuyCommand>(User(), KartId::BattleKart1, std::nullopt, Perk::Monster, nullptr,
                                                   [&] { ++successes; }, nullptr);
    remove->Execute();
    std::size_t sent = SentTo("UpgradeKart").at(1);
    EXPECT_EQ(BodyOf(sent)["AddPerk"], nullptr);
    // Perks may arrive by name as well as by number; the earlier reply used numbers.
    http->ReplyEnvelope(sent, 200, {{"purchasedPerks", json::array({"Amped"})}});
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(SC(), 4000);
    EXPECT_FALSE(User().PerksDataContainer().CheckKartContainsPerk(KartId::BattleKart1, Perk::Monster));
}

TEST_F(PurchaseCommandsTest, PerkRecordsComeFromTheInventorysKartItems) {
    Model::UserPerksDataContainer perksOfPlayer;
    int changes = 0;
    perksOfPlayer.OnChanged.Subscribe([&] { ++changes; });
    // The perks are a JSON text inside the item's custom data. With nullopt the item has no custom
    // data at all, which is a different case from unreadable text.
    auto item = [](const std::string& id, std::optional<std::string> perks) {
        GameBackend::ItemInstance instance;
        instance.ItemId = id;
        instance.ItemClass = "Kart";
        if (perks) instance.CustomData = Marvane::DTO::TextMap{{"perks", *perks}};
        return instance;
    };
    // Three of the five items become records: SportKart1 with two perks, SportKart2 and
    // OffTrackKart1 with empty sets. NoSuchKart is no known kart, and SportKart3 is dropped
    // because its class is changed to KartPart.
    std::vector<GameBackend::ItemInstance> inventory = {
        item("SportKart1", R"({"purchasedPerks":[6,"Monster"]})"), item("SportKart2", std::nullopt),
        item("OffTrackKart1", "not json"), item("NoSuchKart", R"({"purchasedPerks":[6]})")};
    inventory.push_back(item("SportKart3", R"({"purchasedPerks":[6]})"));
    inventory.back().ItemClass = "KartPart";
    perksOfPlayer.Update({}, inventory);
    // One announcement for the whole update, not one per kart.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(perksOfPlayer.userPerkDatas.size(), 3u);
    EXPECT_EQ(perksOfPlayer.userPerkDatas.at(KartId::SportKart1).purchasedPerks, (std::set<Perk>{Perk::Ghost, Perk::Monster}));
    EXPECT_TRUE(perksOfPlayer.userPerkDatas.at(KartId::SportKart2).purchasedPerks.empty());
    EXPECT_TRUE(perksOfPlayer.userPerkDatas.at(KartId::OffTrackKart1).purchasedPerks.empty());

    perksOfPlayer.AddPerkLocal(KartId::BattleKart1, Perk::Ghost);  // no entry: ignored, still announced
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(perksOfPlayer.userPerkDatas.contains(KartId::BattleKart1));
    std::vector<std::int32_t> numbers;
    EXPECT_FALSE(perksOfPlayer.TryGetArrayOfPerksForKart(KartId::BattleKart1, numbers));
    EXPECT_TRUE(logs->Contains("No perks for BattleKart1 available"));
    EXPECT_TRUE(perksOfPlayer.TryGetArrayOfPerksForKart(KartId::SportKart1, numbers));
    // The numbers come out in the order of the set, ascending.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{6, 8}));
}

}  // namespace
}  // namespace MarvaneTest
