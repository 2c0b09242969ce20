/*
 * Opens lootbox dialogs through the dialog service and walks them through their three panels: Main
 * waits for the open button, Opening shows one item per tap, and Summary shows the cells in a
 * container picked by their number. A state may come with its contents, without them, or with
 * contents alone, and this decides whether the dialog waits for a press, for the contents, or for
 * neither. Press and Tap act as the player, Frame and Frames let time pass, and the tests read
 * panel, index, counter and cells in between.
 */
#include <gtest/gtest.h>

// The fixture first: it brings the sign-in service, whose header must come before any other
// header that opens namespace Marvane::UI.
#include "progression/RewardScreensFixture.h"

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "progression/LootboxItem.h"
#include "progression/LootboxOpeningContext.h"

namespace RewardScreensTest {
namespace {

using Marvane::Lootbox;
using Marvane::LootboxItem;
using Marvane::LootboxOpeningState;
using Marvane::LootboxPanelType;
using Marvane::Contexts::LootboxOpeningContext;

class LootboxOpeningTest : public RewardScreensFixture {
protected:
    // The cast gives null when the dialog that opened is not a lootbox screen, so the tests assert
    // the result before they use it.
    LootboxOpeningContext* OpenWith(std::shared_ptr<LootboxOpeningState> state) {
        return dynamic_cast<LootboxOpeningContext*>(dialogs->Open(DialogTypeId::LootboxOpeningDialog, state));
    }
    // An empty optional means the contents have not come yet, which is not the same as an empty
    // list. The dialog then waits until contents are set.
    static std::shared_ptr<LootboxOpeningState> Shop(std::optional<std::vector<RewardItemContent>> content,
                                                     const std::string& id = "LootboxMedium",
                                                     std::function<void()> closed = nullptr) {
        return std::make_shared<LootboxOpeningState>(id, std::move(content), true, nullptr, std::move(closed));
    }
    static std::string Counter(LootboxOpeningContext* box) { return At<Engine::UI::Text>(box, "Counter/Text")->text; }
    // Looks at the whole chain of parents: an object that is switched on inside a switched-off
    // panel is not shown. A path that finds no object also reads as not shown.
    static bool Shown(LootboxOpeningContext* box, const std::string& path) {
        Engine::GameObject* go = ObjectAt(box, path);
        return go && go->activeInHierarchy();
    }
};

TEST_F(LootboxOpeningTest, TheContainerFollowsTheNumberOfContents) {
    struct Case {
        int contents;
        const char* container;
    };
    // The counts sit on both sides of each limit: 3 is the last small one, 4 alone is medium, and
    // 5 is the first big one.
    for (Case c : {Case{1, "ContainerSmall"}, Case{3, "ContainerSmall"}, Case{4, "ContainerMedium"},
                   Case{5, "ContainerBig"}, Case{6, "ContainerBig"}}) {
        SCOPED_TRACE(c.contents);
        LootboxOpeningContext* box = OpenWith(Shop(Coins(c.contents)));
        ASSERT_NE(box, nullptr);
        // The cells exist as soon as the dialog is open, before any press. The assertion also
        // guards the index 0 used below.
        ASSERT_EQ(box->GridItems().size(), static_cast<std::size_t>(c.contents));
        // The big container's cells sit in its scroll view's content.
        std::string items = std::string("Summary/") + c.container +
                            (std::string(c.container) == "ContainerBig" ? "/ScrollView/Viewport/Content/Items" : "/Items");
        EXPECT_EQ(box->GridItems()[0]->transform()->parent(), box->transform()->Find(items));
        Press(box, "Main/OpenButton");
        // The open button already shows item 0, so the last of these taps is the one that leaves
        // for the summary. With 4 contents, taps 1 to 3 show items 1 to 3 and tap 4 opens the
        // summary.
        for (int i = 0; i < c.contents; ++i) Tap();
        ASSERT_EQ(box->CurrentPanel(), LootboxPanelType::Summary);
        // Shown takes the parents into account, so the containers are compared only now that the
        // Summary panel is up.
        for (const char* name : {"ContainerSmall", "ContainerMedium", "ContainerBig"})
            EXPECT_EQ(Shown(box, std::string("Summary/") + name), std::string(name) == c.container) << name;
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(LootboxOpeningTest, TheCounterCountsTheHiddenItemsAndTheNextTapOpensTheSummary) {
    LootboxOpeningContext* box = OpenWith(Shop(Coins(2)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Main);
    EXPECT_EQ(Counter(box), "2");
    ASSERT_TRUE(Press(box, "Main/OpenButton"));
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Opening);
    // The counter leaves out the item on display: contents minus index minus one, here 2 - 0 - 1 =
    // 1.
    EXPECT_EQ(Counter(box), "1");
    ASSERT_NE(box->OpenItem(), nullptr);
    EXPECT_TRUE(box->OpenItem()->gameObject()->activeSelf());
    EXPECT_EQ(box->OpenItem()->value->text, "100");
    // Frames without a press change nothing.
    Frames(3);
    EXPECT_EQ(box->CurrentItemIndex(), 0);
    Tap();
    EXPECT_EQ(Counter(box), "0");
    // Coins numbers its quantities from 100 upwards, so the text tells which item is on display.
    EXPECT_EQ(box->OpenItem()->value->text, "101");
    EXPECT_TRUE(Shown(box, "Counter"));
    // With the counter at 0 there is no further item, so this tap changes the panel and not the
    // index.
    Tap();
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Summary);
    EXPECT_FALSE(Shown(box, "Counter"));
    // The cells fade in on the summary.
    Frames(20);
    // The last cell is checked, at full alpha after 20 frames.
    EXPECT_FLOAT_EQ(box->GridItems()[1]->canvasGroup->alpha, 1.0f);
}

TEST_F(LootboxOpeningTest, ATapBeforeTheContentsShowsTheSpinnerAndTheBoxOpensWhenTheyCome) {
    // The handle shares its state with the dialog it opens, so contents set on the handle later
    // reach the open screen.
    Lootbox handle(nullptr, Shop(std::nullopt));
    LootboxOpeningContext* box = handle.Open();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(Shown(box, "Main/LoaderSpin"));
    ASSERT_TRUE(Press(box, "Main/OpenButton"));
    EXPECT_TRUE(Shown(box, "Main/LoaderSpin"));
    EXPECT_FALSE(Shown(box, "Main/TapToContinue"));
    // The press is remembered, not dropped: the dialog stays on Main and opens by itself once
    // contents are there.
    EXPECT_TRUE(box->WaitsForContent());
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Main);
    // Waiting goes on as long as nothing comes.
    Frames(60);
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Main);

