/*
 * Drives the level-up screen and the levels road through the dialog manager and reads back labels,
 * sprites, cells and positions. The level-up screen gets its rewards from a state object, while
 * the road works from the user's XP and the static level rows, so both must be set before it
 * opens. Part of the road's layout waits for the next frame, which is why several tests look once
 * at opening and again after Frames.
 */
#include <gtest/gtest.h>

// The fixture first: it brings the sign-in service, whose header must come before any other
// header that opens namespace Marvane::UI.
#include "progression/RewardScreensFixture.h"

#include <memory>

#include "app/DataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/LayoutGroup.h"
#include "progression/LevelProgressDialogContext.h"
#include "progression/LevelUpDialogContext.h"

namespace RewardScreensTest {
namespace {

using Marvane::Contexts::LevelProgress::LevelProgressDialogContext;
using Marvane::Contexts::LevelProgress::LevelProgressDialogState;
using Marvane::Contexts::LevelProgress::LevelUpRewardType;
using Marvane::Contexts::LevelUp::LevelUpDialogContext;
using Marvane::Contexts::LevelUp::LevelUpDialogState;
using Model::StaticDatas::LevelProgress::LevelProgressData;
using KartId = Marvane::Enumerators::KartId;

class LevelScreensTest : public RewardScreensFixture {
protected:
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    const Marvane::StaticDatas::Karts::KartStaticData* Kart(KartId id) { return staticData->KartsData().Get(id); }
    // Replaces all the level rows in the static data; the tests call it before a screen that reads
    // them is opened.
    void SetBorders(std::vector<LevelProgressData> rows) {
        staticData->levelProgressStaticData.LevelProgress.progressLevelDatas = std::move(rows);
    }
};

// ---- Level-up screen ----------------------------------------------------------------------------

LevelProgressData LevelWithParts() {
    LevelProgressData level(5, 1000, 700);
    // The counts differ so that a page can be recognised by its number. The container is a map, so
    // the pages follow the order of KartId and not the order written here.
    level.KartParts = {{KartId::SportKart1, 7}, {KartId::OffTrackKart1, 8}};
    return level;
}

TEST_F(LevelScreensTest, TheLevelUpPagesGoCoinsKartPartsAndTheSummaryRotatesEveryOtherCell) {
    auto state = std::make_shared<LevelUpDialogState>(LevelWithParts(), std::vector{Kart(KartId::BattleKart3)}, true);
    int reported = 0;
    // Open hands back the base type, so the cast also checks that the right screen was built; a
    // null is caught by the next line.
    auto* screen = dynamic_cast<LevelUpDialogContext*>(dialogs->Open(DialogTypeId::LevelUpDialog, state));
    ASSERT_NE(screen, nullptr);
    const auto& pages = screen->Rewards();
    // One page for coins, one for the kart and one for each of the two parts entries.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0]->type, LevelUpRewardType::SoftCurrency);
    EXPECT_EQ(pages[0]->rewardsCountLabel, "x 700!");
    EXPECT_NE(pages[0]->label.find("<color=#FEC300>5"), std::string::npos) << pages[0]->label;
    EXPECT_EQ(pages[1]->type, LevelUpRewardType::Kart);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // check.
    EXPECT_EQ(pages[1]->label.rfind("Car <color=#FEC300>", 0), 0u) << pages[1]->label;
    EXPECT_EQ(pages[2]->type, LevelUpRewardType::KartParts);
    EXPECT_EQ(pages[2]->rewardsCountLabel, "7");
    EXPECT_EQ(pages[3]->rewardsCountLabel, "8");
    // The first page shows at once.
    EXPECT_EQ(screen->RewardsCountLabel(), "x 700!");
    // The index names the page that comes next, so it is already 1 while page 0 is on screen.
    EXPECT_EQ(screen->ShowingRewardIndex(), 1);

    const auto& cells = screen->levelUpContainer->Cells();
    // The summary has one cell for each page, in the same order, but shows the plain number 700
    // instead of x 700!.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0]->RewardsCountLabel(), "700");
    EXPECT_EQ(cells[2]->RewardsCountLabel(), "7");
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_FLOAT_EQ(cells[i]->Rotation().z, i % 2 == 1 ? 180.0f : 0.0f) << "cell " << i;
    (void)reported;
}

TEST_F(LevelScreensTest, PagingWaitsForTheRefreshAndEndsOnTheSummary) {
    auto state = std::make_shared<LevelUpDialogState>(LevelWithParts(), std::vector{Kart(KartId::BattleKart3)}, true);
    auto* screen = dynamic_cast<LevelUpDialogContext*>(dialogs->Open(DialogTypeId::LevelUpDialog, state));
    ASSERT_NE(screen, nullptr);
    // Opening the screen sends one refresh of its own, and paging is locked until that request has
    // ended.
    ASSERT_EQ(Refreshes().size(), 1u);
    // Clicks during the refresh are dropped, not saved up: the index stays at 1 after both of
    // them.
    screen->OnReciveBtnClick();
    screen->OnReciveBtnClick();
    EXPECT_EQ(screen->ShowingRewardIndex(), 1);
    EXPECT_FALSE(screen->CanSkip());
    // A failed refresh unlocks the paging all the same.
    http->Fail(Refreshes()[0], "offline");
    // The failure reaches the screen on the next frame, so CanSkip is asked only afterwards.
    Frame();
    ASSERT_TRUE(screen->CanSkip());
    screen->OnReciveBtnClick();
    // The kart page has no count, so its label must be empty and not keep the coins text of the
    // page before.
    EXPECT_EQ(screen->RewardsCountLabel(), "");
    screen->OnReciveBtnClick();
    EXPECT_EQ(screen->RewardsCountLabel(), "7");
    screen->OnReciveBtnClick();
    EXPECT_EQ(screen->RewardsCountLabel(), "8");
    // The last reward is still shown on the opening panel; it takes one more click to switch to
    // the summary.
    EXPECT_TRUE(screen->openingPanel->activeSelf());
    screen->OnReciveBtnClick();
    EXPECT_FALSE(screen->openingPanel->activeSelf());
    EXPECT_TRUE(screen->summaryPanel->activeSelf());
}

TEST_F(LevelScreensTest, TheLevelUpEventIsRaisedWhenTheScreenOpensAndTheXpAnimationIsDropped) {
    // Each Add leaves one entry in AddXpCommands, two in all; opening the screen takes one away
    // and leaves the other.
    User().ProgressContainer().Add(40);
    User().ProgressContainer().Add(60);
    ASSERT_EQ(User().ProgressContainer().AddXpCommands.size(), 2u);
    // The empty vector needs its type spelled out, because make_shared cannot deduce one from bare
    // braces.
    auto state = std::make_shared<LevelUpDialogState>(LevelProgressData(2, 100, 300), std::vector<const Marvane::StaticDatas::Karts::KartStaticData*>{}, true);
    auto* screen = dynamic_cast<LevelUpDialogContext*>(dialogs->Open(DialogTypeId::LevelUpDialog, state));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(User().ProgressContainer().AddXpCommands.size(), 1u);
    // With no karts and no parts only the coins page remains, and so only one summary cell.
    ASSERT_EQ(screen->Rewards().size(), 1u);
    ASSERT_EQ(screen->levelUpContainer->Cells().size(), 1u);
}

TEST_F(LevelScreensTest, SeeProgressOpensTheLevelsRoadOverTheLobby) {
    SetBorders({LevelProgressData(1, 0, 0), LevelProgressData(2, 100, 300), LevelProgressData(3, 250, 400)});
    auto state = std::make_shared<LevelUpDialogState>(LevelProgressData(2, 100, 300), std::vector<const Marvane::StaticDatas::Karts::KartStaticData*>{}, true);
    auto* screen = dynamic_cast<LevelUpDialogContext*>(dialogs->Open(DialogTypeId::LevelUpDialog, state));
    ASSERT_NE(screen, nullptr);
    screen->OnSeeProgressBtnClick();
    Frame();
    // The chain lists the top dialog first. The level-up screen is no longer in it, so going back
    // from the road leads to the lobby.
    EXPECT_EQ(dialogs->GetDialoguesChain(),
              (std::vector<DialogTypeId>{DialogTypeId::LevelProgressDialog, DialogTypeId::LobbyDialog}));
    auto* road = dynamic_cast<LevelProgressDialogContext*>(dialogs->GetLast());
    ASSERT_NE(road, nullptr);
    // Opened with a state: the continue label leads on to the trophy road.
    EXPECT_EQ(road->ContinueBtnLabel(), localization->GetTranslation("gameplay_menu_continue"));
}

// ---- Levels road --------------------------------------------------------------------------------

class LevelsRoadTest : public LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        // Default karts get no reward card, so SportKart1 must not show up in a column even when
        // its unlock level matches.
        staticData->levelProgressStaticData.defaultKarts = {KartId::SportKart1};
        SetBorders({LevelProgressData(1, 0, 0), LevelProgressData(2, 100, 300), LevelProgressData(3, 250, 400),
                    LevelProgressData(4, 400, 500)});
    }
    LevelProgressDialogContext* OpenAt(int xp, std::shared_ptr<LevelProgressDialogState> state = nullptr) {
        // The XP is assigned before Open, because the road picks its level and labels while
        // opening. It goes straight into the field, without the command that Add would queue.
        User().ProgressContainer().ProgressData.XP = xp;
        return dynamic_cast<LevelProgressDialogContext*>(dialogs->Open(DialogTypeId::LevelProgressDialog, state));
    }
    // The cast is unchecked, so pass only components whose transform is a RectTransform.
    static float X(Engine::Component* c) { return static_cast<Engine::RectTransform*>(c->transform())->anchoredPosition.x; }
};

