/*
 * Runs the trophy road, the loot box claim, the leaderboard and its reward popup against a faked
 * backend. One fixture prepares the catalogue and the player, and its record helper keeps the
 * local model and the next refresh answer in step. Tests open a dialog, find the request it sent
 * by its path, answer it by index and advance frames before reading the screen. The leaderboard
 * fixture builds on the same world and adds helpers for tabs and board answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/ui/Canvas.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "progression/GlobalLeaderboardDialogContext.h"
#include "progression/LeaderboardRewardDialogContext.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/TrophyViews.h"

namespace RewardScreensTest {
namespace {

using Marvane::Contexts::DailyRewardsDialogContext;
using Marvane::Contexts::DailyRewards::DailyRewardsDialogState;
using Marvane::Contexts::DailyRewards::DailyRewardState;
using Marvane::Contexts::GlobalLeaderboard::GlobalLeaderboardDialogContext;
using Marvane::Contexts::GlobalLeaderboard::LeaderboardTypeId;
using nlohmann::json;

// CustomData is JSON held as text inside the item, so the threshold is pasted into a string: 20
// gives {"RequiredTrophies": 20}.
json RoadBox(const std::string& id, int required) {
    return {{"ItemId", id},
            {"ItemClass", "Lootbox"},
            {"CustomData", "{\"RequiredTrophies\": " + std::to_string(required) + "}"},
            {"Bundle", {{"BundledItems", json::array()}, {"BundledVirtualCurrencies", {{"SC", 150}}}}}};
}

// Position counts from zero, so 3 is shown as place 4. An empty name leaves DisplayName out
// altogether, which is how a player without a name is made.
json Entry(const std::string& player, int position, int value, const std::string& name = "") {
    json entry = {{"PlayerId", player}, {"Position", position}, {"StatValue", value}};
    if (!name.empty()) entry["DisplayName"] = name;
    return entry;
}

// The trophy screens over the dialog world: the road's service and the catalogue with the road's
// containers at 20, 60 and 120 trophies, the player "P1" signed in.
class TrophyScreensTest : public RewardScreensFixture {
protected:
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        rewards = registry.AddOwned(std::make_unique<Marvane::DailyRewardsManager>());
    }
    // The views are registered before a test opens a dialog. The id "P1" ties the player to the
    // refresh answers and to the leaderboard entry that counts as the player's own row.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Contexts::TrophyViews::RegisterAll();
        User().backendPlayerId = "P1";
        shop->GetCatalogItemsFromBackend({});
        http->ReplyEnvelope(http->sent.size() - 1, 200,
                            {{"Catalog", {RoadBox("DailyRewardSmall", 20), RoadBox("DailyRewardMiddle", 60),
                                          RoadBox("DailyRewardLarge", 120)}}});
        Frame();
        // Stops early if the catalogue was not taken in, since the thresholds of the cards come
        // from it.
        ASSERT_NE(shop->GetCatalogItem("DailyRewardSmall"), nullptr);
    }
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // Today's record, as the mirror holds it and as the next refreshes bring it.
    void SetRecord(int count, std::vector<std::string> claimed = {}) {
        // The record is written twice: straight into the user's model and into the JSON that
        // ReplyRefreshes serves. If only the model changed, the next refresh would bring back the
        // old count and claims.
        auto& record = User().DailyRewards().UserDailyRewardsData;
        record.Count = count;
        record.ClaimedItems.clear();
        for (const auto& id : claimed) record.ClaimedItems[id] = true;
        stored = {{"Count", count}, {"ClaimedItems", json::object()}, {"Expires", "2099-01-01T00:00:00.000Z"},
                  {"CoinsCollectedToday", 0}};
        for (const auto& id : claimed) stored["ClaimedItems"][id] = true;
    }
    // The second flag is the opposite of the first, so a road not opened from the lobby counts as
    // one opened after a match. The gained trophies tell the bar where to start.
    DailyRewardsDialogContext* OpenRoad(int gained, bool fromLobby = false) {
        auto state = std::make_shared<DailyRewardsDialogState>(fromLobby, !fromLobby, gained, false);
        return dynamic_cast<DailyRewardsDialogContext*>(dialogs->Open(DialogTypeId::DailyRewardsDialog, state));
    }
    // Compares the end of the address after cutting the query, so "Client/GetLeaderboard?a=1"
    // matches "Client/GetLeaderboard" but a longer call name starting the same way does not. The
    // length check comes first because the subtraction is unsigned and would wrap for a short
    // address.
    static bool IsCall(const std::string& url, const std::string& path) {
        std::string bare = url.substr(0, url.find('?'));
        return bare.size() >= path.size() && bare.compare(bare.size() - path.size(), path.size(), path) == 0;
    }
    // The index of the last call to `path` sent so far; -1 without one.
    int LastCall(const std::string& path) const {
        // Counts down in a signed int, so an empty list starts at -1 and skips the loop.
        for (int i = static_cast<int>(http->sent.size()) - 1; i >= 0; --i)
            if (IsCall(http->sent[static_cast<std::size_t>(i)].request.url, path)) return i;
        return -1;
    }
    int Calls(const std::string& path) const {
        int count = 0;
        for (const auto& sent : http->sent)
            if (IsCall(sent.request.url, path)) ++count;
        return count;
    }
    // Answers the refresh requests still open with the stored record, each under a higher version,
    // then runs one frame. A test that expects a refresh to change something calls this after the
    // action that causes it.
    void ReplyRefreshes() {
        for (std::size_t index : Refreshes()) {
            // Answered requests stay in the list, so they are passed over here.
            if (http->sent[index].finished) continue;
            json payload = {{"UserReadOnlyData", {{"trophiesRewards", {{"Value", stored.dump()}}}}},
                            {"UserReadOnlyDataVersion", ++readOnlyVersion}};
            http->ReplyEnvelope(index, 200, {{"PlayerId", "P1"}, {"InfoResultPayload", payload}});
        }
        Frame();
    }
    // The trophy record as the backend would return it; SetRecord fills it, and until then it is
    // an empty object.
    json stored = json::object();
    int readOnlyVersion = 0;

    // Both services belong to the registry; these pointers only borrow them.
    Core::Managers::ShopManager* shop = nullptr;
    Marvane::DailyRewardsManager* rewards = nullptr;
};

// With no trophies the cards cannot be claimed and their buttons carry the thresholds from the
// catalogue. Opened from the lobby, the road also hides its lobby button.
TEST_F(TrophyScreensTest, FromTheLobbyWithNoTrophiesEveryCardShowsItsThreshold) {
    SetRecord(0);
    auto* road = OpenRoad(0, true);
    ASSERT_NE(road, nullptr);
    auto* bar = road->progressBarContext;
    EXPECT_FALSE(bar->IsActiveSlider());
    EXPECT_EQ(bar->BarFill(), 0.0f);
    const char* labels[] = {"20", "60", "120"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(road->DailyRewardItems()[i]->State(), DailyRewardState::CannotClaim);
        EXPECT_EQ(road->DailyRewardItems()[i]->ButtonText(), labels[i]);
        EXPECT_FALSE(road->DailyRewardItems()[i]->IsInteractible());
    }
    EXPECT_FALSE(road->lobbyBtn->activeSelf());

    // At or above the last threshold the handle hides and the bar is full, with no animation.
    SetRecord(150, {"DailyRewardSmall"});
    // The first road is closed and the pointer replaced, so the checks below read the dialog
    // opened with 150 trophies.
    dialogs->CloseAll();
    road = OpenRoad(30);
    Frame();
    EXPECT_FALSE(road->progressBarContext->IsActiveSlider());
    EXPECT_EQ(road->progressBarContext->BarFill(), 1.0f);
    EXPECT_EQ(road->DailyRewardItems()[0]->State(), DailyRewardState::Claimed);
    EXPECT_EQ(road->DailyRewardItems()[2]->State(), DailyRewardState::CanClaim);
}

// 50 trophies with 30 gained means the bar starts at 20 and ends at 50. The first card's threshold
// is 20, so it can be claimed from the first frame, while the second needs 60 and stays shut.
TEST_F(TrophyScreensTest, AfterAMatchTheBarRisesFromTheTrophiesBeforeToTheTrophiesNow) {
    SetRecord(50);
    auto* road = OpenRoad(30);
    auto* bar = road->progressBarContext;
    auto& cards = road->DailyRewardItems();
    Frame(0.01f);
    EXPECT_TRUE(bar->IsActiveSlider());
    EXPECT_LT(std::stoi(bar->TropheyPointsLabel()), 25) << "from the trophies before the match";
    std::vector<std::string> shown;
    // The limit of 60 frames of 0.05 seconds ends the loop after three seconds, so an animation
    // that never finishes fails the assertion below and does not hang the test.
    for (int i = 0; i < 60 && !bar->AnimationPlayed(); ++i) {
        Frame(0.05f);
        shown.push_back(bar->TropheyPointsLabel());
        EXPECT_EQ(cards[0]->State(), DailyRewardState::CanClaim) << "claimable all the way";
        EXPECT_EQ(cards[1]->State(), DailyRewardState::CannotClaim);
    }
    ASSERT_TRUE(bar->AnimationPlayed());
    // One second at 0.05 seconds a frame is about 20 frames; 15 leaves room for rounding and for
    // the time already spent.
    EXPECT_GE(shown.size(), 15u) << "one second of frames";
    EXPECT_EQ(bar->TropheyPointsLabel(), "50");
    // Half way in trophies between the first two cards: 30 of their 40.
    float first = static_cast<Engine::RectTransform*>(cards[0]->transform())->anchoredPosition.x;
    float second = static_cast<Engine::RectTransform*>(cards[1]->transform())->anchoredPosition.x;
    float x = bar->tropheyPointSliderHandler->anchoredPosition.x;
    EXPECT_NEAR(x, first + (second - first) * 0.75f, 0.01f);
    // The fill follows the handle: its x divided by the width of the bar image.
    EXPECT_NEAR(bar->BarFill(), x / bar->barFillImage->sizeDelta.x, 0.001f);
    EXPECT_EQ(bar->AnimateBar(50, 120, 30), bar->_barAnimationSpeed) << "plays once";
}

// The order matters here: the box opens on the press, the card turns to claimed when the grant is
// answered, and the box gets its contents only after the player refresh that follows.
TEST_F(TrophyScreensTest, AClaimOpensTheBoxAtOnceAndHandsItTheContentsAfterTheRefresh) {
    SetRecord(25);
    auto* road = OpenRoad(0, true);
    // Settles the refreshes already waiting, so the later call answers the one caused by the
    // claim.
    ReplyRefreshes();
    auto* card = road->DailyRewardItems()[0];
    ASSERT_EQ(card->State(), DailyRewardState::CanClaim);
    card->ClaimItem();
    auto* box = dynamic_cast<Marvane::Contexts::LootboxOpeningContext*>(dialogs->GetLast());
    ASSERT_NE(box, nullptr) << "the loot-box screen opens before the backend answers";
    int grant = LastCall("GrantItemForTrophies");
    ASSERT_GE(grant, 0);
    EXPECT_EQ(json::parse(http->sent[static_cast<std::size_t>(grant)].request.body)["ItemId"], "DailyRewardSmall");
    std::vector<std::string> handed;
    // Subscribed before the grant is answered, so contents handed over too early would be caught
    // by the empty check.
    box->OnLootBoxSetContent.Subscribe([&](const std::string& id, const auto&) { handed.push_back(id); });
    http->ReplyEnvelope(static_cast<std::size_t>(grant), 200,
                        {{"Items", json::array({{{"ItemId", "SportKart1_Part"}, {"ItemClass", "KartPart"}, {"ItemInstanceId", "I1"},
                                                 {"UsesIncrementedBy", 4}}})}});
    Frame();
    EXPECT_EQ(card->State(), DailyRewardState::Claimed);
    EXPECT_TRUE(handed.empty()) << "the contents wait for the player refresh";
    // The stored record was not changed, so this refresh brings no claimed id, and the card must
    // still read as claimed afterwards.
    ReplyRefreshes();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(card->ButtonText(), localization->GetTranslation("daily_rewards_text_field_claimed"));
}

// With 200 trophies all three boxes are open, and each round claims the next one. The warning is
// looked for after the loot box closes and must appear in round 2 alone.
TEST_F(TrophyScreensTest, TheGuestWarningFollowsTheSecondClaimOfTheDayOnly) {
    SetRecord(200);
    auto* road = OpenRoad(0, true);
    ReplyRefreshes();
    for (int claims = 1; claims <= 3; ++claims) {
        auto* card = road->DailyRewardItems()[static_cast<std::size_t>(claims - 1)];
        card->ClaimItem();
        std::vector<std::string> claimed = {"DailyRewardSmall", "DailyRewardMiddle", "DailyRewardLarge"};
        // Keeps the first ids of the list: two claims leave the small and the middle box.
        claimed.resize(static_cast<std::size_t>(claims));
        // The grant call is left unanswered; the new claim count is written into the record by
        // hand before the box closes.
        SetRecord(200, claimed);
        dialogs->CloseSpecificDialog(DialogTypeId::LootboxOpeningDialog);
        // The closing event is raised by hand, so what listens for the end of the loot box runs
        // within this round.
        dialogs->OnClosed.Raise(DialogTypeId::LootboxOpeningDialog);
        Frame();
        auto* top = notifications->GetLast();
        bool warned = top && top->DialogType() == DialogTypeId::ConfirmationDialog;
        EXPECT_EQ(warned, claims == 2) << claims << " claims";
        // A warning left open would still be on top in round 3 and be counted again.
        if (warned) notifications->CloseSpecificDialog(DialogTypeId::ConfirmationDialog);
    }
}

// Adds the leaderboard's own steps to the trophy world. Boards are told apart by the StatisticName
// in the request body, as both tabs call the same path.
class LeaderboardScreenTest : public TrophyScreensTest {
protected:
    GlobalLeaderboardDialogContext* OpenBoard() {
        return dynamic_cast<GlobalLeaderboardDialogContext*>(dialogs->Open(DialogTypeId::GlobalLeaderboardDialog));
    }
    // Answers one read by its index, so a test can let answers arrive late or out of order.
    void ReplyBoard(int index, const json& entries, int version = 3) {
        http->ReplyEnvelope(static_cast<std::size_t>(index), 200,
                            {{"Leaderboard", entries}, {"Version", version}, {"NextReset", "2099-01-01T00:00:00.000Z"}});
        Frame();
    }
    // Switches a tab on as a press would.
    void Tab(GlobalLeaderboardDialogContext* board, const std::string& name) {
        auto* toggle = At<Engine::UI::Toggle>(board, "Tabs/" + name);
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_NE(toggle, nullptr);
        toggle->SetIsOn(true);
    }
    std::string BoardOf(int index) const {
        return json::parse(http->sent[static_cast<std::size_t>(index)].request.body).value("StatisticName", "");
    }
};

// Opening the board reads one tab, the first switch to the other reads that one, and further
// switches are served without a request. The player's row appears in the full list and again in a
// list of its own.
TEST_F(LeaderboardScreenTest, EachTabReadsOncePerOpeningAndShowsThePlayersRowTwice) {
    auto* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    int first = LastCall("Client/GetLeaderboard");
    ASSERT_GE(first, 0);
    EXPECT_EQ(BoardOf(first), "TotalPointsByContinent_PROD_AF") << "the continent tab first; no continent reads AF";
    EXPECT_TRUE(board->IsLoading());
    ReplyBoard(first, json::array({Entry("P9", 0, 90, "<b>Boss</b>"), Entry("P8", 1, 70), Entry("P7", 2, 60),
                                   Entry("P1", 3, 50, "Me")}));
    EXPECT_FALSE(board->IsLoading());
    ASSERT_EQ(board->PlayerItems()->Count(), 4);
    ASSERT_EQ(board->MinePlayersItems()->Count(), 1);
    EXPECT_TRUE((*board->PlayerItems())[3]->IsMine());
    EXPECT_EQ((*board->MinePlayersItems())[0]->Position(), 4);
    // The entry came without a DisplayName, so the row falls back to "Player".
    EXPECT_EQ((*board->PlayerItems())[1]->Name(), "Player");
    EXPECT_FALSE(board->noDataObject->activeSelf());

    using Item = Marvane::Contexts::GlobalLeaderboard::GlobalLeaderboardItem;
    EXPECT_EQ((*board->PlayerItems())[0]->PositionBackgroundColor(), Item::_firstPlaceColor);
    // The player stands in fourth place here, so the colour for the player's own row does not
    // compete with the one for first place.
    EXPECT_EQ((*board->PlayerItems())[3]->PositionBackgroundColor(), Item::_minePlayerBackgroundColor);
    EXPECT_EQ((*board->PlayerItems())[3]->MainInfoTextColor(), Engine::Color::Black());
    EXPECT_NE((*board->PlayerItems())[0]->TrophyIcon(), nullptr);
    // A name is shown as it is, never read as markup.
    auto* rows = At<Binding::CollectionBinding>(board, "Board/Rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Views().size(), 4u);
    Engine::Transform* nameAt = rows->Views()[0].Get()->transform()->Find("Name");
    ASSERT_NE(nameAt, nullptr);
    auto* name = nameAt->gameObject()->GetComponent<Engine::UI::Text>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "<b>Boss</b>");
    EXPECT_FALSE(name->richText);

    Tab(board, "GlobalTab");
    int global = LastCall("Client/GetLeaderboard");
    // A different index proves that the switch sent a new read and that the answer below does not
    // go to the continent one.
    ASSERT_NE(global, first);
    EXPECT_EQ(BoardOf(global), "TotalPoints");
    EXPECT_TRUE(board->IsGlobalLeaderboard());
    ReplyBoard(global, json::array({Entry("P2", 0, 500)}));
    EXPECT_EQ(board->PlayerItems()->Count(), 1);

    // Both boards are loaded by now; the count is taken before the switches so that any further
    // read would show. The last switch ends on the continent tab, hence four rows again.
    const int reads = Calls("Client/GetLeaderboard");
    Tab(board, "LocalTab");
    Tab(board, "GlobalTab");
    Tab(board, "LocalTab");
    EXPECT_EQ(Calls("Client/GetLeaderboard"), reads) << "the cache answers";
    EXPECT_EQ(board->PlayerItems()->Count(), 4);
    EXPECT_EQ(board->MinePlayersItems()->Count(), 1);
}

// A failed read clears the loading look and shows the empty notice, but it is not remembered as an
// answer: returning to the tab sends a new request.
TEST_F(LeaderboardScreenTest, AFailedReadEndsTheLoadingLookAndTheNextSwitchReadsAgain) {
    auto* board = OpenBoard();
    int first = LastCall("Client/GetLeaderboard");
    http->ReplyEnvelope(static_cast<std::size_t>(first), 503, {{"HttpCode", 503}, {"Error", 1123}, {"ErrorMessage", "Busy"}});
    Frame();
    EXPECT_FALSE(board->IsLoading());
    EXPECT_EQ(board->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(board->noDataObject->activeSelf());

    Tab(board, "GlobalTab");
    // This read stays open while the tab changes, which sets up the late answer further down.
    int global = LastCall("Client/GetLeaderboard");
    Tab(board, "LocalTab");
    int again = LastCall("Client/GetLeaderboard");
    EXPECT_GT(again, global);
    EXPECT_EQ(BoardOf(again), "TotalPointsByContinent_PROD_AF");
    // The late global read fills only its own cache; the continent tab keeps its loading look.
    ReplyBoard(global, json::array({Entry("P2", 0, 500)}));
    EXPECT_TRUE(board->IsLoading());
    EXPECT_EQ(board->PlayerItems()->Count(), 0);
    ReplyBoard(again, json::array({Entry("P3", 0, 10)}));
    EXPECT_EQ(board->PlayerItems()->Count(), 1);
    EXPECT_FALSE(board->noDataObject->activeSelf());
}

TEST_F(LeaderboardScreenTest, ThePopupTellsTheRankWhenKnownAndUnlocksTheRememberedContainer) {
    GameBackend::ItemInstance reward;
    reward.ItemId = "LeaderboardsTop10";
    reward.ItemInstanceId = "INST-1";
    reward.CatalogVersion = "PROD1";

    // Opens the popup as a notification with the given rank state; the cast gives null if another
    // dialog comes back.
    auto open = [&](bool showRank, int rank) {
        auto state = std::make_shared<Marvane::LeaderboardRewardState>();
        state->showRank = showRank;
        state->myRank = rank;
        return dynamic_cast<Marvane::Contexts::LeaderboardRewardDialogContext*>(
            notifications->Open(DialogTypeId::LeaderboardRewardDialog, state, true));
    };
    // Without a remembered container the popup closes at once.
    EXPECT_NE(open(true, 3), nullptr);
    Frame();
    // DebugDialog is used as the value for no notification at all, so the check holds when nothing
    // is left open.
    EXPECT_EQ(notifications->GetLast() ? notifications->GetLast()->DialogType() : DialogTypeId::DebugDialog,
              DialogTypeId::DebugDialog);

    // The popup takes its container from the user's model, so this must be set before it opens.
    User().LastFetchedLeaderboardReward = reward;
    auto* popup = open(false, 1);
    ASSERT_NE(popup, nullptr);
    // A rank of 1 is passed along, but with showRank false the text without a rank is expected.
    EXPECT_EQ(popup->infoText->text, localization->GetTranslation("popup_leaderboard_rewards_description_no_rank"));
    notifications->CloseSpecificDialog(DialogTypeId::LeaderboardRewardDialog);
    Frame();

    popup = open(true, 3);
    std::string expected = localization->GetTranslation("popup_leaderboard_rewards_description");
    // Puts the rank in place of the three characters "{0}"; a translation without that mark is
    // compared unchanged.
    if (auto at = expected.find("{0}"); at != std::string::npos) expected.replace(at, 3, "3");
    EXPECT_EQ(popup->infoText->text, expected);

    popup->ClaimClickHandler();
    int unlock = LastCall("Client/UnlockContainerInstance");
    ASSERT_GE(unlock, 0);
    // Both values come from the remembered instance, and the whole body is compared, so an extra
    // field would fail as well.
    EXPECT_EQ(json::parse(http->sent[static_cast<std::size_t>(unlock)].request.body),
              (json{{"ContainerItemInstanceId", "INST-1"}, {"CatalogVersion", "PROD1"}}));
    http->ReplyEnvelope(static_cast<std::size_t>(unlock), 200,
                        {{"UnlockedItemId", "LeaderboardsTop10"}, {"UnlockedItemInstanceId", "INST-1"},
                         {"GrantedItems", json::array()}, {"VirtualCurrency", {{"HC", 100}}}});
    Frame();
    // The remembered container must be gone once the unlock and the refreshes are answered, so the
    // same reward is not offered again.
    ReplyRefreshes();
    EXPECT_FALSE(User().LastFetchedLeaderboardReward.has_value());
}

}  // namespace
}  // namespace RewardScreensTest