    handle.SetContent(Coins(3));
    // No frame and no second press come between, so setting the contents has to open the box
    // within the call itself.
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Opening);
    EXPECT_EQ(box->CurrentItemIndex(), 0);
    EXPECT_FALSE(Shown(box, "Main/LoaderSpin"));
    EXPECT_FALSE(box->WaitsForContent());
    EXPECT_EQ(Counter(box), "2");
}

TEST_F(LootboxOpeningTest, TheOpenedEventIsReportedOnceWhenTheContentsOfANamedBoxAreSet) {
    struct Case {
        const char* id;
        int reports;
    };
    for (Case c : {Case{"LootboxMedium", 1}, Case{"", 0}}) {
        SCOPED_TRACE(c.id);
        Lootbox handle(nullptr, Shop(std::nullopt, c.id));
        LootboxOpeningContext* box = handle.Open();
        ASSERT_NE(box, nullptr);
        int reports = 0;
        std::string reportedId;
        // The handler refers to locals of this turn of the loop, so the dialog is closed before
        // the turn ends.
        box->OnLootBoxSetContent.Subscribe([&](const std::string& id, const std::vector<RewardItemContent>& content) {
            ++reports;
            reportedId = id;
            EXPECT_EQ(content.size(), 3u);
        });
        EXPECT_EQ(reports, 0);
        handle.SetContent(Coins(3));
        Press(box, "Main/OpenButton");
        // One tap more than the three items need: two reach the last item, the third opens the
        // summary and the fourth lands on it. The count must not grow on the way.
        for (int i = 0; i < 4; ++i) Tap();
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(reportedId, c.id);
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(LootboxOpeningTest, OddCellsHaveTheirBackgroundMirrored) {
    LootboxOpeningContext* box = OpenWith(Shop(Coins(5)));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GridItems().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // The index starts at 0 and the cells are counted from 1, so an even index is an odd cell:
        // i = 2 is cell 3, with a y scale of -1.
        bool mirrored = i % 2 == 0;  // cells 1, 3 and 5
        EXPECT_FLOAT_EQ(box->GridItems()[i]->background->localScale().y, mirrored ? -1.0f : 1.0f) << "cell " << i + 1;
    }
}

TEST_F(LootboxOpeningTest, ClosingInTheTutorialOpensTheLobbyAndRunsTheClosingAction) {
    // Lies under the lootbox, so that the chain after closing shows whether the dialogs below were
    // kept or replaced.
    dialogs->Open(DialogTypeId::DebugDialog);
    struct Case {
        bool tutorial;
        std::vector<DialogTypeId> after;
    };
    // The order matters: the tutorial case leaves the lobby as the only dialog, and the first case
    // still needs the debug dialog underneath.
    for (const Case& c : {Case{false, {DialogTypeId::DebugDialog}}, Case{true, {DialogTypeId::LobbyDialog}}}) {
        SCOPED_TRACE(c.tutorial);
        tutorial->SetTutorial(c.tutorial);
        int closed = 0;
        LootboxOpeningContext* box = OpenWith(Shop(Coins(1), "LootboxSmall", [&] { ++closed; }));
        ASSERT_NE(box, nullptr);
        box->OnCloseButtonClickHandler();
        Frame();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(dialogs->GetDialoguesChain(), c.after);
    }
}

// The trophy road opens its boxes with their own pictures; a picture given with the state wins.
TEST_F(LootboxOpeningTest, ATrophyRoadBoxShowsItsRoadPictureAndAGivenPictureWins) {
    using Marvane::DailyRewardId;
    // All three boxes are opened with the same id text, so only the DailyRewardId can make their
    // pictures differ.
    const std::pair<DailyRewardId, const char*> boxes[] = {{DailyRewardId::SmallLootbox, "daily_rewards_box_small"},
                                                           {DailyRewardId::MiddleLootbox, "daily_rewards_box_middle"},
                                                           {DailyRewardId::LargeLootbox, "daily_rewards_box_large"}};
    for (const auto& [id, picture] : boxes) {
        SCOPED_TRACE(picture);
        LootboxOpeningContext* box =
            OpenWith(std::make_shared<LootboxOpeningState>("DailyRewardSmall", std::nullopt, true, id, nullptr));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->_output2D->sprite, nullptr);
        EXPECT_EQ(box->_output2D->sprite->name, picture);
        dialogs->CloseLast();
        Frame();
    }
    // Here a sprite stands where the road boxes pass their DailyRewardId, and it is used as given.
    LootboxOpeningContext* given = OpenWith(std::make_shared<LootboxOpeningState>(
        "LootboxMedium", std::nullopt, true, Engine::UI::MakeSprite("shop_box_medium"), nullptr));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->_output2D->sprite->name, "shop_box_medium");
}