TEST_F(LevelsRoadTest, InsideALevelThePointsTheLabelAndTheFillFollowTheXp) {
    // 150 XP lies between the borders 100 and 250: level 2 is current, the labels of levels 1 and
    // 2 are black and that of level 3 is still white.
    LevelProgressDialogContext* road = OpenAt(150);
    ASSERT_NE(road, nullptr);
    const auto& points = road->LevelPoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0]->LevelLabelColor(), Engine::Color(0, 0, 0, 1));
    EXPECT_EQ(points[1]->LevelLabelColor(), Engine::Color(0, 0, 0, 1));
    EXPECT_EQ(points[2]->LevelLabelColor(), Engine::Color::White());
    EXPECT_EQ(points[1]->PointSprite(), road->reachedPointdSprite);
    EXPECT_EQ(road->CurrentLevelPoint(), points[1]);
    EXPECT_TRUE(points[1]->IsCurrentLvl());
    EXPECT_FALSE(points[2]->IsCurrentLvl());
    EXPECT_EQ(road->NextLevelPoint(), points[2]);
    // Both numbers count from the border of the current level: 150 - 100 = 50 gained of 250 - 100
    // = 150 needed.
    EXPECT_EQ(road->ProgressLabel(), "50/150");
    EXPECT_FALSE(road->IsMaximumLevel());
    // The positions come next frame, from the layout the test gives the bar.
    EXPECT_EQ(road->PendingFrameCalls(), 5u);
    // Set after opening and before the frames run, so that the waiting steps calculate with this
    // start of the bar.
    road->barFillImage->anchoredPosition.x = 10;
    Frames(2);
    float second = X(points[1]), third = X(points[2]);
    ASSERT_GT(third, second);
    // A third of the level is done, so the fill ends a third of the way between the two points,
    // measured from the bar's start at 10 plus a fixed 29. With points at 110 and 200 the width
    // would be 110 + 30 - 10 + 29 = 159.
    EXPECT_FLOAT_EQ(road->barFillImage->sizeDelta.x, second + (third - second) / 3 - 10 + 29);
    EXPECT_FLOAT_EQ(road->progressTitlePos->anchoredPosition.x, (second + third) / 2);
    // The highlight is moved under the column of the current level, so it follows that column's
    // position.
    EXPECT_EQ(road->currLevelBgImage->parent(), road->CurrentRewardColumn()->transform());
    // The steps run once and do not queue themselves again.
    EXPECT_EQ(road->PendingFrameCalls(), 0u);
}

