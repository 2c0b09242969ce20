#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/KartPartsItemContext.h"
#include "menus/ShopCategoryContext.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopItemsCell.h"
#include "menus/ShopViews.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Input.h"
#include "progression/CalendarEventsManager.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/ProgressionViews.h"
#include "progression/ResourcePanelManager.h"
#include "standin/StandinDatabase.h"
#include "backend/TitleDataApi.h"
#include "support/CalendarDates.h"
#include "support/StandinClientFixture.h"
#include "MenuStandinWorld.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using Marvane::Contexts::DailyBonusItemContext;
using Marvane::Contexts::KartPartsItemContext;
using Marvane::Contexts::ShopCategoryContext;
using Marvane::Contexts::ShopItemContext;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Dialogs::ShopDialogContext;
using Marvane::Enumerators::GameResourceId;
using Marvane::Enumerators::ShopCategory;
using nlohmann::json;

// 2026-03-10 12:00 UTC.
constexpr std::int64_t kDay = 1773144000;

// A signed-in client with the shop screen and its popups, against a stand-in over a copy of the
// authored content whose day is fixed and whose part draws are seeded.
class ShopScreenStandinTest : public StandinClientFixture {
protected:
    static constexpr const char* SceneName = "ShopStandinScene";

    void SetUp() override {
        StandinClientFixture::SetUp();
        fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
        // The edits below go to a copy in the test's own folder, so the authored content stays as
        // it is.
        fs::create_directories(folder / "content");
        for (const char* part : {"titledata", "backend", "staticdata"})
            fs::copy(authored / part, folder / "content" / part, fs::copy_options::recursive);
        fs::copy_file(authored / "profanity.txt", folder / "content" / "profanity.txt");
        // One bonus item only, so the test knows what the day's bonus grants.
        json deals = json::parse(std::ifstream(folder / "content" / "backend" / "dailydeals.json"));
        deals["BonusItems"] = {"DailyBonusSC"};
        deals["Fixed"] = {"DailyBonus", "DailyDeal1"};
        // No rotating deals: the day's list is exactly the two fixed ones, whatever the draw would
        // have picked.
        deals["RotatingPerDay"] = 0;
        std::ofstream(folder / "content" / "backend" / "dailydeals.json") << deals.dump();
        // Running by the stand-in's real clock and by the engine's test clock alike.
        std::int64_t real = NowUnix();
        std::int64_t engineNow =
            std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow().time_since_epoch()).count();
        // The window spans both clocks with an hour to spare on each side. With real = 10000 and
        // engineNow = 4000 it would run from 400 to 13600, which holds both. The multiplier has a
        // fraction on purpose: 2.5 counts as 2, so 5 parts become 10, where multiplying by 2.5
        // itself would give 12.5.
        calendarText = json::array({{{"$type", "Marvane.DTO.CrazyDealsEvent"},
                                     {"multiplier", 2.5},
                                     {"Dates", {{{"startDate", CalendarDate(std::min(real, engineNow) - 3600)},
                                                 {"endDate", CalendarDate(std::max(real, engineNow) + 3600)}}}}}})
                           .dump();
        std::ofstream(folder / "content" / "titledata" / "CalendarEvents_PROD1.json") << calendarText;
        ASSERT_NO_FATAL_FAILURE(StartAt(kDay));

        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Engine::UI::Input::ResetForTests();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ProgressionViews::RegisterAll();
        Marvane::Contexts::ShopViews::RegisterAll();
        MenuStandinWorld world = MenuStandinWorld::Build(*engine, SceneName, shop, authentication, [this](auto& registry) {
            // The registry owns the manager; this pointer is good until TearDown disposes of the
            // registry.
            calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
        });
        data = world.data;
        localization = world.localization;
        dialogs = world.dialogs;
        popups = world.popups;
        Frame();
        // Comes after the world, since it uses the data manager and the calendar that were set up
        // there.
        ASSERT_NO_FATAL_FAILURE(SignIn());
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        StandinClientFixture::TearDown();
    }

    void StartAt(std::int64_t day) {
        // The seed makes the part draws repeatable, and the given time decides which day's deals
        // are on offer.
        StartStandin({"--draw-seed", "1", "--test-now", std::to_string(day)}, folder / "content");
    }
    void WaitForReplies() { StandinClientFixture::WaitForReplies(20); }

    void SignIn() {
        playerId = SignInNewAccount("shop-" + std::to_string(::getpid()));
        ASSERT_FALSE(playerId.empty());
        data->CurrentUser()->backendPlayerId = playerId;
        {
            Standin::StandinDatabase database;
            std::string error;
            ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
            ASSERT_TRUE(database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'HC', 300), "
                                         "(?1, 'SC', 3000)",
                                         {playerId}, error))
                << error;
        }
        // The client learns of the wallet rows through this refresh; they were written past it.
        Refresh();
        shop.GetCatalogItemsFromBackend({});
        WaitForReplies();
        Marvane::TitleDataMap titleData{{"CalendarEvents_PROD1", calendarText}};
        calendar->OnGetTitleData(&titleData);
    }
    void Refresh() {
        // Set by the success callback, so a failed or late refresh stops the test here and not at
        // a balance further on.
        bool refreshed = false;
        data->UpdateUserData([&](const auto&) { refreshed = true; }, nullptr);
        WaitForReplies();
        ASSERT_TRUE(refreshed);
    }
    int Balance(GameResourceId currency) { return data->CurrentUser()->GameResourceContainer().GetCount(currency); }
    // The stand-in's own wallet.
    std::int64_t StoredBalance(const std::string& currency) {
        Standin::StandinDatabase database;
        std::string error;
        EXPECT_TRUE(database.Open(DatabaseFile(), error)) << error;
        auto rows = database.Query("SELECT amount FROM wallet WHERE player_id = ?1 AND currency = ?2",
                                   {playerId, currency}, error);
        // A wallet without a row for the currency counts as 0.
        return rows && !rows->empty() ? std::get<std::int64_t>((*rows)[0][0]) : 0;
    }

    ShopDialogContext* OpenShop() {
        auto* screen = dynamic_cast<ShopDialogContext*>(dialogs->Open(DialogTypeId::ShopDialog));
        if (screen == nullptr) return nullptr;
        // The store comes through the hosted backend's client, the deals through the functions'.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waiting for one of the two sources is not enough, as they answer independently. After
        // ten seconds the screen is returned as it is, and the test's own checks show what is
        // missing.
        while ((!screen->StoreItemsInited() || !screen->DailyDealsInited()) && std::chrono::steady_clock::now() < deadline)
            WaitForReplies();
        // One more round for requests that were set off by the last of those replies.
        WaitForReplies();
        // A first build keeps the loader up for a second.
        Frames(30, 0.05f);
        return screen;
    }
    template <typename T = ShopItemContext>
    static T* Tile(ShopCategoryContext* section, const std::string& id) {
        // A missing section or grid gives null, as does an unknown id or a tile of another type,
        // so a test needs one check for all of them.
        if (section == nullptr || section->Grid() == nullptr) return nullptr;
        for (const auto& form : section->Grid()->Placed()) {
            ShopItemContext* tile = form ? form->GetShopItemContext() : nullptr;
            // Compares the id of the store entry, not of the item behind it: the bonus tile is
            // found as "DailyBonus" although it grants "DailyBonusSC".
            if (tile && tile->ShopItemData().StoreItem.ItemId == id) return dynamic_cast<T*>(tile);
        }
        return nullptr;
    }
    // Presses the tile, confirms the popup and waits for the purchase and its refresh.
    void Buy(ShopItemContext* tile) {
        // Pressing the tile buys nothing yet; it brings up the popup, and confirming that sends
        // the purchase.
        tile->TryBuyItem();
        Frame();
        auto* popup = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(popups->GetLast());
        // Leaves this method alone, which is why the tests call it inside ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(popup, nullptr);
        popup->OnConfirmClick();
        WaitForReplies();
        // The second wait is for the refresh, which is sent after the purchase has been answered.
        WaitForReplies();
    }
    // A purchase sent straight through the shop service: whether it succeeded.
    bool BuyDirectly(const std::string& storeItemId) {
        const GameBackend::StoreItem* item = shop.GetStoreItem(storeItemId);
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return false;
        bool bought = false;
        // Goes past the tile and its purchased state, so a repeat really is attempted. There is no
        // failure callback: a refusal shows by the flag staying false.
        shop.MakePurchase(*item, [&](auto&) { bought = true; }, nullptr);
        WaitForReplies();
        return bought;
    }

    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    Marvane::LocalizationManager* localization = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
    std::string playerId;
    std::string calendarText;
};

