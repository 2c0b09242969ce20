/*
 * Drives the store service through a fake HTTP client and checks what it requests, keeps and
 * announces. SetUp registers three services held by the fixture, initialises them and signs a
 * player in. A test then starts a load and answers the newest request, mostly through LoadCatalog,
 * LoadStore, LoadDeals or FailLast. Replies fill the service's lists and raise its events, which
 * the fixture counts or records in order. Bundles and the free daily deal are worked out from the
 * loaded catalogue, so their answers depend on which loads came before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "platform/i18n/LocalizationSystem.h"

namespace MarvaneTest {
namespace {

using Core::Managers::ShopManager;
using nlohmann::json;

// The store service in a registry with the sign-in and localisation services, its hosted-backend
// and function calls answered by the fake HTTP client.
class ShopManagerTest : public BackendTestFixture {
protected:
    // The address and the language source are in place before InitServices runs. The sign-in is
    // needed because the load calls send nothing without one. Subscribing last keeps events raised
    // during initialisation out of the counters.
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        I18n::LocalizationSystem::ResetForTests();
        auto source = std::make_shared<I18n::LanguageSource>();
        source->Set("shop_price_free", "English", "FREE");
        I18n::LocalizationSystem::AddSource(source);
        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry receives addresses of fixture members, so TearDown has to dispose of it
        // while those members still exist.
        registry->Add<Marvane::LocalizationManager>(&localization);
        registry->Add<ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        registry->InitServices();
        Marvane::BackendSession::SignIn("P1", "token-A");
        shop.OnGetCatalogItems.Subscribe([this](const ShopManager::CatalogItems&) { ++catalogEvents; });
        shop.OnGetStoreItems.Subscribe([this](const ShopManager::StoreItemList&) { ++storeEvents; });
        // The inventory event goes into the ordered list instead of a counter, so its place
        // relative to the caller's callback can be checked.
        shop.OnGetUserInventory.Subscribe([this](const ShopManager::Inventory&) { order.push_back("event"); });
        shop.OnGetDailyDeals.Subscribe([this](const Marvane::DTO::PersonalizedStore&) { ++dealEvents; });
    }
    void TearDown() override {
        Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        BackendTestFixture::TearDown();
    }

    // Needs a signed-in player: the reply goes to index size() - 1, which exists only if the call
    // before it really sent a request. The other load helpers and FailLast rely on the same thing.
    void LoadCatalog(const json& items) {
        shop.GetCatalogItemsFromBackend({});
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Catalog", items}});
    }
    void LoadStore(const json& data) {
        shop.GetStoreItems();
        http->ReplyEnvelope(http->sent.size() - 1, 200, data);
    }
    void LoadDeals(const json& deals) {
        shop.GetPersonalDailyDeals();
        http->ReplyEnvelope(http->sent.size() - 1, 200, deals);
    }
    // Answers the newest request with a 503; its ErrorMessage is the text the failure test looks
    // for in the log.
    void FailLast() {
        http->ReplyEnvelope(http->sent.size() - 1, 503, {{"Error", 1123}, {"ErrorMessage", "ServiceUnavailable"}});
    }

    Marvane::LocalizationManager localization;
    ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    int catalogEvents = 0;
    int storeEvents = 0;
    int dealEvents = 0;
    std::vector<std::string> order;
};

// Three of the four items carry a Bundle, and DailyBonus counts as one even though its Bundle is
// an empty object. DailyBonus is also the one priced at 0, which makes it the free bundle in the
// daily deal test. SportKart1 has neither a price nor a bundle. Changing an item here shifts the
// sizes 4 and 3 expected below.
const json kCatalog = json::array({
    {{"ItemId", "SoftBundle1"}, {"ItemClass", "CurrencyPack"}, {"VirtualCurrencyPrices", {{"HC", 50}}},
     {"Bundle", {{"BundledVirtualCurrencies", {{"SC", 1000}}}}}},
    {{"ItemId", "SportKart1"}, {"ItemClass", "Kart"}},
    {{"ItemId", "DailyBonus"}, {"ItemClass", "DailyBonus"}, {"VirtualCurrencyPrices", {{"SC", 0}}}, {"Bundle", json::object()}},
    {{"ItemId", "DailyDeal1"}, {"ItemClass", "KartParts"}, {"VirtualCurrencyPrices", {{"SC", 900}}},
     {"Bundle", {{"BundledItems", {"SportKart3_Part"}}}}},
});

TEST_F(ShopManagerTest, TheCatalogueLoadsAfterEverySignInThatLoadedThePlayer) {
    EXPECT_EQ(shop.GetCatalogItems(), nullptr);
    // Raising the event by hand replaces a whole sign-in; the shop answers it with exactly one
    // request, even for a default LoginResult.
    authentication.OnPlayerDataUpdatedAfterLogin.Raise(GameBackend::LoginResult{});
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().request.url, "https://backend.example/Client/GetCatalogItems");
    // The parentheses around the expected value keep the macro from splitting it at the commas
    // inside the braces.
    EXPECT_EQ(json::parse(Last().request.body), (json{{"CatalogVersion", "PROD1"}}));
    EXPECT_EQ(Last().Header("X-EntityToken"), "token-A");
    http->ReplyEnvelope(0, 200, {{"Catalog", kCatalog}});
    ASSERT_NE(shop.GetCatalogItems(), nullptr);
    EXPECT_EQ(shop.GetCatalogItems()->size(), 4u);
    EXPECT_EQ(catalogEvents, 1);
    EXPECT_EQ(shop.GetCatalogItem("SportKart1")->ItemClass, "Kart");
    EXPECT_EQ(shop.GetCatalogItem("Nothing"), nullptr);
}

TEST_F(ShopManagerTest, NothingIsRequestedWhileNobodyIsSignedIn) {
    Marvane::BackendSession::ForgetAllCredentials();
    shop.GetCatalogItemsFromBackend({});
    shop.GetStoreItems();
    shop.GetUserInventory();
    EXPECT_TRUE(http->sent.empty());
    // One log line for each of the three refused calls.
    EXPECT_EQ(logs->Count("Client isn't logged in!!!"), 3);
}

TEST_F(ShopManagerTest, TheMarketingVersionComesFromTheStoresMetadataAndStaysWithoutIt) {
    // CustomData is sent as an object here, and the service is expected to keep it as compact JSON
    // text.
    json item = {{"ItemId", "SoftBundle1"}, {"VirtualCurrencyPrices", {{"HC", 50}}}, {"CustomData", {{"shopCategory", 2}}}};
    LoadStore({{"Store", {item}}, {"MarketingData", {{"Metadata", {{"version", 7}}}}}});
    EXPECT_EQ(json::parse(Last().request.body), (json{{"CatalogVersion", "PROD1"}, {"StoreId", "MainStore"}}));
    EXPECT_EQ(shop.StoreVersion(), 7u);
    ASSERT_NE(shop.StoreItems(), nullptr);
    EXPECT_EQ(shop.StoreItems()->at(0).CustomData, R"({"shopCategory":2})");
    EXPECT_EQ(storeEvents, 1);

    // Without MarketingData the version from the previous reply, 7, stays, while the item list is
    // still replaced by the empty one.
    LoadStore({{"Store", json::array()}});
    EXPECT_EQ(shop.StoreVersion(), 7u);
    EXPECT_TRUE(shop.StoreItems()->empty());
    // MarketingData that has no Metadata leaves the version alone as well.
    LoadStore({{"Store", json::array()}, {"MarketingData", {{"DisplayName", "x"}}}});
    EXPECT_EQ(shop.StoreVersion(), 7u);
    // Metadata may come as text too.
    LoadStore({{"Store", json::array()}, {"MarketingData", {{"Metadata", "{\"version\": 3}"}}}});
    EXPECT_EQ(shop.StoreVersion(), 3u);
    // Text that parses to null does clear the version, unlike Metadata that is absent.
    LoadStore({{"Store", json::array()}, {"MarketingData", {{"Metadata", "null"}}}});
    EXPECT_EQ(shop.StoreVersion(), std::nullopt);
    // Text that is not JSON yields no version, yet the items of the same reply are still taken
    // over.
    LoadStore({{"Store", {item}}, {"MarketingData", {{"Metadata", "{version"}}}});
    EXPECT_EQ(shop.StoreVersion(), std::nullopt);
    EXPECT_EQ(shop.StoreItems()->size(), 1u);
    // Six loads, six events: a reply with an empty list or unreadable metadata is announced like
    // the others.
    EXPECT_EQ(storeEvents, 6);
}

TEST_F(ShopManagerTest, TheInventoryIsAnnouncedThenHandedToTheCaller) {
    shop.GetUserInventory([this](const ShopManager::Inventory& inventory) {
        order.push_back("callback");
        EXPECT_EQ(inventory.size(), 1u);
    });
    // The extra pair of braces makes Inventory an array holding one object; with one pair fewer it
    // would be the object itself.
    http->ReplyEnvelope(0, 200, {{"Inventory", {{{"ItemId", "SportKart1_Part"}, {"ItemClass", "KartPart"}}}}});
    EXPECT_EQ(order, (std::vector<std::string>{"event", "callback"}));
    ASSERT_NE(shop.UserInventory(), nullptr);
    EXPECT_EQ(shop.UserInventory()->size(), 1u);

    // Applying a list directly replaces the inventory but raises no event, so the recorded order
    // keeps its two entries. An applied empty list is still a list; only after Reset is the
    // pointer null.
    shop.ApplyUserInventory({});
    EXPECT_TRUE(shop.UserInventory()->empty());
    EXPECT_EQ(order.size(), 2u);
    shop.Reset();
    EXPECT_EQ(shop.UserInventory(), nullptr);
}

TEST_F(ShopManagerTest, AFailedLoadIsLoggedKeepsTheOldListsAndMarksTheDealsTried) {
    LoadCatalog(kCatalog);
    LoadStore({{"Store", json::array({{{"ItemId", "SoftBundle1"}}})}});
    struct Case {
        const char* what;
        std::function<void()> load;
    };
    // None of these loads asks for the daily deals, yet the failure of each one has to set the
    // tried flag. The inventory callback fails the test if it runs, since a failed load must not
    // hand anything over.
    const Case cases[] = {
        {"catalogue", [&] { shop.GetCatalogItemsFromBackend({}); }},
        {"store", [&] { shop.GetStoreItems(); }},
        {"inventory", [&] { shop.GetUserInventory([](const auto&) { FAIL(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset lowers the tried flag and the log is cleared, so both checks after the failure
        // speak for this pass alone.
        shop.Reset();
        EXPECT_FALSE(shop.TriedToLoadDailyDeals());
        logs->Clear();
        c.load();
        FailLast();
        EXPECT_TRUE(shop.TriedToLoadDailyDeals());
        EXPECT_TRUE(logs->Contains("ServiceUnavailable"));
    }
    // The lists survived three resets as well as the failed loads, and the event counts still
    // stand at the one successful load each.
    EXPECT_EQ(shop.GetCatalogItems()->size(), 4u);
    EXPECT_EQ(shop.StoreItems()->size(), 1u);
    EXPECT_EQ(catalogEvents, 1);
    EXPECT_EQ(storeEvents, 1);
    EXPECT_EQ(shop.UserInventory(), nullptr);
}

TEST_F(ShopManagerTest, DailyDealsComeFromTheBackendFunctionAndAnswerEitherWay) {
    int successes = 0, errors = 0;
    shop.GetPersonalDailyDeals([&] { ++successes; }, [&] { ++errors; });
    EXPECT_EQ(Last().request.url, std::string(kBase) + "GetPersonalizedStoreItems?code=" + KeyOf("GetPersonalizedStoreItems"));
    // The function receives the catalogue version as a bare JSON string, so the quotes are part of
    // the body.
    EXPECT_EQ(Last().request.body, "\"PROD1\"");
    http->ReplyEnvelope(0, 200, {{"ShopCategory", 5}, {"ActualItems", {{"DailyDeal1", "SportKart3_Part"}}},
                                 {"ClaimedItems", json::object()}, {"Expires", "2026-01-02T00:00:00Z"}});
    EXPECT_TRUE(shop.TriedToLoadDailyDeals());
    ASSERT_NE(shop.DailyDeals(), nullptr);
    EXPECT_EQ(shop.DailyDeals()->ActualItems.at("DailyDeal1"), "SportKart3_Part");
    EXPECT_EQ(dealEvents, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(logs->Contains("GetPersonalDailyDeals: {"));

    shop.Reset();
    shop.GetPersonalDailyDeals([&] { ++successes; }, [&] { ++errors; });
    FailLast();
    EXPECT_TRUE(shop.TriedToLoadDailyDeals());
    EXPECT_EQ(errors, 1);
    // The deals of the first reply outlive both Reset and the failed reload; a caller that needs
    // to know whether loading was attempted has to use the flag, not this pointer.
    EXPECT_NE(shop.DailyDeals(), nullptr);
}

TEST_F(ShopManagerTest, AFreeDailyDealIsUnclaimedUntilAClaimedIdNamesAFreeBundle) {
    // With nothing loaded the answer is already true: the free deal counts as open until something
    // shows it was claimed.
    EXPECT_TRUE(shop.HasUnclaimedFreeDailyDeal());
    LoadCatalog(kCatalog);
    LoadDeals({{"ClaimedItems", json::object()}});
    EXPECT_TRUE(shop.HasUnclaimedFreeDailyDeal());
    // DailyDeal1 costs 900 SC and Unknown is not in the catalogue, so neither claim uses up the
    // free deal.
    LoadDeals({{"ClaimedItems", {{"DailyDeal1", true}, {"Unknown", true}}}});
    EXPECT_TRUE(shop.HasUnclaimedFreeDailyDeal());
    // DailyBonus costs 0 SC, so its presence settles the matter. Its value is false here, which
    // shows that the key counts and not the value.
    LoadDeals({{"ClaimedItems", {{"DailyDeal1", true}, {"DailyBonus", false}}}});
    EXPECT_FALSE(shop.HasUnclaimedFreeDailyDeal());
}

TEST_F(ShopManagerTest, ThePriceIsTheFirstPriceWithFreeForZeroAndNoneWithoutPrices) {
    // Builds the item from text because the order of the prices matters, and a plain json object
    // would sort its keys and put HC before SC. An empty argument leaves the price field out
    // altogether, whereas "{}" gives an item with an empty price list.
    auto item = [](const std::string& prices) {
        GameBackend::StoreItem store;
        std::string error;
        JsonRecords::ReadOrderedText(R"({"ItemId": "X")" + (prices.empty() ? "" : R"(, "VirtualCurrencyPrices": )" + prices) + "}",
                                              store, error);
        return store;
    };
    // SC is written first and wins with 0, although HC would come first alphabetically. StrValue
    // becomes the translated word that SetUp supplied, while LocalizedPrice keeps the number.
    auto free = shop.GetPrice(item(R"({"SC": 0, "HC": 5})"));
    ASSERT_TRUE(free.has_value());
    EXPECT_EQ(free->StrValue, "FREE");
    EXPECT_EQ(free->LocalizedPrice, "0 SC");
    EXPECT_EQ(free->Currency, "SC");
    EXPECT_EQ(free->Value, 0);
    // HC is written first, so the price is 50 even though SC at 1 is the lower number.
    auto paid = shop.GetPrice(item(R"({"HC": 50, "SC": 1})"));
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->StrValue, "50");
    EXPECT_EQ(paid->LocalizedPrice, "50 HC");
    EXPECT_FLOAT_EQ(paid->Value, 50);
    EXPECT_FALSE(shop.GetPrice(item("{}")).has_value());
    EXPECT_FALSE(shop.GetPrice(item("")).has_value());
    EXPECT_TRUE(logs->Contains("No price for the store item X"));
}

TEST_F(ShopManagerTest, TheBundleListIsBuiltOnceFromTheCatalogue) {
    // Asking before the catalogue has arrived gives null and does not spoil the later build, which
    // the same call proves after LoadCatalog.
    EXPECT_EQ(shop.GetBundleItems(), nullptr);
    EXPECT_EQ(shop.GetCatalogItem("SoftBundle1"), nullptr);
    EXPECT_TRUE(logs->Contains("CatalogItems no init yet!!!"));
    EXPECT_EQ(shop.GetStoreItem("SoftBundle1"), nullptr);
    LoadCatalog(kCatalog);
    ASSERT_NE(shop.GetBundleItems(), nullptr);
    EXPECT_EQ(shop.GetBundleItems()->size(), 3u);
    EXPECT_EQ(shop.GetBundleItem("DailyDeal1")->ItemId, "DailyDeal1");
    // The kart is in the catalogue but has no Bundle, so the bundle lookup misses it and logs the
    // id.
    EXPECT_EQ(shop.GetBundleItem("SportKart1"), nullptr);
    EXPECT_TRUE(logs->Contains("SHOP-> GetBundleItem: SportKart1"));
    // A later catalogue does not rebuild the list while it holds items.
    LoadCatalog(json::array({kCatalog[0]}));
    EXPECT_EQ(shop.GetBundleItems()->size(), 3u);
    EXPECT_EQ(shop.GetCatalogItems()->size(), 1u);
}

}  // namespace
}  // namespace MarvaneTest
