#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

#include "app/ServiceLocator.h"
#include "backend/BackendSession.h"
#include "backend/CatalogDriverDataManager.h"
#include "backend/CatalogKartsDataManager.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

namespace E = Marvane::Enumerators;

// A client signed in to a stand-in by custom id, with the store service and the catalogue
// services in a registry, the HTTP client polled by the frame loop.
class ShopStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());

        std::string error;
        // Asserted first because the catalogue services below work on this data; the loader's
        // message is shown if the folder cannot be read.
        ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                     staticData, error))
            << error;
        karts.UseStaticData(&staticData);
        drivers.UseStaticData(&staticData);
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        registry->Add<Core::Managers::CatalogDriverDataManager>(&drivers);
        // Runs once all services are registered, so that a service can find the others while it
        // starts. The kart service is not among them and is connected by hand below.
        registry->InitServices();
        // The kart catalogue service also listens to title data, which this test leaves out.
        shop.OnGetCatalogItems.Subscribe([this](const auto& items) { karts.OnGetCatalogItems(items); });
    }

    // Goes straight to the client and not through the authentication manager. Gives nothing back
    // on failure, after recording a test failure.
    std::optional<GameBackend::LoginResult> SignIn(const std::string& customId) {
        std::optional<GameBackend::LoginResult> result;
        GameBackend::LoginWithCustomIDRequest request;
        request.CustomId = customId;
        request.CreateAccount = true;
        GameBackend::GameBackendClient::LoginWithCustomID(
            request, [&](const GameBackend::LoginResult& r) { result = r; },
            [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
        WaitForReplies();
        return result;
    }

    // Declared before the services that keep its address. Members are destroyed in reverse order,
    // so it outlives them.
    Model::StaticDatas::StaticData staticData;
    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Core::Managers::CatalogKartsDataManager karts;
    Core::Managers::CatalogDriverDataManager drivers;
};

TEST_F(ShopStandinTest, ASignedInTestAccountLoadsTheCatalogueTheStoreAndItsEmptyInventory) {
    std::string customId = "shop-test-" + std::to_string(::getpid());
    auto first = SignIn(customId);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->NewlyCreated);
    EXPECT_TRUE(Marvane::BackendSession::IsSignedIn());
    EXPECT_EQ(Marvane::BackendSession::PlayerId(), first->PlayerId);
    EXPECT_TRUE(Marvane::BackendSession::EntityTokenExpiration().has_value());

    // Raised by hand, since SignIn bypasses the manager that owns this event. The test never asks
    // for the catalogue itself, yet expects it to be loaded below.
    authentication.OnPlayerDataUpdatedAfterLogin.Raise(*first);
    shop.GetStoreItems();
    shop.GetUserInventory();
    WaitForReplies();

    ASSERT_NE(shop.GetCatalogItems(), nullptr);
    EXPECT_GT(shop.GetCatalogItems()->size(), 100u);
    ASSERT_NE(shop.StoreItems(), nullptr);
    EXPECT_FALSE(shop.StoreItems()->empty());
    EXPECT_EQ(shop.StoreVersion(), 1u);
    // A null inventory means not loaded, an empty one means loaded with nothing in it. A new
    // account must give the second.
    ASSERT_NE(shop.UserInventory(), nullptr);
    EXPECT_TRUE(shop.UserInventory()->empty());
    EXPECT_FALSE(shop.TriedToLoadDailyDeals());

    // The catalogue reached the static records without a complaint.
    EXPECT_TRUE(logs->Lines(Engine::LogType::Error).empty()) << logs->Lines(Engine::LogType::Error).front();
    EXPECT_EQ(staticData.KartsData().Get(E::KartId::SportKart1)->name, "kart_name_sportkart1");
    const auto* pack = shop.GetBundleItem("SoftBundle1");
    ASSERT_NE(pack, nullptr);
    auto price = shop.GetPrice(*shop.GetStoreItem("SoftBundle1"));
    ASSERT_TRUE(price.has_value());
    // The price text is the amount followed by the currency code.
    EXPECT_EQ(price->LocalizedPrice, "50 HC");

    // The same id a second time must find the account and not create another.
    auto again = SignIn(customId);
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->NewlyCreated);
    EXPECT_EQ(again->PlayerId, first->PlayerId);
}

TEST_F(ShopStandinTest, AFailedLoadMarksTheDailyDealsTriedAndKeepsWhatWasLoaded) {
    ASSERT_TRUE(SignIn("shop-fail-" + std::to_string(::getpid())).has_value());
    shop.GetStoreItems();
    WaitForReplies();
    ASSERT_NE(shop.StoreItems(), nullptr);
    // Kept as a number to compare with after the refused load.
    std::size_t loaded = shop.StoreItems()->size();

    bool loadedDeals = false;
    shop.GetPersonalDailyDeals([&] { loadedDeals = true; }, nullptr);
    WaitForReplies();
    EXPECT_TRUE(loadedDeals);
    ASSERT_NE(shop.DailyDeals(), nullptr);
    // A copy, so the later comparison is by content and does not follow whatever the shop does
    // with its own list.
    auto deals = *shop.DailyDeals();

    // A refused load still counts as tried and keeps the deals loaded before.
    shop.Reset();
    std::string player = Marvane::BackendSession::PlayerId();
    Marvane::BackendSession::SignIn(player, "forged-token");
    bool failed = false;
    // Only the failure callback is given; the success one is null because this load must not
    // succeed.
    shop.GetPersonalDailyDeals(nullptr, [&] { failed = true; });
    shop.GetStoreItems();
    shop.GetUserInventory();
    WaitForReplies();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(shop.TriedToLoadDailyDeals());
    ASSERT_NE(shop.DailyDeals(), nullptr);
    EXPECT_TRUE(*shop.DailyDeals() == deals);
    EXPECT_TRUE(logs->Contains("NotAuthenticated"));
    ASSERT_NE(shop.StoreItems(), nullptr);
    EXPECT_EQ(shop.StoreItems()->size(), loaded);
    // This test never loaded the inventory before the refusal, so there is nothing to keep and it
    // stays null.
    EXPECT_EQ(shop.UserInventory(), nullptr);
}

TEST_F(ShopStandinTest, WithoutASessionTheClientSendsNothingAndTheStandinRefusesAMissingToken) {
    bool refused = false;
    GameBackend::GameBackendClient::GetCatalogItems({"PROD1"}, nullptr, [&](const Marvane::BackendError&) { refused = true; });
    WaitForReplies();
    EXPECT_TRUE(refused);
    // A raw POST goes around the client's own check, which would stop the request before it was
    // sent.
    auto reply = nlohmann::json::parse(standin->Post("Client/GetCatalogItems", R"({"CatalogVersion": "PROD1"})").body);
    EXPECT_EQ(reply.value("code", 0), 401);
}

}  // namespace
}  // namespace MarvaneTest