TEST_F(LevelsRoadTest, OnABorderTheLevelIsCurrentNotReachedAndItsCardsAreChecked) {
    LevelProgressDialogContext* road = OpenAt(100);
    ASSERT_NE(road, nullptr);
    auto* point = road->LevelPoints()[1];
    EXPECT_EQ(road->CurrentLevelPoint(), point);
    // XP equal to the border makes level 2 current, yet its point keeps the look of one not
    // reached; that changes only above the border, as with 150 XP in the test before.
    EXPECT_EQ(point->PointSprite(), road->notReachedPointSprite);
    EXPECT_EQ(point->LevelLabelColor(), Engine::Color::White());
    EXPECT_EQ(road->ProgressLabel(), "0/150");
    // The check marks follow the level and not the look of the point: the rewards of level 2 count
    // as received at exactly 100 XP.
    for (auto* card : road->RewardColumns()[1]->Cards()) EXPECT_TRUE(card->IsActiveCheckMark());
    for (auto* card : road->RewardColumns()[2]->Cards()) EXPECT_FALSE(card->IsActiveCheckMark());
    // Opened from the lobby: no continue label.
    EXPECT_EQ(road->ContinueBtnLabel(), "");
}

TEST_F(LevelsRoadTest, AtTheLastLevelTheBarIsFullAndTheSecondNumberIsZero) {
    LevelProgressDialogContext* road = OpenAt(10000);
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->IsMaximumLevel());
    // The last border is 400, so 10000 - 400 = 9600. There is no further level, the next one is
    // the last again, and the second number becomes 400 - 400 = 0.
    EXPECT_EQ(road->ProgressLabel(), "9600/0");
    Frames(2);
    // There is no next point to measure towards, so the width comes from the background of the
    // bar.
    EXPECT_FLOAT_EQ(road->barFillImage->sizeDelta.x, road->barBGImage->rect().width);
}