TEST_F(LootboxOpeningTest, ACalendarBoxStateGoesStraightToTheFirstItem) {
    // A state built from contents alone needs no press on the open button: item 0 is on display
    // right after Open.
    LootboxOpeningContext* box = OpenWith(std::make_shared<LootboxOpeningState>(Coins(2)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CurrentPanel(), LootboxPanelType::Opening);
    EXPECT_EQ(box->CurrentItemIndex(), 0);
}

TEST_F(LootboxOpeningTest, CellsShowTheirContentAndAContentWithoutAnIconRowKeepsTheTemplatePictures) {
    std::vector<RewardItemContent> contents = {Content(StoreItemContentType::Keys, 3),
                                               Content(StoreItemContentType::Character, 1)};
    LootboxOpeningContext* box = OpenWith(Shop(contents));
    ASSERT_NE(box, nullptr);
    LootboxItem* keys = box->GridItems()[0];
    EXPECT_EQ(keys->value->text, "3");
    ASSERT_NE(keys->icon->sprite, nullptr);
    EXPECT_EQ(keys->icon->sprite->name, "lootbox_item_keys");
    EXPECT_EQ(keys->rewardIcon->sprite->name, "lootbox_reward_keys");
    LootboxItem* character = box->GridItems()[1];
    // No picture is assigned for this type, but the quantity is still written to the cell.
    EXPECT_EQ(character->icon->sprite, nullptr);
    EXPECT_EQ(character->value->text, "1");
}

}  // namespace
}  // namespace RewardScreensTest