TEST_F(ShopScreenStandinTest, TheShopSellsTheRealStoreEachDealOnceADayAndTheMultipliedParts) {
    ShopDialogContext* screen = OpenShop();
    ASSERT_NE(screen, nullptr);
    // A loader still showing would mean that the first build had not finished.
    ASSERT_FALSE(screen->IsLoaderShown());
    for (ShopCategory category : {ShopCategory::Keys, ShopCategory::Coins, ShopCategory::KartParts,
                                  ShopCategory::DailyDeals})
        EXPECT_NE(screen->Section(category), nullptr) << static_cast<int>(category);
    EXPECT_EQ(screen->LootBoxSections().size(), 2u);

    // A coin pack: HC debited and SC credited once, on the phone and in the stand-in.
    ShopItemContext* pack = Tile(screen->Section(ShopCategory::Coins), "SoftBundle1");
    ASSERT_NE(pack, nullptr);
    ASSERT_NO_FATAL_FAILURE(Buy(pack));
    // The pack costs 50 HC and gives 1000 SC: 300 becomes 250 and 3000 becomes 4000. A credit
    // applied twice would show as 5000.
    EXPECT_EQ(Balance(GameResourceId::HardCurrency), 250);
    EXPECT_EQ(Balance(GameResourceId::SoftCurrency), 4000);
    EXPECT_EQ(StoredBalance("HC"), 250);
    EXPECT_EQ(StoredBalance("SC"), 4000);

    // The daily bonus at price 0, once.
    auto* bonus = Tile<DailyBonusItemContext>(screen->Section(ShopCategory::DailyDeals), "DailyBonus");
    ASSERT_NE(bonus, nullptr);
    // With a single bonus item in the edited deals, the draw can come out one way.
    EXPECT_EQ(bonus->ActualItemId(), "DailyBonusSC");
    EXPECT_EQ(bonus->PriceLabel(), localization->GetTranslation("shop_price_free"));
    ASSERT_NO_FATAL_FAILURE(Buy(bonus));
    EXPECT_TRUE(bonus->IsPurchased());
    // The bonus is worth 250 coins, so 4000 becomes 4250.
    EXPECT_EQ(Balance(GameResourceId::SoftCurrency), 4250);
    EXPECT_EQ(StoredBalance("SC"), 4250);
    ASSERT_NE(shop.DailyDeals(), nullptr);
    EXPECT_EQ(shop.DailyDeals()->ClaimedItems.count("DailyBonus"), 1u);
    // The price is 0, so lack of money cannot be the reason for the refusal; the claim already
    // made is. The balance must stay at 4250 and not reach 4500.
    EXPECT_FALSE(BuyDirectly("DailyBonus"));
    EXPECT_EQ(StoredBalance("SC"), 4250);

    // The kart-parts deal shows and grants the crazy-deals count: 5 parts times 2.
    auto* deal = Tile<KartPartsItemContext>(screen->Section(ShopCategory::DailyDeals), "DailyDeal1");
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->ContentLabel(), "10");
    std::string part = shop.DailyDeals()->ActualItems.at("DailyDeal1");
    std::vector<Marvane::RewardItemContent> granted;
    // Subscribed before buying, because the event is raised while Buy waits. The granted content
    // is copied out to be looked at afterwards.
    deal->OnMadePurchaseSuccess.Subscribe(
        [&](const std::string&, const std::vector<Marvane::RewardItemContent>& content) { granted = content; });
    ASSERT_NO_FATAL_FAILURE(Buy(deal));
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0].type, Marvane::Enumerators::StoreItemContentType::KartParts);
    // The same 10 as on the label, so what the tile promises is what the purchase reports.
    EXPECT_EQ(granted[0].quantity, 10);
    // The deal costs 1000 SC: 4250 becomes 3250.
    EXPECT_EQ(StoredBalance("SC"), 3250);
    EXPECT_FALSE(BuyDirectly("DailyDeal1"));
    EXPECT_EQ(StoredBalance("SC"), 3250);

    // The next day brings a new bonus to claim.
    ASSERT_NO_FATAL_FAILURE(StartAt(kDay + 24 * 60 * 60));
    // The client still holds the previous day's deals with their claims until it asks again.
    shop.GetPersonalDailyDeals();
    WaitForReplies();
    ASSERT_NE(shop.DailyDeals(), nullptr);
    EXPECT_TRUE(shop.DailyDeals()->ClaimedItems.empty());
    EXPECT_TRUE(BuyDirectly("DailyBonus"));
    // The second bonus adds another 250 to 3250.
    EXPECT_EQ(StoredBalance("SC"), 3500);
}

TEST_F(ShopScreenStandinTest, ALootBoxTilesOpeningRevealsWhatTheStandinGranted) {
    ShopDialogContext* screen = OpenShop();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->LootBoxSections().empty());
    ShopItemContext* box = Tile(screen->LootBoxSections()[0], "LootboxMedium");
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(Buy(box));
    // The opening is a dialog of its own, so it is looked up in the dialog manager and not among
    // the popups.
    auto* opening = dynamic_cast<Marvane::Contexts::LootboxOpeningContext*>(dialogs->GetLast());
    ASSERT_NE(opening, nullptr);
    // The purchase has been answered by now, so the opening must already have its content.
    EXPECT_FALSE(opening->WaitsForContent());
    // 300 coins and the parts of the drawn karts, as the stand-in listed them.
    ASSERT_GE(opening->GridItems().size(), 2u);
    // The box costs 80 HC, which leaves 220 of 300; its 300 coins raise the stored 3000 SC to
    // 3300.
    EXPECT_EQ(Balance(GameResourceId::HardCurrency), 220);
    EXPECT_EQ(StoredBalance("HC"), 220);
    EXPECT_EQ(StoredBalance("SC"), 3300);
}

}  // namespace
}  // namespace MarvaneTest
