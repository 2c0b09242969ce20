/*
 * Runs a match with its HUD and checks the spectator controls, the unstuck countdown and the
 * players counter against the match state behind them. Every test calls StartWithHud() first and
 * returns when HasFatalFailure() reports trouble, because a fatal assertion inside a called
 * function ends only that function. The tests then act from the match side, by spectating,
 * unstucking or defeating bots, or press the spectator buttons, and read the outcome from the
 * widgets. Effects that take time are checked after Wait, Frame or Pump.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OverlaysFixture.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "match/KartHealth.h"
#include "matchui/DragArea.h"
#include "matchui/PlayersCounterContext.h"
#include "matchui/SpectatorUI.h"
#include "matchui/UnstuckOverlay.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace MarvaneTest {
namespace {

using Marvane::MatchPlayerBehaviour;
using TarnwellKartPhysics::Kart;

std::string Translation(const std::string& key) {
    return Marvane::ServiceLocator::Get<Marvane::LocalizationManager>()->GetTranslation(key);
}

// The size test must come first: with a longer tail the unsigned subtraction would wrap and
// compare would throw. For "12s" and "2s" the comparison starts at position 1 and succeeds.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ---- Spectator controls ---------------------------------------------------------------------------

class SpectatorUITest : public OverlaysFixture {
protected:
    // Needs all five controls active, while ControlsHidden needs all five inactive. The two are
    // not opposites: if one button stays behind, both return false, so a half-switched set fails
    // either expectation.
    bool ControlsShown() const {
        Marvane::SpectatorUI* ui = overlays.spectator;
        return ui->_previous->gameObject()->activeSelf() && ui->_next->gameObject()->activeSelf() &&
               ui->_exit->gameObject()->activeSelf() && ui->_playerName->gameObject()->activeSelf() &&
               ui->rearViewTog->gameObject()->activeSelf();
    }
    bool ControlsHidden() const {
        Marvane::SpectatorUI* ui = overlays.spectator;
        return !ui->_previous->gameObject()->activeSelf() && !ui->_next->gameObject()->activeSelf() &&
               !ui->_exit->gameObject()->activeSelf() && !ui->_playerName->gameObject()->activeSelf() &&
               !ui->rearViewTog->gameObject()->activeSelf();
    }
    std::string NameOf(MatchPlayerBehaviour* player) const { return player->CurrentKart()->KartName(); }
};

TEST_F(SpectatorUITest, TheControlsWrapBothWaysThroughTheWatchablePlayersShowingEachKartsName) {
    StartWithHud();
    if (HasFatalFailure()) return;
    ASSERT_NE(overlays.spectator, nullptr);
    EXPECT_TRUE(ControlsHidden()) << "until spectating starts";
    // A null target names no kart to begin with; the checks below expect the watching to start at
    // index 0.
    spectator()->Spectate(nullptr);
    EXPECT_TRUE(ControlsShown());
    const std::vector<MatchPlayerBehaviour*> players = spectator()->GetPlayers();
    // With three players the first, second and last are different, so the wrap to the back and the
    // step to players[1] cannot be confused.
    ASSERT_GE(players.size(), 3u);
    ASSERT_EQ(spectator()->TargetIndex(), 0);
    EXPECT_EQ(overlays.spectator->_playerName->text, NameOf(players.front()));

    overlays.spectator->_previous->Press();
    // The size is cast to int because the index is signed. With three players, one step back from
    // 0 gives 2.
    EXPECT_EQ(spectator()->TargetIndex(), static_cast<int>(players.size()) - 1) << "back from the first: the last";
    EXPECT_EQ(overlays.spectator->_playerName->text, NameOf(players.back()));
    EXPECT_EQ(spectator()->Target(), players.back());
    overlays.spectator->_next->Press();
    EXPECT_EQ(spectator()->TargetIndex(), 0) << "on from the last: the first";
    EXPECT_EQ(overlays.spectator->_playerName->text, NameOf(players.front()));
    overlays.spectator->_next->Press();
    EXPECT_EQ(overlays.spectator->_playerName->text, NameOf(players[1]));
    EXPECT_EQ(hud->TargetKart(), players[1]->CurrentKart()) << "the HUD follows the watched kart";
}

TEST_F(SpectatorUITest, APlayersChosenNameIsShownAsPlainText) {
    StartWithHud();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(overlays.spectator->_playerName->richText);
    Kart* bot = spectator()->GetPlayers().front()->CurrentKart();
    bot->SetKartName("<color=red>Boss</color><br>x");
    // The name is set before the watching starts, so the test does not depend on the label
    // following a later rename.
    spectator()->Spectate(bot);
    EXPECT_EQ(overlays.spectator->_playerName->text, "<color=red>Boss</color><br>x");
    EXPECT_FALSE(overlays.spectator->_playerName->richText) << "the tags stay visible characters";
}

TEST_F(SpectatorUITest, ExitHidesTheControlsAndEndsTheMatchAsAFinishedOneForThisPlayer) {
    StartWithHud();
    if (HasFatalFailure()) return;
    // A count instead of a flag, so that a second finish notice for the same exit would fail the
    // test too.
    int finishes = 0;
    solo->gameplay.OnRoundFinished.Subscribe(
        [&](const Marvane::LeaderboardsItemModel&, const std::vector<Marvane::LeaderboardsItemModel>&) { ++finishes; });
    spectator()->Spectate(nullptr);
    ASSERT_TRUE(ControlsShown());
    overlays.spectator->_exit->Press();
    EXPECT_TRUE(ControlsHidden());
    EXPECT_EQ(finishes, 1);
    // The round must be over for this player while the three checks below tell this ending apart
    // from a global finish, a leave, and a spectator who is still watching.
    EXPECT_FALSE(solo->gameplay.RoundStarted());
    EXPECT_FALSE(solo->gameplay.RoundFinishedByServer()) << "not a global finish";
    EXPECT_FALSE(MyStatistics().hasLeft) << "not a leave by button";
    EXPECT_FALSE(spectator()->IsSpectator) << "the round's end stops the watching";
}

// ---- Unstuck overlay ------------------------------------------------------------------------------

class UnstuckOverlayTest : public OverlaysFixture {
protected:
    Marvane::UnstuckOverlay* overlay() const { return overlays.unstuck; }
    // Opacity and visibility are separate: the alpha comes from the CanvasGroup beside the overlay
    // component, Shown() from the active flag of the object behind its overlay field. At the start
    // of a fade-in the overlay is shown with alpha 0.
    Engine::UI::CanvasGroup* group() const { return overlay()->GetComponent<Engine::UI::CanvasGroup>(); }
    bool Shown() const { return overlay()->overlay->gameObject()->activeSelf(); }
    const std::string& Text() const { return overlay()->text->text; }
};

TEST_F(UnstuckOverlayTest, TheCountdownFadesInShowsTheWholeSecondsLeftAndFadesOutWhenTheKartIsBack) {
    StartWithHud();
    if (HasFatalFailure()) return;
    EXPECT_EQ(overlay()->unstuckText, Translation("gameplay_ui_unstuck_text"));
    EXPECT_EQ(overlay()->cancelText, Translation("gameplay_ui_unstuck_cancel_text"));
    EXPECT_FALSE(Shown()) << "hidden at wake";
    unstuck()->Unstuck();
    // UnstuckProgress() holds the seconds left and falls towards 0, so a value above 0 means the
    // countdown is running.
    ASSERT_GT(unstuck()->UnstuckProgress(), 0.0f);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(group()->alpha, 0.0f) << "the fade-in starts from nothing";
    EXPECT_EQ(Text(), overlay()->unstuckText + std::to_string(unstuck()->UnstuckDuration()) + "s") << "written at once";
    Wait(1.0);
    EXPECT_FLOAT_EQ(group()->alpha, 1.0f);

    // 2.7 s left: whole seconds, truncated.
    const float duration = static_cast<float>(unstuck()->UnstuckDuration());
    // The countdown starts at the full duration, so that duration is a sufficient limit for it to
    // fall to 2.7.
    ASSERT_TRUE(Pump([&] { return unstuck()->UnstuckProgress() <= 2.7f; }, duration));
    // One more step lets the label catch up with the progress that ended the pump.
    Frame(kStep);
    // The reading must still be above 2 after the extra step, or truncation would give 1. Between
    // 2.0 and 2.7 it gives 2, where rounding 2.7 would give 3.
    ASSERT_GT(unstuck()->UnstuckProgress(), 2.0f);
    EXPECT_TRUE(EndsWith(Text(), "2s")) << Text();
    // The suffix check alone would also accept "12s"; comparing the whole text rules that out.
    EXPECT_EQ(Text(), overlay()->unstuckText + "2s");

    ASSERT_TRUE(Pump([&] { return unstuck()->UnstuckProgress() <= 0.0f; }, 3.0));
    // IsActive() turns false as soon as the countdown ends, while the object stays shown until its
    // fade is over.
    EXPECT_FALSE(overlay()->IsActive());
    Wait(0.5);
    EXPECT_TRUE(Shown()) << "fading out";
    // Together with the 0.5 s above this makes 1.1 s, just past a fade of one second.
    Wait(0.6);
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(group()->alpha, 0.0f);
    EXPECT_NE(Text(), overlay()->cancelText) << "no cancel";
}

TEST_F(UnstuckOverlayTest, ACancelWhileFadingInJumpsToFullAlphaThenFadesOutInSineWithTheCancelText) {
    StartWithHud();
    if (HasFatalFailure()) return;
    unstuck()->Unstuck();
    // Stops partway through the fade-in, so that the jump to full alpha on cancel can be seen.
    Wait(0.3);
    ASSERT_GT(group()->alpha, 0.0f);
    ASSERT_LT(group()->alpha, 1.0f) << "still fading in";
    unstuck()->Cancel();
    EXPECT_FLOAT_EQ(group()->alpha, 1.0f) << "at once";
    EXPECT_EQ(Text(), overlay()->cancelText);
    Wait(0.5);
    // In-sine leaves about 0.71 at half time; a linear fade would be at 0.5.
    EXPECT_GT(group()->alpha, 0.6f);
    // Half way through, in-sine gives cos(45 degrees), about 0.707. The bounds leave roughly 0.1
    // on either side for the frame steps and still exclude the linear 0.5.
    EXPECT_LT(group()->alpha, 0.8f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), overlay()->cancelText) << "readable while it fades";
    Wait(0.6);
    EXPECT_FLOAT_EQ(group()->alpha, 0.0f);
    EXPECT_FALSE(Shown()) << "the overlay object is inactive after the fade";
}

// ---- Players counter ------------------------------------------------------------------------------

class PlayersCounterTest : public OverlaysFixture {
protected:
    // Registers the tutorial manager before the HUD is shown, so the counter can find the tutorial
    // flag when it appears. The service locator takes ownership of the manager.
    void BeforeHudShown() override {
        if (!tutorialMatch) return;
        Marvane::ServiceLocator::Instance()
            ->AddOwned(std::make_unique<Marvane::TutorialManager>())
            ->SetIsTutorial(true);
    }
    // The bot's last life goes: it is defeated.
    void Defeat(Kart* bot) {
        // Two deaths are already on record when Kill adds the next one, so a single kill is enough
        // to defeat the bot. The count has to be set before the kill.
        bot->Player->Data().PlayerStatistics.deathCount = 2;
        Kill(bot);
    }

    // Read by BeforeHudShown(), so a test must set it before StartWithHud(); a later change has no
    // effect.
    bool tutorialMatch = false;
};

TEST_F(PlayersCounterTest, TwoOfTwentyDefeatedRead18And2OnTheBoundLabels) {
    StartWithHud();
    if (HasFatalFailure()) return;
    Marvane::PlayersCounterContext* counter = overlays.playersCounter;
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->gameObject()->activeInHierarchy());
    // Despite its name this label counts the players not yet defeated: it goes 20, 19, 18 while
    // the other goes 0, 1, 2, and the sum stays 20.
    EXPECT_EQ(counter->AllPlayersLabel(), "20");
    EXPECT_EQ(counter->DeadPlayersLabel(), "0");
    // TextAt reads the label in the HUD itself, so a correct value in the context with a broken
    // binding still fails.
    EXPECT_EQ(TextAt(counter, "AllPlayersLabel"), "20");
    EXPECT_EQ(TextAt(counter, "DeadPlayersLabel"), "0");

    const std::vector<Kart*> bots = Bots();
    ASSERT_GE(bots.size(), 2u);
    Defeat(bots[0]);
    // The defeat may take some frames to reach the counter, hence the pump of up to 2 s. The
    // second bot is defeated only after the first has been counted, so each step is seen
    // separately.
    ASSERT_TRUE(Pump([&] { return counter->DeadPlayersLabel() == "1"; }, 2.0)) << counter->DeadPlayersLabel();
    EXPECT_EQ(counter->AllPlayersLabel(), "19");
    Defeat(bots[1]);
    ASSERT_TRUE(Pump([&] { return counter->DeadPlayersLabel() == "2"; }, 2.0)) << counter->DeadPlayersLabel();
    EXPECT_EQ(counter->AllPlayersLabel(), "18");
    EXPECT_EQ(TextAt(counter, "AllPlayersLabel"), "18");
    EXPECT_EQ(TextAt(counter, "DeadPlayersLabel"), "2");
}

TEST_F(PlayersCounterTest, InTheTutorialMatchTheCounterIsHiddenAndCountsNothing) {
    tutorialMatch = true;
    // The event is static and may already have listeners, so the count before the start serves as
    // the baseline instead of zero.
    const std::size_t listeners = MatchPlayerBehaviour::OnPlayerDefeatedUpdated.Count();
    StartWithHud();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(overlays.playersCounter->gameObject()->activeSelf());
    EXPECT_EQ(MatchPlayerBehaviour::OnPlayerDefeatedUpdated.Count(), listeners);
}

}  // namespace
}  // namespace MarvaneTest