TEST_F(LevelsRoadTest, ColumnsHoldAtMostFourCardsWithoutDefaultKartsAndCentreAThirdCardAFrameLater) {
    // Level 2 unlocks the karts of unlock level 2; give it three kart-parts entries as well.
    auto& rows = staticData->levelProgressStaticData.LevelProgress.progressLevelDatas;
    // Rows are indexed from 0: rows[2] is level 3 and rows[3] is level 4.
    rows[2].KartParts = {{KartId::SportKart2, 5}};
    rows[3].KartParts = {{KartId::SportKart2, 5}, {KartId::OffTrackKart2, 6}, {KartId::BattleKart1, 7},
                         {KartId::BattleKart2, 8}};
    // Leaves exactly two karts at unlock level 3, one of them a default kart. The others move to
    // 99, beyond the four rows, so authored data can't add cards to the column being counted.
    for (auto& kart : staticData->kartStaticData.karts) {
        if (kart.id == KartId::SportKart1 || kart.id == KartId::BattleKart3) kart.unlockLevel = 3;
        else if (kart.unlockLevel == 3) kart.unlockLevel = 99;
    }
    LevelProgressDialogContext* road = OpenAt(0);
    ASSERT_NE(road, nullptr);
    const auto& columns = road->RewardColumns();
    // Level 1: no coins card.
    for (auto* card : columns[0]->Cards())
        EXPECT_NE(dynamic_cast<Marvane::Contexts::LevelProgress::LevelProgressKartCardContext*>(card), nullptr);
    // Level 3: coins, BattleKart3 (SportKart1 is a default kart), the parts: three cards.
    ASSERT_EQ(columns[2]->Cards().size(), 3u);
    // The coins card comes first, then karts, then parts; the indices used here rely on that
    // order.
    EXPECT_EQ(columns[2]->Cards()[0]->RewardLabel(), "400");
    auto* partsCard = dynamic_cast<Marvane::Contexts::LevelProgress::LevelProgressKartPartsCardContext*>(columns[2]->Cards()[2]);
    ASSERT_NE(partsCard, nullptr);
    EXPECT_EQ(partsCard->CountLabel(), "x5");
    // Level 4: coins and three of the four parts entries.
    EXPECT_EQ(columns[3]->Cards().size(), 4u);

    // The road is laid out as it opens; the third card moves half a cell one frame later.
    float before = X(columns[2]->Cards()[2]);
    // The full column serves as the counterpart: its cards must stay where they are when the lone
    // third card of the other column moves.
    float fourthBefore = X(columns[3]->Cards()[3]);
    Frames(2);
    // The shift is half the cell width, so a cell 200 wide moves the card by 100.
    EXPECT_FLOAT_EQ(X(columns[2]->Cards()[2]), before + columns[2]->gridContainer->cellSize.x / 2);
    EXPECT_FLOAT_EQ(X(columns[3]->Cards()[3]), fourthBefore);
}

TEST_F(LevelsRoadTest, ClosingBeforeTheNextFrameStopsThePendingSteps) {
    LevelProgressDialogContext* road = OpenAt(150);
    ASSERT_NE(road, nullptr);
    // Makes sure that steps are really waiting, as otherwise the zero after closing would prove
    // nothing.
    ASSERT_EQ(road->PendingFrameCalls(), 5u);
    road->BackBtnClick();
    // Closing has to drop the waiting steps at once, since they would otherwise work on a screen
    // that is gone.
    EXPECT_EQ(road->PendingFrameCalls(), 0u);
    // Runs past the frame in which the steps were due, to show that nothing is left to fire or to
    // reopen the road.
    Frames(2);
    EXPECT_EQ(dialogs->GetDialoguesChain(), std::vector<DialogTypeId>{DialogTypeId::LobbyDialog});
}

}  // namespace
}  // namespace RewardScreensTest
