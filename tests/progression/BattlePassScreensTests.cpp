/*
 * Drives the battle pass through its reward rows, screen, lobby banner, star-pass offer,
 * announcement and shop tile, with a scripted backend in place of a real one. The fixture feeds
 * the shop a catalogue and a store, and the calendar its title data, before a test body runs. A
 * test then stores a player record, opens a view, presses its buttons and answers the request that
 * this sent. Purchases and claims finish in two steps, the reply to the request and then the
 * player refresh, and many checks sit between the two. Popups live on the notification stack and
 * full screens on the dialog stack, so both are looked at separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProjectPaths.h"
#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopItemData.h"
#include "menus/ShopViews.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassDialogContext.h"
#include "progression/BattlePassOffer.h"
#include "progression/BattlePassViews.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventCountdown.h"
#include "progression/CalendarEventsManager.h"
#include "progression/EventRewards.h"
#include "progression/LootboxOpeningContext.h"
#include "support/KnownText.h"

namespace RewardScreensTest {
namespace {

namespace fs = std::filesystem;
using Marvane::BattlePassDialogContext;
using Marvane::BattlePassReward;
using Marvane::CalendarEventRewardOverrides;
using Marvane::Enumerators::GameResourceId;
using nlohmann::json;

// Parsing runs with exceptions off, so malformed text gives a discarded value here instead of a
// throw.
json ReadContent(const fs::path& relative) {
    std::ifstream in(fs::path(MARVANE_SOURCE_DIR) / "content" / relative);
    return json::parse(in, nullptr, false);
}

json StarPassStore() {
    // The doubled braces matter: a list of string-led pairs becomes an object, and a further pair
    // of braces round it makes a one-element array, so "Store" is an array holding one item. The
    // price of 500 HC is what the offer, the tile and the 499 + 1 purchase case rely on.
    return {{"Store",
             {{{"ItemId", "mv_star_pass"},
               {"VirtualCurrencyPrices", {{"HC", 500}}},
               {"CustomData", {{"shopCategory", 4}, {"shopItemForm", 2}, {"shopSpriteId", 18}}}}}},
            {"MarketingData", {{"DisplayName", "store"}, {"Metadata", {{"version", 1}}}}}};
}

// The battle pass over the authored catalogue and calendar, on 10 March 2026: season 2 of the
// battle pass runs (levels at 10, 25, 45, 70 and 100 stars, claimable 3 days after 30 March).
class BattlePassScreensTest : public RewardScreensFixture {
protected:
    // The registry owns both services; the members keep plain pointers to them for the length of a
    // test.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    }
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        // The clock is set before the calendar data arrives, so everything the calendar works out
        // sees 10 March.
        SetUtc(2026, 3, 10, 12, 0, 0);
        catalog = ReadContent(fs::path("backend") / "catalogs" / "PROD1.json")["Catalog"];
        // Indexing by a key that the file lacks inserts null, and this stops the set-up in that
        // case.
        ASSERT_TRUE(catalog.is_array());
        // Each request has to be sent before its Reply, which answers by function name. The
        // catalogue goes in ahead of the store.
        shop->GetCatalogItemsFromBackend({});
        Reply("GetCatalogItems", {{"Catalog", catalog}});
        shop->GetStoreItems();
        Reply("GetStoreItems", StarPassStore());
        std::ifstream in(fs::path(MARVANE_SOURCE_DIR) / "content" / "titledata" / "CalendarEvents_PROD1.json");
        // Title data maps names to plain strings, so the file is handed over as raw text and the
        // calendar parses it itself.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", text}};
        calendar->OnGetTitleData(&map);
        // Tests dereference Pass() without checking it, so the set-up fails here if the calendar
        // yields no battle pass.
        ASSERT_NE(Pass(), nullptr);
    }
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    Marvane::DTO::BattlePassEvent* Pass() {
        return calendar->GetAs<Marvane::DTO::BattlePassEvent>(Marvane::Enumerators::CalendarEventType::BattlePass);
    }
    // The stored "battlePass" record of season 2, as a refresh brings it.
    void SetPass(int stars, std::vector<std::string> claimed = {}, bool starPass = false) {
        // ClaimedItems starts as an empty object, so a record without claims still holds {} and
        // not null. Claims are keyed by reward id, and a repeated id collapses into one entry.
        json record = {{"Count", stars},
                       {"ClaimedItems", json::object()},
                       {"Expires", "2026-04-02T00:00:00.000Z"},
                       {"SeasonNumber", 2},
                       {"starPassPurchased", starPass}};
        for (const auto& id : claimed) record["ClaimedItems"][id] = true;
        // The container takes the record as serialized text inside a list. The version is raised
        // before use, so the first call passes 1 and each later call a higher number than the one
        // before.
        User().BattlePassProgressContainer().Update({{"battlePass", {record.dump()}}}, ++version);
    }
    // The payload is empty: the reply only completes the refresh. Whatever a test sees change
    // afterwards comes from state the client already held.
    void ReplyRefresh() {
        Reply("GetPlayerCombinedInfo", {{"PlayerId", "P1"}, {"InfoResultPayload", json::object()}});
    }
    // Gives null if the dialog that opened has another type. One frame passes before the caller
    // gets the screen.
    BattlePassDialogContext* OpenPass() {
        auto* screen = dynamic_cast<BattlePassDialogContext*>(dialogs->Open(DialogTypeId::BattlePassDialog));
        Frame();
        return screen;
    }
    // Level and track together pick one cell; null means there is none. Callers use the result
    // directly, so they must ask only for levels the pass has.
    BattlePassReward* Cell(BattlePassDialogContext* screen, int level, bool free) {
        for (BattlePassReward* cell : screen->Rewards())
            if (cell->Data.level == level && cell->IsFree == free) return cell;
        return nullptr;
    }
    // Looks only at the top of the notification stack, and gives null when that is empty or holds
    // another kind of popup.
    Marvane::Dialogs::ErrorDialogContext* Error() {
        return dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
    }
    std::string Text(const std::string& key) { return MarvaneTest::KnownText(*localization, key); }
    // Loops until the stack is empty, so popups that lie under the top one, such as an offer under
    // its error, go too.
    void CloseAllPopups() {
        while (notifications->GetLast() != nullptr) notifications->CloseLast();
        Frame();
    }

    // Kept as a member so that a test can edit an item and serve the catalogue again.
    json catalog;
    std::uint32_t version = 0;
    Core::Managers::ShopManager* shop = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
};

// Rows are indexed by level minus 1, so [2] is level 3. Free and paid ids are resolved separately:
// in season 2 the paid id of that row is replaced while the free one keeps its plain name.
TEST_F(BattlePassScreensTest, RowsTakeTheSeasonsOverrideWhenTheCatalogueHasOne) {
    const auto* items = shop->GetCatalogItems();
    auto season2 = CalendarEventRewardOverrides::GetOverridenRewards(*Pass(), items, 2);
    auto season3 = CalendarEventRewardOverrides::GetOverridenRewards(*Pass(), items, 3);
    ASSERT_EQ(season2.size(), 5u);
    EXPECT_EQ(season2[2].level, 3);
    EXPECT_EQ(season2[2].points, 45);
    EXPECT_EQ(season2[2].freeRewardId, "BattlePass_3_Free");
    EXPECT_EQ(season2[2].paidRewardId, "BattlePass_3_Paid_Override_2");
    EXPECT_EQ(season3[2].paidRewardId, "BattlePass_3_Paid");
    // Only the override the catalogue holds is taken: level 4 of season 3 with a paid override only.
    std::vector<GameBackend::CatalogItem> own(1);
    own[0].ItemId = "BattlePass_4_Paid_Override_3";
    // This catalogue holds one item, yet the row still names BattlePass_4_Free. The plain id is
    // the fallback and is not itself looked up.
    auto row = CalendarEventRewardOverrides::GetOverridenRewards(*Pass(), &own, 3)[3];
    EXPECT_EQ(row.freeRewardId, "BattlePass_4_Free");
    EXPECT_EQ(row.paidRewardId, "BattlePass_4_Paid_Override_3");
    EXPECT_EQ(CalendarEventRewardOverrides::GetSeasonEventRewardId(Marvane::Enumerators::CalendarEventType::Easter, 3),
              "Easter_3");
}

TEST_F(BattlePassScreensTest, TheScreenHasAPaidThenAFreeCellPerLevelAndADotPerLevel) {
    SetPass(30);
    auto* screen = OpenPass();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Rewards().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Cells come in pairs: i = 4 and i = 5 both give level 3, the even index being the paid
        // cell and the odd one the free cell.
        EXPECT_EQ(screen->Rewards()[i]->Data.level, i / 2 + 1);
        EXPECT_EQ(screen->Rewards()[i]->IsFree, i % 2 == 1);
    }
    EXPECT_EQ(Cell(screen, 3, false)->RewardId, "BattlePass_3_Paid_Override_2");
    ASSERT_EQ(screen->ProgressDots().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(screen->ProgressDots()[i]->Level, i + 1);
    // 30 stars lie between the thresholds 25 and 45, so level 2 is reached. Progress counts from
    // the last threshold: 30 - 25 = 5 out of 45 - 25 = 20.
    EXPECT_EQ(screen->LevelText(), "2");
    EXPECT_EQ(screen->LevelProgressText(), "5 / 20");
    EXPECT_EQ(screen->TitleText(), Text("popup_battle_pass_countdown") + " 2");
    // The cell's look comes from its bundle: a currency title, the loot box's name.
    EXPECT_EQ(Cell(screen, 1, true)->RewardData().title, "250");
    EXPECT_EQ(Cell(screen, 2, true)->RewardData().title, Text("shop_item_lootboxsmall"));
    EXPECT_EQ(Cell(screen, 2, true)->RewardData().type, Marvane::Enumerators::StoreItemContentType::LootboxSmall);
}

// A free cell needs its level reached, with level 1 open from the start. A paid cell needs the
// star pass and the level truly reached. A claimed id closes its own cell and leaves the other
// cell of that level alone.
TEST_F(BattlePassScreensTest, FreeCellsOpenAtTheLevelAndPaidCellsOnlyWithTheStarPass) {
    struct Case {
        int stars;
        bool starPass;
        std::vector<std::string> claimed;
        // Claimable (free, paid) per level 1..5.
        std::vector<std::pair<bool, bool>> open;
        std::string level;
    };
    // In the third case 30 stars with the star pass would open four cells. The claims take the
    // free one of level 1 and the paid one of level 2, which leaves {false, true} and {true,
    // false}.
    const Case cases[] = {
        {30, false, {}, {{true, false}, {true, false}, {false, false}, {false, false}, {false, false}}, "2"},
        {30, true, {}, {{true, true}, {true, true}, {false, false}, {false, false}, {false, false}}, "2"},
        {30, true, {"BattlePass_1_Free", "BattlePass_2_Paid"},
         {{false, true}, {true, false}, {false, false}, {false, false}, {false, false}}, "2"},
        // Level 0 shows level 1: its free reward opens, the owner's paid one waits for level 1.
        {5, true, {}, {{true, false}, {false, false}, {false, false}, {false, false}, {false, false}}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars" + (c.starPass ? ", star pass" : ""));
        // The record is stored before the screen opens, and the screen is closed at the end of the
        // pass, so each case gets a screen built from its own data.
        SetPass(c.stars, c.claimed, c.starPass);
        auto* screen = OpenPass();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->LevelText(), c.level);
        for (int level = 1; level <= 5; ++level) {
            EXPECT_EQ(Cell(screen, level, true)->CanBeClaimed(), c.open[level - 1].first) << "free " << level;
            EXPECT_EQ(Cell(screen, level, false)->CanBeClaimed(), c.open[level - 1].second) << "paid " << level;
        }
        // Claims are stored by reward id, so the matching cell is found by RewardId and not by
        // level.
        for (const auto& id : c.claimed) {
            for (BattlePassReward* cell : screen->Rewards())
                if (cell->RewardId == id) EXPECT_TRUE(cell->IsClaimed) << id;
        }
        screen->BackButtonHandler();
        Frame();
    }
}

TEST_F(BattlePassScreensTest, TheTrackStartsAtItsLeftEndBelowTheFirstLevel) {
    const float column = Marvane::Contexts::BattlePassViews::CellWidth;
    const float step = column + Marvane::Contexts::BattlePassViews::ColumnSpacing;
    // Five columns have four gaps between them, so the width equals four steps plus one column.
    const float width = 5 * column + 4 * Marvane::Contexts::BattlePassViews::ColumnSpacing;
    struct Case {
        int stars;
        // The expected share of the whole track width, from 0 to 1. At 30 stars the bar passes the
        // second dot, at column / 2 + step, by 5/20, a quarter of a step. At 100 stars it is full,
        // though the last dot stands half a column before the end.
        float fill;
    };
    // Dot k stands at (k - 1) * step + column / 2; level 0 runs from x = 0 to the first dot.
    for (const Case& c : {Case{5, (column / 2) * 5 / 10 / width},
                          Case{30, ((column / 2 + step) + step * 5 / 20) / width},
                          Case{100, 1.0f}}) {
        SCOPED_TRACE(c.stars);
        SetPass(c.stars);
        auto* screen = OpenPass();
        Frame();
        ASSERT_NE(screen->_rewardsProgress, nullptr);
        EXPECT_NEAR(screen->_rewardsProgress->fillAmount(), c.fill, 1e-4);
        screen->BackButtonHandler();
        Frame();
    }
}

TEST_F(BattlePassScreensTest, AClaimSendsOnlyTheLevelAndTheRowAndAFailureLeavesTheCellClaimable) {
    SetPass(30);
    auto* screen = OpenPass();
    BattlePassReward* free2 = Cell(screen, 2, true);
    ASSERT_TRUE(free2->CanBeClaimed());
    free2->claimButton->Press();
    // Pending gives the index of the unanswered request in http->sent, or the size of that list
    // when there is none. Hence the bounds check before the index is used.
    std::size_t sent = Pending("ClaimBattlePassReward");
    ASSERT_LT(sent, http->sent.size());
    // Comparing parsed JSON ignores the order of keys but fails on an extra field, so the request
    // is held to exactly these three.
    EXPECT_EQ(json::parse(http->sent[sent].request.body),
              (json{{"CatalogVersion", "PROD1"}, {"Level", 2}, {"BattlePassPaid", false}}));
    // Until the reply comes, the pressed cell shows its loader and the whole screen stops taking
    // input, so no second claim can be started from it.
    EXPECT_TRUE(free2->loader->activeSelf());
    EXPECT_FALSE(screen->_canvasGroup->interactable);

    // The failed reply must undo both: the loader goes, input returns and the cell stays
    // claimable.
    Reply("ClaimBattlePassReward",
          {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", 1100}, {"ErrorMessage", "LevelNotReached"}}, 400);
    EXPECT_TRUE(free2->CanBeClaimed());
    EXPECT_FALSE(free2->IsClaimed);
    EXPECT_FALSE(free2->loader->activeSelf());
    EXPECT_TRUE(screen->_canvasGroup->interactable);
    ASSERT_NE(Error(), nullptr);
    // The player sees the general claim text, not the backend's own "LevelNotReached".
    EXPECT_EQ(Error()->State()->Message, Text("popup_general_claim_error"));

    // A granted small box: its 100 SC credited at once, the cell claimed after the refresh.
    std::vector<Marvane::CalendarEventRewardData> raised;
    calendar->OnRewardClaimed.Subscribe(
        [&](const std::vector<Marvane::RewardItemContent>&, const Marvane::CalendarEventRewardData& d) { raised.push_back(d); });
    // The balance is read first so that the check is on the gain and not on what the player
    // started with.
    int coins = User().GameResourceContainer().GetCount(GameResourceId::SoftCurrency);
    // Pressing the same cell again also proves that the failure left it usable without reopening
    // the screen.
    free2->claimButton->Press();
    Reply("ClaimBattlePassReward",
          {{"Items", {{{"ItemId", "LootboxSmall"}, {"ItemInstanceId", "i1"}, {"ItemClass", "Lootbox"}}}}});
    EXPECT_EQ(User().GameResourceContainer().GetCount(GameResourceId::SoftCurrency), coins + 100);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].ItemId, "BattlePass_2_Free");
    EXPECT_TRUE(raised[0].Free);
    EXPECT_FALSE(free2->IsClaimed) << "claimed once the player data arrived";
    // The claim reply already credited the coins and raised the event; the cell's own state waits
    // for this second answer.
    ReplyRefresh();
    EXPECT_TRUE(free2->IsClaimed);
    EXPECT_FALSE(free2->CanBeClaimed());
}

TEST_F(BattlePassScreensTest, TappingALockedPaidCellShowsTheItemOfItsBundle) {
    SetPass(30);
    auto* screen = OpenPass();
    // At 30 stars level 2 is reached, so this paid cell is locked only by the missing star pass.
    BattlePassReward* paid2 = Cell(screen, 2, false);
    ASSERT_FALSE(paid2->CanBeClaimed());
    // A cell has two buttons: claimButton sends the claim, while cellButton on a locked cell only
    // describes the reward.
    paid2->cellButton->Press();
    auto* info = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Pending("ClaimBattlePassReward"), http->sent.size()) << "nothing claimed";
    // A currency reward opens nothing.
    notifications->CloseLast();
    Frame();
    Cell(screen, 3, false)->cellButton->Press();
    EXPECT_EQ(dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast()), nullptr);
}

TEST_F(BattlePassScreensTest, AMissingOrBrokenRewardBundleLeavesItsCellEmpty) {
    // A sixth level the catalogue has no reward for, and a broken custom data on level 1.
    for (auto& item : catalog)
        if (item["ItemId"] == "BattlePass_1_Free") item["CustomData"] = "{\"type\": \"nothing\"";
    // The shop still holds the catalogue from the set-up, so the edited one has to be requested
    // and answered again.
    shop->GetCatalogItemsFromBackend({});
    Reply("GetCatalogItems", {{"Catalog", catalog}});
    // This changes the calendar's live event, so it must come before the screen opens. Six
    // thresholds give 6 * 2 = 12 cells.
    Pass()->eventPassLevelPoints.push_back(150);
    SetPass(30);
    auto* screen = OpenPass();
    ASSERT_EQ(screen->Rewards().size(), 12u);
    EXPECT_EQ(Cell(screen, 6, true)->RewardData().title, "");
    // The label depends on the custom data, which lacks its closing brace and cannot be read. The
    // title comes from the bundle and survives.
    EXPECT_EQ(Cell(screen, 1, true)->RewardData().label, "");
    EXPECT_EQ(Cell(screen, 1, true)->RewardData().title, "250") << "the bundle still gives the title";
}

TEST_F(BattlePassScreensTest, TheBannerShowsTheLevelItsStarsAndTheUnclaimedMark) {
    auto* go = Engine::UI::ViewTemplates::Instantiate(Marvane::Contexts::BattlePassViews::Banner,
                                                      MakeObject("Lobby")->transform());
    ASSERT_NE(go, nullptr);
    auto* banner = go->GetComponent<Marvane::BattlePassBanner>();
    // Before the tutorial is done the banner stays hidden and follows nothing.
    EXPECT_FALSE(banner->content->activeSelf());
    SetPass(30);
    EXPECT_FALSE(banner->content->activeSelf());
    EXPECT_EQ(banner->LevelText(), "");
    // Owning this item is what counts as having finished the tutorial.
    GameBackend::ItemInstance done;
    done.ItemId = "LootboxTutorial";
    shop->ApplyUserInventory({done});
    // Switching the object off and on makes the banner start over, this time with the tutorial
    // done.
    go->SetActive(false);
    go->SetActive(true);
    struct Case {
        int stars;
        bool starPass;
        std::vector<std::string> claimed;
        std::string level, progress;
        bool mark;
    };
    // While something can be claimed, this prompt takes the place of the star count.
    const std::string claim = Text("popup_countdown_claim_rewards") + "!";
    // At 30 stars the free track has two open rewards, and the star pass adds two more. With three
    // of those four claimed, BattlePass_2_Paid remains and keeps the mark. Without the star pass
    // the same claims leave nothing.
    const Case cases[] = {
        {5, false, {}, "0", "5 / 10", false},  // level 0 never shows the mark
        {30, false, {}, "2", claim, true},
        {30, false, {"BattlePass_1_Free", "BattlePass_2_Free"}, "2", "5 / 20", false},
        {30, true, {"BattlePass_1_Free", "BattlePass_2_Free", "BattlePass_1_Paid"}, "2", claim, true},
        {30, false, {"BattlePass_1_Free", "BattlePass_2_Free", "BattlePass_1_Paid"}, "2", "5 / 20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, " + std::to_string(c.claimed.size()) + " claimed");
        SetPass(c.stars, c.claimed, c.starPass);
        Frame();
        // Below the first threshold the banner shows level "0", where the screen shows "1" for the
        // same 5 stars.
        EXPECT_EQ(banner->LevelText(), c.level);
        EXPECT_EQ(banner->LevelProgressText(), c.progress);
        EXPECT_EQ(banner->unclaimedRewardsDot->activeSelf(), c.mark);
        EXPECT_TRUE(banner->content->activeSelf());
    }
    // Past the claim days the banner hides and its button does nothing.
    SetUtc(2026, 4, 3, 0, 0, 0);
    SetPass(30);
    // Moving the clock does not by itself hide the banner, so it is told to look again.
    banner->UpdateProgress();
    EXPECT_FALSE(banner->content->activeSelf());
    EXPECT_FALSE(banner->IsInteractable());
}

// The end of the battle pass's last window, as its countdowns report it, hides the banner and
// closes the star-pass offer; another event's end touches neither.
TEST_F(BattlePassScreensTest, TheBattlePassExpiringHidesTheBannerAndClosesTheOffer) {
    // The tutorial item is granted before the banner is made, so the banner needs no switching off
    // and on here.
    GameBackend::ItemInstance done;
    done.ItemId = "LootboxTutorial";
    shop->ApplyUserInventory({done});
    SetPass(30);
    auto* go = Engine::UI::ViewTemplates::Instantiate(Marvane::Contexts::BattlePassViews::Banner,
                                                      MakeObject("Lobby")->transform());
    auto* banner = go->GetComponent<Marvane::BattlePassBanner>();
    Frame();
    ASSERT_TRUE(banner->content->activeSelf());
    auto* offer = notifications->Open(DialogTypeId::BattlePassBuyPopupDialog,
                                      std::make_shared<Marvane::Contexts::BattlePass::BattlePassPopupState>(nullptr));
    ASSERT_NE(offer, nullptr);
    Frame();

    // The date is already past the claim days when the first event is raised. That the banner
    // stays up after it shows that the type in the event matters, not just the clock.
    SetUtc(2026, 4, 3, 0, 0, 0);
    Marvane::CalendarEventCountdown::OnEventExpired().Raise(Marvane::Enumerators::CalendarEventType::Easter);
    Frame();
    EXPECT_TRUE(banner->content->activeSelf());
    EXPECT_EQ(notifications->GetLast(), offer);
    Marvane::CalendarEventCountdown::OnEventExpired().Raise(Marvane::Enumerators::CalendarEventType::BattlePass);
    Frame();
    EXPECT_FALSE(banner->content->activeSelf());
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(BattlePassScreensTest, TheStarPassOfferRefusesWhenNotSoldOrShortAndBuysOtherwise) {
    std::vector<int> confirmed;
    auto state = std::make_shared<Marvane::Contexts::BattlePass::BattlePassPopupState>(
        [&](const std::vector<Marvane::RewardItemContent>&) { confirmed.push_back(1); });
    // Each step opens a fresh offer over the same state, so all of them report to the one
    // confirmed list.
    auto open = [&] {
        return dynamic_cast<Marvane::BattlePassPopupBuyDialogContext*>(
            notifications->Open(DialogTypeId::BattlePassBuyPopupDialog, state));
    };
    // Owned already: no longer purchasable.
    SetPass(30, {}, true);
    auto* offer = open();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->BuyPrice(), "500 HC");
    // The offer opens even for an owner of the star pass; the refusal comes only at the buy click.
    offer->BuyClickHandler();
    ASSERT_NE(Error(), nullptr);
    EXPECT_EQ(Error()->State()->Message, Text("shop_popup_item_not_available"));
    CloseAllPopups();

    // Short of keys: the not-enough popup with its way to the shop.
    SetPass(30);
    // One short of the price of 500, the closest amount that must still be refused.
    User().GameResourceContainer().Add(GameResourceId::HardCurrency, 499);
    offer = open();
    offer->BuyClickHandler();
    ASSERT_NE(Error(), nullptr);
    EXPECT_EQ(Error()->State()->Message, Text("info_popup_not_enough_resources"));
    EXPECT_EQ(Error()->State()->OtherButtonText, Text("info_popup_to_the_shop"));
    // The balance is checked before anything is sent, so no purchase request is waiting.
    EXPECT_EQ(Pending("PurchaseItem"), http->sent.size());
    CloseAllPopups();

    // Exactly the price: bought; the offer closes, the refresh raises the success event.
    User().GameResourceContainer().Add(GameResourceId::HardCurrency, 1);
    int announced = 0;
    // This event is static and outlives the test, and the handler captures a local by reference.
    // The token is kept so that the handler can be removed at the end.
    auto token = Marvane::BattlePassPopupBuyDialogContext::OnSuccessPurchase.Subscribe([&] { ++announced; });
    offer = open();
    offer->BuyClickHandler();
    std::size_t purchase = Pending("PurchaseItem");
    ASSERT_LT(purchase, http->sent.size());
    EXPECT_EQ(json::parse(http->sent[purchase].request.body).value("ItemId", ""), "mv_star_pass");
    EXPECT_TRUE(offer->IsLoading());
    Reply("PurchaseItem", {{"Items", json::array()}});
    // Two signals follow a purchase. The state's callback fires on the purchase reply, and the
    // static event only once the player data has been refreshed.
    EXPECT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(announced, 0);
    ReplyRefresh();
    EXPECT_EQ(announced, 1);
    Marvane::BattlePassPopupBuyDialogContext::OnSuccessPurchase.Unsubscribe(token);
}

// Bought from the battle pass screen: once the refresh is in, the screen reports the purchase.
TEST_F(BattlePassScreensTest, AStarPassBoughtFromTheScreenIsReportedOnceTheRefreshIsIn) {
    SetPass(30);
    User().GameResourceContainer().Add(GameResourceId::HardCurrency, 500);
    BattlePassDialogContext* screen = OpenPass();
    ASSERT_NE(screen, nullptr);
    analytics->calendarEvents.clear();  // the screen's own opening
    // The offer opens on the notification stack, so the screen stays open on the dialog stack
    // while the purchase runs.
    screen->BuyPassButtonHandler();
    auto* offer = dynamic_cast<Marvane::BattlePassPopupBuyDialogContext*>(notifications->GetLast());
    ASSERT_NE(offer, nullptr);
    offer->BuyClickHandler();
    Reply("PurchaseItem", {{"Items", json::array()}});
    // The purchase reply alone must not be reported; the report waits for the refresh.
    EXPECT_TRUE(analytics->calendarEvents.empty());
    ReplyRefresh();
    EXPECT_EQ(analytics->calendarEvents, (std::vector<std::string>{"BattlePassPurchased"}));
}

TEST_F(BattlePassScreensTest, TheBannersAnnouncementReportsItsOpeningAndItsButtonAndLeadsToThePass) {
    auto* go = Engine::UI::ViewTemplates::Instantiate(Marvane::Contexts::BattlePassViews::Banner,
                                                      MakeObject("Lobby")->transform());
    ASSERT_NE(go, nullptr);
    // The tutorial is not marked as done here. The announcement is shown by a direct call and does
    // not depend on the banner being visible.
    go->GetComponent<Marvane::BattlePassBanner>()->ShowBattlePassPopup(*Pass());
    auto* popup = dynamic_cast<Marvane::Contexts::BaseCalendarEventPopup*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DialogType(), DialogTypeId::BattlePassPopup);
    ASSERT_NE(popup->State(), nullptr);
    // Compares addresses: the popup refers to the calendar's own event, not to a copy.
    EXPECT_EQ(popup->State()->currEvent.get(), Pass());
    EXPECT_EQ(analytics->calendarEvents, (std::vector<std::string>{"BattlePass AnnouncementPopup"}));
    popup->OkClickHandler();
    Frame();
    // The button's report, then the pass screen's own as it opens.
    EXPECT_EQ(analytics->calendarEvents, (std::vector<std::string>{"BattlePass AnnouncementPopup", "BattlePass EventButton",
                                                                   "BattlePass EventScreen"}));
    EXPECT_NE(dynamic_cast<BattlePassDialogContext*>(dialogs->GetLast()), nullptr);
}

TEST_F(BattlePassScreensTest, TheShopTileShowsOnlyWhileTheStarPassCanBeBought) {
    // The shop's templates are registered apart from the dialog views of the set-up, and must be
    // there before the tile is instantiated.
    Marvane::Contexts::ShopViews::RegisterAll();
    auto* go = Engine::UI::ViewTemplates::Instantiate(Marvane::Dialogs::ShopDialogContext::BattlePassItemTemplate);
    ASSERT_NE(go, nullptr);
    auto* tile = go->GetComponent<Marvane::Contexts::Shop::BattlePassShopItemContext>();
    const GameBackend::StoreItem* item = shop->GetStoreItem("mv_star_pass");
    ASSERT_NE(item, nullptr);
    SetPass(30);
    tile->Init(Marvane::ShopItemData(*item, std::nullopt, nullptr, Marvane::Enumerators::ShopCategory::BattlePass));
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(tile->TitleLabel(), Text("shop_name_battle_pass"));
    // The tile gives the bare amount, while the offer popup adds the currency code.
    EXPECT_EQ(tile->PriceLabel(), "500");

    // Bought meanwhile: a press hides the tile and says so.
    SetPass(30, {}, true);
    User().GameResourceContainer().Add(GameResourceId::HardCurrency, 500);
    // The balance covers the price by now, so the refusal can only come from the star pass being
    // owned.
    tile->TryBuyItem();
    EXPECT_FALSE(go->activeSelf());
    ASSERT_NE(Error(), nullptr);
    EXPECT_EQ(Error()->State()->Message, Text("shop_popup_item_not_available"));
}

TEST_F(BattlePassScreensTest, ASeasonalClaimSendsTheEventByNameAndAMissingBehaviourIsMadeFromTheItem) {
    std::vector<bool> results;
    // A null behaviour is passed on purpose: the manager has to log that and build one from the
    // granted item's class.
    calendar->ClaimEventPassReward(nullptr, Marvane::Enumerators::CalendarEventType::Easter, 2, "Easter_2",
                                   [&](bool ok) { results.push_back(ok); });
    std::size_t sent = Pending("ClaimEventReward");
    ASSERT_LT(sent, http->sent.size());
    // The event goes out as the name "Easter", not as a number, and without the paid flag that a
    // battle pass claim carries.
    EXPECT_EQ(json::parse(http->sent[sent].request.body),
              (json{{"CatalogVersion", "PROD1"}, {"Level", 2}, {"EventType", "Easter"}}));
    // The capture has to start before the reply, because the message is logged while the reply is
    // handled.
    MarvaneTest::LogCapture logs;
    Reply("ClaimEventReward", {{"Items", {{{"ItemId", "LootboxSmall"}, {"ItemInstanceId", "i1"}, {"ItemClass", "Lootbox"}}}}});
    // The callback reports success on the claim reply, before the refresh.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(logs.Contains("Claim behavior is null!!!"));
    // After the refresh the loot-box opening shows the granted box.
    ReplyRefresh();
    EXPECT_NE(dynamic_cast<Marvane::Contexts::LootboxOpeningContext*>(dialogs->GetLast()), nullptr);
}

TEST_F(BattlePassScreensTest, AKartBoxWithoutAKartAndACharacterBoxWithoutASuitShowNothing) {
    GameBackend::CatalogItem box;
    box.ItemId = "OddBox";
    box.Bundle = GameBackend::CatalogItemBundleInfo{};
    // The bundle names a loot box and a currency bundle, so neither a kart nor a suit can be found
    // in it.
    box.Bundle->BundledItems = std::vector<std::string>{"LootboxSmall", "SoftBundle1"};
    Marvane::DTO::PurchaseItemResult result;
    MarvaneTest::LogCapture logs;
    Marvane::KartBoxClaimBehavior().Claim(&box, result, {});
    EXPECT_TRUE(logs.Contains("ItemId = SoftBundle1, failed to parse kart data from the bundle."));
    // The first claim's refresh is answered before the second claim starts, so the two do not mix.
    ReplyRefresh();
    Marvane::CharacterBoxClaimBehavior().Claim(&box, result, {});
    ReplyRefresh();
    EXPECT_EQ(dialogs->GetLast(), nullptr) << "neither the skin box nor the success popup opened";
    EXPECT_EQ(notifications->GetLast(), nullptr);
    // The factory picks by the item's class, exactly.
    Marvane::SeasonEventsClaimBehaviorFactory factory;
    box.ItemClass = "FullSkinBox";
    EXPECT_NE(dynamic_cast<Marvane::KartBoxClaimBehavior*>(factory.CreateClaimBehavior(&box, {}).get()), nullptr);
    box.ItemClass = "CharacterBox";
    EXPECT_NE(dynamic_cast<Marvane::CharacterBoxClaimBehavior*>(factory.CreateClaimBehavior(&box, {}).get()), nullptr);
    // The lower-case class matches neither box type above and falls through to the loot-box
    // behaviour, which keeps the event type it was given.
    box.ItemClass = "skinbox";
    const auto loot = std::dynamic_pointer_cast<Marvane::LootBoxClaimBehavior>(
        factory.CreateClaimBehavior(&box, Marvane::Enumerators::CalendarEventType::Easter));
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->EventType(), Marvane::Enumerators::CalendarEventType::Easter);
    const auto currencies =
        std::dynamic_pointer_cast<Marvane::LootBoxClaimBehavior>(factory.CreateCurrenciesClaimBehavior({}));
    ASSERT_NE(currencies, nullptr);
    EXPECT_EQ(currencies->EventType(), Marvane::Enumerators::CalendarEventType::None);
}

}  // namespace
}  // namespace RewardScreensTest
