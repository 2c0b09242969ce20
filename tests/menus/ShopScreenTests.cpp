/*
 * Drives the shop screen from opening to purchase against canned backend replies, and checks the
 * tile grid on its own. The helpers at the top build the catalogue, the store and the personal
 * deals as JSON; the three are joined by item id, so an id changed in one has to be changed in the
 * others. SetUp answers the catalogue request, OpenShop then opens the screen and answers its
 * store and deal requests, and Buy leaves a purchase request waiting for the test's reply.
 * Expected balances are worked from the wallet that SetUp fills and the prices in the JSON. The
 * grid tests skip the screen and place tiles from templates directly, comparing slots and
 * positions with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RewardScreensFixture.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "menus/KartPartsItemContext.h"
#include "menus/ShopCategoryContext.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopItemContext.h"
#include "menus/ShopItemsCell.h"
#include "menus/ShopViews.h"
#include "platform/engine/Time.h"
#include "progression/CalendarEventsManager.h"
#include "progression/LootboxOpeningContext.h"
#include "backend/TitleDataApi.h"
#include "support/CalendarDates.h"

namespace MarvaneTest {
namespace {

using Core::Managers::ShopManager;
using Marvane::Contexts::DailyBonusItemContext;
using Marvane::Contexts::KartPartsItemContext;
using Marvane::Contexts::LootBoxItemContext;
using Marvane::Contexts::ShopCategoryContext;
using Marvane::Contexts::ShopItemContext;
using Marvane::Contexts::ShopItemForm;
using Marvane::Contexts::ShopItemsCell;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Dialogs::ShopDialogContext;
using Marvane::Enumerators::GameResourceId;
using Marvane::Enumerators::ShopCategory;
using Marvane::Enumerators::StoreItemContentType;
using nlohmann::json;

json Custom(int category, int form = 0, int sprite = 0, json extra = json::object()) {
    json custom = {{"shopCategory", category}, {"shopItemForm", form}, {"shopSpriteId", sprite}};
    // Extra keys are written last, so one that repeats a base key replaces it.
    for (const auto& [key, value] : extra.items()) custom[key] = value;
    return custom;
}

json StoreEntry(const std::string& id, json prices, const json& custom) {
    return {{"ItemId", id}, {"VirtualCurrencyPrices", std::move(prices)}, {"CustomData", custom}};
}

json Bundle(const std::string& id, const std::string& itemClass, json prices, json currencies,
            std::vector<std::string> items = {}) {
    // A null currencies argument leaves the key out altogether instead of writing a null. The
    // number of times an id is repeated in items is its quantity: five equal part ids show as "5"
    // on a tile.
    json bundle = {{"BundledItems", items}};
    if (!currencies.is_null()) bundle["BundledVirtualCurrencies"] = std::move(currencies);
    return {{"ItemId", id}, {"ItemClass", itemClass}, {"DisplayName", "name_" + id},
            {"VirtualCurrencyPrices", std::move(prices)}, {"Bundle", bundle}};
}

// The catalogue every test's store draws from.
json Catalog() {
    // The three DailyBonus entries and LootboxSmall cost 0 SC. The last three of these four are
    // not sold in the store under their own ids; a deals reply names one of them as the content of
    // the DailyBonus slot.
    return json::array({
        Bundle("CoinsBig", "CurrencyPack", {{"HC", 50}}, {{"SC", 500}}),
        Bundle("CoinsSmall", "CurrencyPack", {{"HC", 10}}, {{"SC", 100}}),
        Bundle("Keys1", "CurrencyPack", {{"SC", 1000}}, {{"HC", 20}}),
        Bundle("Parts1", "KartParts", {{"SC", 300}}, nullptr, std::vector<std::string>(5, "SportKart3_Part")),
        Bundle("DailyBonus", "DailyBonus", {{"SC", 0}}, nullptr),
        Bundle("DailyBonusSC", "DailyBonus", {{"SC", 0}}, {{"SC", 250}}),
        Bundle("DailyBonusHC", "DailyBonus", {{"SC", 0}}, {{"HC", 5}}),
        Bundle("LootboxSmall", "Lootbox", {{"SC", 0}}, {{"SC", 100}}, {"KartPartCommon"}),
        Bundle("DailyDeal1", "KartParts", {{"SC", 1000}}, nullptr, std::vector<std::string>(5, "SportKart3_Part")),
        Bundle("DailyDeal2", "KartParts", {{"SC", 1200}}, nullptr, std::vector<std::string>(5, "OffTrackKart4_Part")),
        Bundle("BoxA", "Lootbox", {{"HC", 80}}, {{"SC", 300}}, {"KartPartCommon", "KartPartRare"}),
        Bundle("BoxB", "Lootbox", {{"HC", 200}}, {{"SC", 800}}, {"KartPartEpic"}),
    });
}

// Two coin packs in the "wrong" order, keys, parts, three deal slots, two loot boxes, and four
// items the shop must leave out.
json Store(int version = 1) {
    // Section order comes from this list, so moving an entry can change the expected order in the
    // tests. The four left-out items each fail differently: Hidden by its flag, NoCategory and
    // KartCategory by categories 0 and 7, and Broken by custom data that is a string which does
    // not parse and is logged once.
    json items = json::array({
        StoreEntry("CoinsBig", {{"HC", 50}}, Custom(2, 0, 7)),
        StoreEntry("Keys1", {{"SC", 1000}}, Custom(1, 0, 1, {{"discountType", 1}})),
        StoreEntry("CoinsSmall", {{"HC", 10}}, Custom(2, 0, 8)),
        StoreEntry("Hidden", {{"HC", 1}}, Custom(2, 0, 0, {{"isHideItem", true}})),
        StoreEntry("NoCategory", {{"HC", 1}}, Custom(0)),
        StoreEntry("KartCategory", {{"HC", 1}}, Custom(7)),
        {{"ItemId", "Broken"}, {"VirtualCurrencyPrices", {{"HC", 1}}}, {"CustomData", "not json"}},
        StoreEntry("Parts1", {{"SC", 300}}, Custom(3, 0, 10, {{"kartId", 0}})),
        StoreEntry("DailyBonus", {{"SC", 0}}, Custom(5, 0, 13)),
        StoreEntry("DailyDeal1", {{"SC", 1000}}, Custom(5, 0, 10, {{"kartRarity", 1}})),
        StoreEntry("DailyDeal2", {{"SC", 1200}}, Custom(5, 0, 10, {{"kartRarity", 1}})),
        StoreEntry("BoxA", {{"HC", 80}}, Custom(6, 2, 16)),
        StoreEntry("BoxB", {{"HC", 200}}, Custom(6, 2, 17)),
    });
    // The version is what the screen compares on a later reply: the same number leaves the
    // sections alone, another one rebuilds them.
    return {{"CatalogVersion", "PROD1"}, {"StoreId", "MainStore"}, {"Store", items},
            {"MarketingData", {{"DisplayName", "store"}, {"Metadata", {{"version", version}}}}}};
}

// ActualItems maps a store slot to the catalogue item offered in it today. DailyDeal2 is sold by
// the store but is not named here, so it gets no tile. Claimed is keyed by slot as well:
// {"DailyDeal1": true} makes that tile start as purchased.
json Deals(const std::string& bonus = "DailyBonusSC", json claimed = json::object()) {
    return {{"ShopCategory", 5},
            {"ActualItems", {{"DailyBonus", bonus}, {"DailyDeal1", "SportKart3_Part"}}},
            {"ClaimedItems", std::move(claimed)},
            {"Count", 0},
            {"Expires", "2999-01-01T00:00:00.000Z"}};
}

// The shop screen over a fake backend: the catalogue is loaded, the screen's store and deal
// requests are answered by the test, purchases too.
class ShopScreenTest : public RewardScreensTest::RewardScreensFixture {
protected:
    void AddServices(Marvane::ServiceLocator& registry) override {
        // The registry owns both managers; the pointers kept here are for calling them directly
        // from a test.
        shop = registry.AddOwned(std::make_unique<ShopManager>());
        calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    }
    // Templates are registered before any screen is opened. The catalogue is asked for and
    // answered here because tiles take their names and contents from it. The 2000 SC and 100 HC
    // are the starting point of the balances expected later: 100 HC covers BoxA at 80 but not BoxB
    // at 200.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ShopViews::RegisterAll();
        shop->GetCatalogItemsFromBackend({});
        Reply("GetCatalogItems", {{"Catalog", Catalog()}});
        Wallet().Add(GameResourceId::SoftCurrency, 2000);
        Wallet().Add(GameResourceId::HardCurrency, 100);
    }

    ::Model::UserGameResourceContainer& Wallet() {
        return Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()->GameResourceContainer();
    }
    // Passing null for the store or the deals leaves that request unanswered, so a test can reply
    // later, in its own order. The frame after Open comes before the replies, and the 1.1 seconds
    // carry the loader past its minimum of one second. The screen is null if the dialog is not a
    // ShopDialogContext, and it is returned unchecked.
    ShopDialogContext* OpenShop(const json& store = Store(), const json& deals = Deals()) {
        auto* screen = dynamic_cast<ShopDialogContext*>(dialogs->Open(DialogTypeId::ShopDialog));
        Frame();
        if (!store.is_null()) Reply("GetStoreItems", store);
        if (!deals.is_null()) Reply("GetPersonalizedStoreItems", deals);
        // A first build keeps the loader up for a second.
        Frame(1.1f);
        Frame();
        return screen;
    }
    // The tiles of a section in the order the grid placed them.
    static std::vector<ShopItemContext*> Tiles(ShopCategoryContext* section) {
        // A missing section or grid gives an empty list, so a caller may pass the result of
        // Section directly. Forms that are gone or have no context are skipped.
        std::vector<ShopItemContext*> tiles;
        if (section == nullptr || section->Grid() == nullptr) return tiles;
        for (const auto& form : section->Grid()->Placed())
            if (form && form->GetShopItemContext()) tiles.push_back(form->GetShopItemContext());
        return tiles;
    }
    // These are the store's slot ids, not the items offered in them: the bonus tile reads
    // "DailyBonus" even when it holds DailyBonusSC.
    static std::vector<std::string> Ids(const std::vector<ShopItemContext*>& tiles) {
        std::vector<std::string> ids;
        for (auto* tile : tiles) ids.push_back(tile->ShopItemData().StoreItem.ItemId);
        return ids;
    }
    // Null can mean three things: no such section, no tile with that id, or a tile that is not a
    // T. The search stops at the first tile with the id, even if the cast then fails.
    template <typename T = ShopItemContext>
    T* Tile(ShopDialogContext* screen, ShopCategory category, const std::string& id) {
        for (auto* tile : Tiles(screen->Section(category)))
            if (tile->ShopItemData().StoreItem.ItemId == id) return dynamic_cast<T*>(tile);
        return nullptr;
    }
    // Null when nothing is open and also when another kind of popup, such as an error, is on top.
    Marvane::Dialogs::InfoNotificationDialogContext* ConfirmPopup() const {
        return dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    }
    // Presses the tile and confirms the popup; the purchase request is then pending.
    void Buy(ShopItemContext* tile) {
        // The frames let the popup open and the confirmation take effect. Buy returns void because
        // an ASSERT macro needs that; a failed one leaves this helper only, not the test that
        // called it.
        tile->TryBuyItem();
        Frame();
        auto* popup = ConfirmPopup();
        ASSERT_NE(popup, nullptr);
        popup->OnConfirmClick();
        Frame();
    }
    static void Invoke(ShopItemContext* tile, void (ShopItemContext::*method)()) { (tile->*method)(); }

    ShopManager* shop = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
};

// ---- building the sections --------------------------------------------------------------------

TEST_F(ShopScreenTest, SectionsFollowTheStoreWithCoinsSortedAndUnshowableItemsLeftOut) {
    ShopDialogContext* screen = OpenShop();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsLoaderShown());

    // Sections stand in the order in which their category first appears in the store: CoinsBig,
    // Keys1, Parts1, DailyBonus. Loot boxes are missing here because they are kept in a list of
    // their own, with one section for each box.
    std::vector<ShopCategory> order;
    for (auto* section : screen->Sections()) order.push_back(section->Category());
    EXPECT_EQ(order, (std::vector<ShopCategory>{ShopCategory::Coins, ShopCategory::Keys, ShopCategory::KartParts,
                                                ShopCategory::DailyDeals}));
    // The store lists CoinsBig first, so this order shows that the tiles were sorted.
    EXPECT_EQ(Ids(Tiles(screen->Section(ShopCategory::Coins))), (std::vector<std::string>{"CoinsSmall", "CoinsBig"}));
    // Only the slots today's personal store offers.
    EXPECT_EQ(Ids(Tiles(screen->Section(ShopCategory::DailyDeals))),
              (std::vector<std::string>{"DailyBonus", "DailyDeal1"}));
    ASSERT_EQ(screen->LootBoxSections().size(), 2u);
    EXPECT_EQ(Ids(Tiles(screen->LootBoxSections()[0])), (std::vector<std::string>{"BoxA"}));
    EXPECT_EQ(Ids(Tiles(screen->LootBoxSections()[1])), (std::vector<std::string>{"BoxB"}));
    // Loot-box sections stand where their items stand: after the daily deals.
    Engine::Transform* row = screen->shopCategoryContainer.Get();
    // Four ordinary sections take the indexes 0 to 3, so the first loot-box section is at 4 and
    // the row has 4 + 2 = 6 children.
    EXPECT_EQ(screen->LootBoxSections()[0]->transform()->GetSiblingIndex(), 4);
    EXPECT_EQ(row->childCount(), 6);
    // Only Broken fails to parse, and its raw text appears in the log line. A count of one also
    // shows that it was not parsed again while the screen was built.
    EXPECT_EQ(logs->Count("json: not json /n exception:"), 1);
    EXPECT_EQ(screen->Section(ShopCategory::Coins)->TitleLabel(), localization->GetTranslation("shop_name_of_item_group_coins"));

    // The tiles' own texts: the price, the bundle's amount, the discount badge.
    ShopItemContext* coins = Tile(screen, ShopCategory::Coins, "CoinsSmall");
    ASSERT_NE(coins, nullptr);
    // CoinsSmall costs 10 HC and its bundle holds 100 SC. The price comes from the store entry,
    // the amount from the catalogue.
    EXPECT_EQ(coins->PriceLabel(), "10");
    EXPECT_EQ(coins->ContentLabel(), "100");
    ShopItemContext* keys = Tile(screen, ShopCategory::Keys, "Keys1");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->DiscountLabel(), localization->GetTranslation("shop_label_best_seller"));
    EXPECT_TRUE(keys->discountUpperImage->activeSelf());
}

// The build counter belongs to the screen, not to the service. Each reopened screen therefore
// starts again at 1, from the store the service already holds, and a reply can only add to that.
TEST_F(ShopScreenTest, TheSameStoreVersionChangesNothingAndANewOneRebuildsOnce) {
    ShopDialogContext* screen = OpenShop();
    ASSERT_EQ(screen->StoreItemsBuilds(), 1);
    Engine::Ref<ShopCategoryContext> coins(screen->Section(ShopCategory::Coins));

    // A reopening asks again; the same version is ignored.
    dialogs->CloseLast();
    Frame();
    screen = dynamic_cast<ShopDialogContext*>(dialogs->Open(DialogTypeId::ShopDialog));
    Frame();
    int builds = screen->StoreItemsBuilds();  // built at once from what the service holds
    EXPECT_EQ(builds, 1);
    Reply("GetStoreItems", Store(1));
    EXPECT_EQ(screen->StoreItemsBuilds(), builds);

    // A new version rebuilds once, and the loader stays at least a second.
    screen->StoreItemsBuilds();
    Marvane::Dialogs::DialogManager* stack = dialogs;
    stack->CloseLast();
    Frame();
    screen = dynamic_cast<ShopDialogContext*>(stack->Open(DialogTypeId::ShopDialog));
    Frame();
    Reply("GetStoreItems", Store(2));
    // One build from the held version 1 plus one for version 2.
    EXPECT_EQ(screen->StoreItemsBuilds(), 2);
    EXPECT_TRUE(screen->IsLoaderShown());
    // Half a second keeps the loader up; 0.5 + 0.6 = 1.1 seconds is past the minimum, and one more
    // frame lets it go down.
    Frame(0.5f);
    EXPECT_TRUE(screen->IsLoaderShown());
    Frame(0.6f);
    Frame();
    EXPECT_FALSE(screen->IsLoaderShown());
}

// The section's index is taken before the rebuild, because a new section added at the end of the
// row would land after the loot boxes instead of in its old place.
TEST_F(ShopScreenTest, EqualDailyDealsChangeNothingAndDifferentOnesRebuildTheSectionInItsPlace) {
    ShopDialogContext* screen = OpenShop();
    int builds = screen->DailyDealsBuilds();
    ShopCategoryContext* deals = screen->Section(ShopCategory::DailyDeals);
    ASSERT_NE(deals, nullptr);
    int place = deals->transform()->GetSiblingIndex();

    // A purchase reloads the personal store; the screen listens once per load it asked for.
    shop->GetPersonalDailyDeals();
    Reply("GetPersonalizedStoreItems", Deals());
    EXPECT_EQ(screen->DailyDealsBuilds(), builds);

    dialogs->CloseLast();
    Frame();
    screen = dynamic_cast<ShopDialogContext*>(dialogs->Open(DialogTypeId::ShopDialog));
    Frame();
    Reply("GetStoreItems", Store(1));
    // Read after the store reply, so that the difference below counts only what the deals reply
    // causes.
    builds = screen->DailyDealsBuilds();
    Reply("GetPersonalizedStoreItems", Deals("DailyBonusHC"));
    Frame();
    EXPECT_EQ(screen->DailyDealsBuilds(), builds + 1);
    ShopCategoryContext* rebuilt = screen->Section(ShopCategory::DailyDeals);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->transform()->GetSiblingIndex(), place);
    auto* bonus = Tile<DailyBonusItemContext>(screen, ShopCategory::DailyDeals, "DailyBonus");
    ASSERT_NE(bonus, nullptr);
    // The slot id stays DailyBonus while its content changes from DailyBonusSC to DailyBonusHC,
    // whose bundle holds 5 HC; hence the label "5".
    EXPECT_EQ(bonus->ActualItemId(), "DailyBonusHC");
    EXPECT_EQ(bonus->ContentLabel(), "5");
}

// Metadata becomes a string, so there is no version to read, and the entries of category 5 are
// removed. The deals reply still names slots, but there is nothing in the store to show them with.
TEST_F(ShopScreenTest, AStoreWithoutDealsOrWithoutAVersionStillEndsTheLoader) {
    json store = Store();
    store["MarketingData"]["Metadata"] = "";
    json items = json::array();
    // The is_object check has to come first: Broken carries a string, and calling value() on a
    // string throws. Broken is dropped from the list along with the deals.
    for (const auto& item : store["Store"])
        if (item["CustomData"].is_object() && item["CustomData"].value("shopCategory", 0) != 5) items.push_back(item);
    store["Store"] = items;
    // The deals are held back here and answered by the test, so they arrive after the store has
    // been built and more than a second has passed. Both parts must count as initialised before
    // the loader may end.
    ShopDialogContext* screen = OpenShop(store, nullptr);
    Reply("GetPersonalizedStoreItems", Deals());
    Frame(1.1f);
    Frame();
    EXPECT_TRUE(screen->StoreItemsInited());
    EXPECT_TRUE(screen->DailyDealsInited());
    EXPECT_FALSE(screen->IsLoaderShown());
    EXPECT_EQ(screen->Section(ShopCategory::DailyDeals), nullptr);
    EXPECT_NE(screen->Section(ShopCategory::Coins), nullptr);
    EXPECT_TRUE(logs->Contains("The store sells no daily deals"));
}

// Two mismatches are put into one reply: a slot that the store does not sell, and a known slot
// with unknown content. The first gives only a warning; the second keeps its tile, but with an
// empty actual id. Neither may hold up the loader.
TEST_F(ShopScreenTest, APersonalStoreNamingASlotTheStoreLacksIsWarnedAbout) {
    json deals = Deals();
    deals["ActualItems"]["NoSuchSlot"] = "SportKart1_Part";
    deals["ActualItems"]["DailyBonus"] = "SomethingElse";
    ShopDialogContext* screen = OpenShop(Store(), deals);
    EXPECT_FALSE(screen->IsLoaderShown());
    EXPECT_TRUE(logs->Contains("The personal store offers NoSuchSlot, which the store does not sell"));
    // A bonus id the game does not know leaves the tile without its deal set-up.
    auto* bonus = Tile<DailyBonusItemContext>(screen, ShopCategory::DailyDeals, "DailyBonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->ActualItemId(), "");
    EXPECT_TRUE(logs->Contains("The daily bonus SomethingElse is not a bonus this game knows"));
}

// The limit is bracketed from both sides: no error at 9.5 seconds, an error at 9.5 + 0.6 = 10.1. A
// chain of one shows that the error replaced the loader popup instead of being stacked on it.
TEST_F(ShopScreenTest, TheLoaderPopupGivesWayToTheNoResponseErrorAfterTenSeconds) {
    ASSERT_NE(notifications->Open(DialogTypeId::ShopLoaderDialog), nullptr);
    Frame(9.5f);
    EXPECT_EQ(dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast()), nullptr);
    Frame(0.6f);
    Frame();
    auto* error = dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->State()->Message, localization->GetTranslation("general_connection_error_no_response"));
    EXPECT_EQ(notifications->GetDialoguesChain().size(), 1u);
}

// ---- the purchase sequence --------------------------------------------------------------------

TEST_F(ShopScreenTest, ACoinPackIsConfirmedBoughtAndCreditedOnce) {
    ShopDialogContext* screen = OpenShop();
    ShopItemContext* coins = Tile(screen, ShopCategory::Coins, "CoinsBig");
    ASSERT_NE(coins, nullptr);
    coins->TryBuyItem();
    Frame();
    auto* popup = ConfirmPopup();
    ASSERT_NE(popup, nullptr);
    // Pending gives an index into http->sent, and the size of the list when no such request is
    // waiting. Equality therefore means that nothing is sent before the player confirms.
    EXPECT_EQ(Pending("PurchaseItem"), http->sent.size());
    popup->OnConfirmClick();
    Frame();
    ASSERT_LT(Pending("PurchaseItem"), http->sent.size());
    json body = json::parse(http->sent[Pending("PurchaseItem")].request.body);
    EXPECT_EQ(body.value("ItemId", ""), "CoinsBig");
    EXPECT_EQ(body.value("Price", 0), 50);
    // The reply grants no items, so the coins are credited from the catalogue bundle: 100 - 50 =
    // 50 HC and 2000 + 500 = 2500 SC. A second credit would show as 3000.
    Reply("PurchaseItem", {{"Items", json::array()}});
    EXPECT_EQ(Wallet().GetCount(GameResourceId::HardCurrency), 50);
    EXPECT_EQ(Wallet().GetCount(GameResourceId::SoftCurrency), 2500);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

// Sent counts the requests made so far, so the single one after the tutorial press proves that the
// declined attempt sent nothing. The tutorial flag is put back at the end.
TEST_F(ShopScreenTest, DecliningThePopupBuysNothingAndTheTutorialSkipsIt) {
    ShopDialogContext* screen = OpenShop();
    ShopItemContext* coins = Tile(screen, ShopCategory::Coins, "CoinsBig");
    coins->TryBuyItem();
    Frame();
    ASSERT_NE(ConfirmPopup(), nullptr);
    ConfirmPopup()->OnDeclineClick();
    Frame();
    EXPECT_EQ(Sent("PurchaseItem"), 0);

    tutorial->SetTutorial(true);
    coins->TryBuyItem();
    Frame();
    EXPECT_EQ(ConfirmPopup(), nullptr);
    EXPECT_EQ(Sent("PurchaseItem"), 1);
    tutorial->SetTutorial(false);
}

// The check happens before the confirm popup, so the error is the popup on top and no confirmation
// was asked for.
TEST_F(ShopScreenTest, TooLittleCurrencyOpensTheNotEnoughPopupAndSendsNothing) {
    ShopDialogContext* screen = OpenShop();
    ShopItemContext* box = Tiles(screen->LootBoxSections()[1]).at(0);  // 200 HC, the player holds 100
    box->TryBuyItem();
    Frame();
    auto* error = dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->State()->Message, localization->GetTranslation("info_popup_not_enough_resources"));
    EXPECT_EQ(Sent("PurchaseItem"), 0);

    // Exactly the price is enough.
    Wallet().Add(GameResourceId::HardCurrency, 100);
    // 100 + 100 = 200 HC against a price of 200: the comparison includes equality.
    EXPECT_TRUE(box->CheckPurchasePossibility());
}

// Neither id is in the catalogue, yet both get a tile, so a missing catalogue item must not stop
// the build. Gems has a price in a currency the wallet does not know; Free has an empty price
// list, which gives an empty label and no Price value.
TEST_F(ShopScreenTest, AnUnknownCurrencyOrNoPriceCannotBeBoughtAndNothingThrows) {
    json store = Store();
    store["Store"].push_back(StoreEntry("Gems", {{"XX", 5}}, Custom(2, 0, 7)));
    store["Store"].push_back(StoreEntry("Free", json::object(), Custom(2, 0, 7)));
    ShopDialogContext* screen = OpenShop(store);
    ShopItemContext* gems = Tile(screen, ShopCategory::Coins, "Gems");
    ShopItemContext* free = Tile(screen, ShopCategory::Coins, "Free");
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(gems->CheckPurchasePossibility());
    EXPECT_TRUE(logs->Contains("is priced in XX, which the wallet does not hold"));
    EXPECT_EQ(free->PriceLabel(), "");
    EXPECT_FALSE(free->Price().has_value());
    free->TryBuyItem();
    Frame();
    // Pressing a tile without a price opens neither the confirm popup nor an error.
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_EQ(Sent("PurchaseItem"), 0);
}

// ---- the deal tiles ---------------------------------------------------------------------------

TEST_F(ShopScreenTest, TheDailyBonusAddsItsCurrencyOnceAndIsThenPurchased) {
    ShopDialogContext* screen = OpenShop();
    auto* bonus = Tile<DailyBonusItemContext>(screen, ShopCategory::DailyDeals, "DailyBonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->ContentLabel(), "250");
    EXPECT_FALSE(bonus->IsPurchased());
    // The subscription is made before the purchase, as the event fires while the reply is handled.
    // It reports the id of the content, DailyBonusSC, and not the slot's id.
    std::vector<Marvane::RewardItemContent> claimed;
    bonus->OnMadePurchaseSuccess.Subscribe(
        [&](const std::string& id, const std::vector<Marvane::RewardItemContent>& content) {
            EXPECT_EQ(id, "DailyBonusSC");
            claimed = content;
        });
    Buy(bonus);
    Reply("PurchaseItem", {{"Items", json::array()}});
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].type, StoreItemContentType::Coins);
    EXPECT_EQ(claimed[0].quantity, 250);
    // 2000 + 250 = 2250; the bonus costs 0 SC, so nothing is taken off. Crediting twice would give
    // 2500.
    EXPECT_EQ(Wallet().GetCount(GameResourceId::SoftCurrency), 2250);
    EXPECT_TRUE(bonus->IsPurchased());
    // The personal store is reloaded.
    EXPECT_LT(Pending("GetPersonalizedStoreItems"), http->sent.size());
}

// With a box in the slot, the label is the box's translated name instead of an amount. The content
// joins two sources: 100 coins from the catalogue bundle, placed first, and the parts named in the
// purchase reply.
TEST_F(ShopScreenTest, ALootBoxBonusOpensTheBoxWithTheGrantedContent) {
    ShopDialogContext* screen = OpenShop(Store(), Deals("LootboxSmall"));
    auto* bonus = Tile<DailyBonusItemContext>(screen, ShopCategory::DailyDeals, "DailyBonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->ContentLabel(), localization->GetTranslation("name_LootboxSmall"));
    Buy(bonus);
    json parts = {{"ItemId", "SportKart1_Part"}, {"ItemClass", "KartPart"}, {"UsesIncrementedBy", 10}};
    Reply("PurchaseItem", {{"Items", json::array({parts})}});
    auto* opening = dynamic_cast<Marvane::Contexts::LootboxOpeningContext*>(dialogs->GetLast());
    ASSERT_NE(opening, nullptr);
    ASSERT_TRUE(opening->State()->Content.has_value());
    ASSERT_EQ(opening->State()->Content->size(), 2u);
    EXPECT_EQ((*opening->State()->Content)[0].type, StoreItemContentType::Coins);
    EXPECT_EQ((*opening->State()->Content)[0].quantity, 100);
    // 2000 + 100 = 2100: the coins are credited although they are also shown in the opening
    // screen.
    EXPECT_EQ(Wallet().GetCount(GameResourceId::SoftCurrency), 2100);
}

// The test answers the purchase but no refresh, so the opening screen has to get its content from
// the purchase reply and the bundle alone. BoxA costs 80 HC, which the starting wallet covers.
TEST_F(ShopScreenTest, ALootBoxTileRevealsWhatWasGrantedWithoutAKartDataChange) {
    ShopDialogContext* screen = OpenShop();
    auto* box = dynamic_cast<LootBoxItemContext*>(Tiles(screen->LootBoxSections()[0]).at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TitleLabel(), localization->GetTranslation("name_BoxA"));
    Buy(box);
    json parts = {{"ItemId", "SportKart1_Part"}, {"ItemClass", "KartPart"}, {"UsesIncrementedBy", 10}};
    Reply("PurchaseItem", {{"Items", json::array({parts})}});
    auto* opening = dynamic_cast<Marvane::Contexts::LootboxOpeningContext*>(dialogs->GetLast());
    ASSERT_NE(opening, nullptr);
    EXPECT_FALSE(opening->WaitsForContent());
    EXPECT_EQ(opening->GridItems().size(), 2u);  // 300 coins and the parts
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(ShopScreenTest, AKartPartsDealCountsTheCrazyDealsFactorAndStartsPurchasedWhenClaimed) {
    // The engine's own clock, which the calendar reads.
    std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow().time_since_epoch()).count();
    // The event runs from an hour before to an hour after the present, so it is active for the
    // whole test. It is loaded before the shop opens, because the tiles work out their part counts
    // while they are built.
    json calendar_ = json::array({{{"$type", "Marvane.DTO.CrazyDealsEvent"},
                                   {"multiplier", 2.5},
                                   {"Dates", {{{"startDate", CalendarDate(now - 3600)}, {"endDate", CalendarDate(now + 3600)}}}}}});
    Marvane::TitleDataMap titleData{{"CalendarEvents_PROD1", calendar_.dump()}};
    calendar->OnGetTitleData(&titleData);
    ShopDialogContext* screen = OpenShop(Store(), Deals("DailyBonusSC", {{"DailyDeal1", true}}));
    auto* deal = Tile<KartPartsItemContext>(screen, ShopCategory::DailyDeals, "DailyDeal1");
    ASSERT_NE(deal, nullptr);
    EXPECT_TRUE(deal->IsDailyDealsItem());
    // The bundle holds 5 parts and the label expects 10, which is 5 x 2; the multiplier's fraction
    // does not count, as 5 x 2.5 would be 12.5.
    EXPECT_EQ(deal->ContentLabel(), "10");
    EXPECT_TRUE(deal->IsPurchased());
    EXPECT_EQ(deal->ShopItemData().KartId(), Marvane::Enumerators::KartId::SportKart3);
    EXPECT_NE(deal->KartSprite(), nullptr);
    // Passing false leaves the event's factor out, which gives the bundle's own 5 again.
    deal->UpdatePartsCount(false);
    EXPECT_EQ(deal->ContentLabel(), "5");

    auto* parts = Tile<KartPartsItemContext>(screen, ShopCategory::KartParts, "Parts1");
    ASSERT_NE(parts, nullptr);
    EXPECT_FALSE(parts->IsDailyDealsItem());
    // The factor applies to the ordinary parts section too, not only to the daily deals.
    EXPECT_EQ(parts->ContentLabel(), "10");
}

// Two replies are needed, in this order: the purchase and then the refresh it triggers. Between
// them the confirm popup stays up and the success dialog must not be there yet.
TEST_F(ShopScreenTest, AKartPartsPurchaseShowsTheSuccessPopupAfterTheShortRefresh) {
    ShopDialogContext* screen = OpenShop();
    auto* parts = Tile<KartPartsItemContext>(screen, ShopCategory::KartParts, "Parts1");
    ASSERT_NE(parts, nullptr);
    Buy(parts);
    json granted = {{"ItemId", "SportKart1_Part"}, {"ItemClass", "KartPart"}, {"UsesIncrementedBy", 5}};
    Reply("PurchaseItem", {{"Items", json::array({granted})}});
    // The popup waits for the refresh the purchase asked for.
    EXPECT_NE(ConfirmPopup(), nullptr);
    // GetLast may be null here, so DebugDialog is used as a type that differs from the success
    // dialog.
    EXPECT_NE(dialogs->GetLast() ? dialogs->GetLast()->DialogType() : DialogTypeId::DebugDialog,
              DialogTypeId::SuccessBoughtDialog);
    ASSERT_FALSE(Refreshes().empty());
    // The newest refresh is the one the purchase asked for. An empty payload is enough to let the
    // sequence finish.
    http->ReplyEnvelope(Refreshes().back(), 200, {{"PlayerId", "P1"}, {"InfoResultPayload", json::object()}});
    Frame();
    ASSERT_NE(dialogs->GetLast(), nullptr);
    EXPECT_EQ(dialogs->GetLast()->DialogType(), DialogTypeId::SuccessBoughtDialog);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

// ---- the grid ---------------------------------------------------------------------------------

class ShopGridTest : public ShopScreenTest {
protected:
    // Tiles of the given templates under a fresh grid object, initialised with cell 299 x 342.
    ShopItemsCell* Grid(const std::vector<std::string>& templates, std::vector<ShopItemForm*>& forms) {
        // Tiles get the ids T0, T1 and so on, in template order, and forms is filled in the same
        // order so that a test can address them by index. Data is added before Init, because Init
        // initialises the tiles it places. The pointers in forms do not own the tiles and do not
        // notice when one is destroyed.
        Engine::GameObject* root = Engine::GameObject::Create("Section", nullptr, true);
        for (std::size_t i = 0; i < templates.size(); ++i) {
            Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(templates[i], root->transform());
            auto* form = go->GetComponent<ShopItemForm>();
            GameBackend::StoreItem store;
            store.ItemId = "T" + std::to_string(i);
            GameBackend::CatalogItem item;
            item.ItemId = "T" + std::to_string(i);
            form->GetShopItemContext()->AddData(Marvane::ShopItemData(Marvane::ShopAdditionalData{}, store, item, nullptr));
            forms.push_back(form);
        }
        auto* grid = Engine::UI::ViewTemplates::Instantiate(ShopCategoryContext::GridTemplate, root->transform())
                         ->GetComponent<ShopItemsCell>();
        grid->Init(forms, 50, 342, 2);
        return grid;
    }
    // Requires a form whose transform is a RectTransform, since the cast is not checked.
    static Engine::Vector2 At(ShopItemForm* form) {
        return static_cast<Engine::RectTransform*>(form->transform())->anchoredPosition;
    }
};

// Slots are indexed column first, then row, so the third tile at [0][1] is the first of the second
// row.
TEST_F(ShopGridTest, SmallTilesFillTheRowsLeftToRightInAtLeastTwoColumns) {
    std::vector<ShopItemForm*> forms;
    ShopItemsCell* grid = Grid({"ShopSmallItem", "ShopSmallItem", "ShopSmallItem"}, forms);
    ASSERT_EQ(grid->Width(), 2);
    const auto& slots = grid->Slots();
    EXPECT_EQ(slots[0][0].shopItem.Get(), forms[0]);
    EXPECT_EQ(slots[1][0].shopItem.Get(), forms[1]);
    EXPECT_EQ(slots[0][1].shopItem.Get(), forms[2]);
    EXPECT_TRUE(slots[1][1].IsEmpty());
    // Field 50 + 349 x 2 by 50 + 392 x 2; slot centres from the grid's centre.
    EXPECT_FLOAT_EQ(grid->FieldSize().x, 748);
    EXPECT_FLOAT_EQ(grid->FieldSize().y, 834);
    // The origin is the centre of the field and y grows upwards. The first tile is at x = 50 +
    // 149.5 - 374 = -174.5 and y = 417 - 171 - 50 = 196; the next row is 342 + 50 = 392 lower, at
    // -196.
    EXPECT_FLOAT_EQ(At(forms[0]).x, 50 + 149.5f - 374);
    EXPECT_FLOAT_EQ(At(forms[0]).y, 417 - 171 - 50);
    EXPECT_FLOAT_EQ(At(forms[2]).y, 417 - 171 - 50 - 392);
    // The item was given no display name, and an initialised tile then shows "Unknown". The next
    // test relies on this to tell initialised tiles from untouched ones.
    EXPECT_EQ(forms[0]->GetShopItemContext()->TitleLabel(), "Unknown");

    std::vector<ShopItemForm*> one;
    EXPECT_EQ(Grid({"ShopSmallItem"}, one)->Width(), 2);
}

// The big tile covers two columns and two rows, so all four slots point to the same form, while
// Placed lists it once.
TEST_F(ShopGridTest, ABigTileFirstTakesTheWholeGridAndTheRestStayUnplaced) {
    std::vector<ShopItemForm*> forms;
    ShopItemsCell* grid = Grid({"ShopBigItem", "ShopSmallItem", "ShopSmallItem"}, forms);
    ASSERT_EQ(grid->Width(), 2);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(grid->Slots()[c][r].shopItem.Get(), forms[0]) << c << "," << r;
    EXPECT_EQ(grid->Placed().size(), 1u);
    // The big tile: 648 x 734, 174.5 right of and 196 below its first slot's centre.
    auto* rect = static_cast<Engine::RectTransform*>(forms[0]->transform());
    // Two cells and the gap between them: 2 x 299 + 50 = 648 wide and 2 x 342 + 50 = 734 high.
    // Half a step, 349 / 2 = 174.5 and 392 / 2 = 196, moves the centre from the first slot to the
    // middle of the four.
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 648);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 734);
    EXPECT_FLOAT_EQ(At(forms[0]).x, grid->Slots()[0][0].pos.x + 174.5f);
    EXPECT_FLOAT_EQ(At(forms[0]).y, grid->Slots()[0][0].pos.y - 196);
    // Unplaced tiles are not initialised.
    EXPECT_EQ(forms[1]->GetShopItemContext()->TitleLabel(), "");
}

// The first small tile leaves only the last column of the row free, and the medium tile does not
// fit there.
TEST_F(ShopGridTest, AMediumTileOnTheLastColumnIsRemovedAndTheNextTakesTheNextSlot) {
    std::vector<ShopItemForm*> forms;
    Engine::Ref<ShopItemForm> medium;
    ShopItemsCell* grid = Grid({"ShopSmallItem", "ShopMiddleItem", "ShopSmallItem"}, forms);
    // The Ref is taken before the frame that destroys the tile, since it turns empty with the
    // object; forms[1] would keep the old address and must not be used after that frame.
    medium = forms[1];
    EXPECT_TRUE(logs->Contains("Item T1 is incorrectly seted"));
    Frame();
    EXPECT_FALSE(medium);
    // Its starting slot stays taken; the third tile goes to the next row.
    EXPECT_FALSE(grid->Slots()[1][0].IsEmpty());
    EXPECT_EQ(grid->Slots()[0][1].shopItem.Get(), forms[2]);
}

TEST_F(ShopGridTest, TheCellHeightComesFromTheSectionHeightSpacingRowsAndInset) {
    // The gaps number one more than the rows: (800 - 20 - 3 x 50) / 2 = 315, and below (900 - 0 -
    // 3 x 20) / 2 = 420.
    EXPECT_FLOAT_EQ(ShopCategoryContext::CellHeightFor(800, 50, 2, 20), 315);
    EXPECT_FLOAT_EQ(ShopCategoryContext::CellHeightFor(900, 20, 2, 0), 420);
}

}  // namespace
}  // namespace MarvaneTest
