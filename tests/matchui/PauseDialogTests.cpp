/*
 * Drives the pause dialog through a live solo match with its HUD and checks what each way out of
 * it does to the pause state, the HUD, the dialog and popup stacks and the own player's record.
 * StartWithHud has to run before a test touches hud, solo or myData, and a test returns at once if
 * it failed. Tests then open the dialog, press its buttons by object name and read the shared
 * match state back. A listener put on the match before the HUD is shown counts the finishes, so
 * one end can be told from two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OverlaysFixture.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/ViewBuilding.h"
#include "match/KartHealth.h"
#include "match/PauseController.h"
#include "matchui/HealthBar.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/i18n/LocalizationSystem.h"
#include "matchui/PauseDialogContext.h"
#include "matchui/UnstuckOverlay.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace MarvaneTest {
namespace {

using Marvane::Contexts::PauseDialogContext;
using Marvane::Dialogs::ConfirmationDialogContext;
using Marvane::Dialogs::DialogTypeId;

// The lives match with its HUD; the pause dialog opened as the HUD's pause button opens it.
class PauseDialogTest : public OverlaysFixture {
protected:
    // Runs inside StartWithHud, after the match and overlays are built and before the HUD is
    // initialised with the kart. A test therefore has to set tutorialMatch before it calls
    // StartWithHud; a later change is not read.
    void BeforeHudShown() override {
        if (tutorialMatch)
            Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::TutorialManager>())->SetIsTutorial(true);
        // Being subscribed this early, the listener is already part of any OnRoundFinished.Count()
        // that a test takes after StartWithHud.
        solo->gameplay.OnRoundFinished.Subscribe(
            [this](const Marvane::LeaderboardsItemModel&, const std::vector<Marvane::LeaderboardsItemModel>&) { ++finishes; });
    }
    // Opens the dialog through the HUD button's own handler. The button is made interactable first
    // because a press on a disabled button is ignored. The result is null when the top screen is
    // not a pause dialog, so callers assert on it before use.
    PauseDialogContext* OpenPause() {
        hud->pauseDialogBtn->SetInteractable(true);
        hud->pauseDialogBtn->Press();
        return dynamic_cast<PauseDialogContext*>(dialogs->GetLast());
    }
    Engine::UI::Button* ButtonOf(PauseDialogContext* pause, const std::string& name) const {
        return Find<Engine::UI::Button>(pause, "Panel/" + name);
    }
    // Looks at the top popup alone, so it gives null when another kind of popup lies above the
    // confirmation; Popups counts the whole stack instead.
    ConfirmationDialogContext* Confirmation() const { return dynamic_cast<ConfirmationDialogContext*>(popups->GetLast()); }
    bool OnPause() const { return solo->gameplay.PauseController()->IsOnPause(); }
    bool HudShown() const { return hud->gameObject()->activeSelf(); }

    bool tutorialMatch = false;
    // A count and not a flag, so that a match which is finished twice by one leave fails the
    // checks for 1.
    int finishes = 0;
};

TEST_F(PauseDialogTest, OpeningPausesAndHidesTheHudAndContinueResumesWithTheHealthBarSetAtOnce) {
    StartWithHud();
    if (HasFatalFailure()) return;
    std::vector<Engine::Color> backgrounds;
    // The event belongs to the class and not to one dialog, and the lambda refers to a local
    // vector, so the token is kept and the listener is removed at the end of the test.
    const Engine::EventToken background = Marvane::BackGroundContext::onImageChanged.Subscribe(
        [&](Engine::Color color, Engine::UI::SpriteRef) { backgrounds.push_back(color); });
    PauseDialogContext* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->DialogType(), DialogTypeId::PauseDialog);
    EXPECT_TRUE(OnPause());
    EXPECT_FALSE(HudShown());
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0], pause->backGroundClr);
    EXPECT_FALSE(pause->IsActiveDevBtn());
    EXPECT_FALSE(Find<Engine::UI::Image>(pause, "DevButton")->gameObject()->activeSelf()) << "nothing sets the flag";

    // A hit while paused animates the bar; continue sets it at once.
    Marvane::DamageParameters hit(40, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    Mine()->Health->TakeDamage(hit);
    const float expected = static_cast<float>(Mine()->Health->CurrentValue()) / static_cast<float>(Mine()->Health->MaxValue());
    // Without this the bar checks would prove nothing: a hit that took no health would leave the
    // expected ratio at 1, where the bar already stands.
    ASSERT_LT(expected, 1.0f);
    // No frame runs between the hit and this read, so the bar is still above the new ratio. The
    // exact value after Continue then has to come from the button and not from an animation that
    // had run out.
    ASSERT_GT(hud->_HealthBar->bar->Value(), expected) << "still animating";
    ButtonOf(pause, "ContinueButton")->Press();
    EXPECT_EQ(Screens(DialogTypeId::PauseDialog), 0);
    EXPECT_FALSE(OnPause());
    EXPECT_TRUE(HudShown());
    EXPECT_FLOAT_EQ(hud->_HealthBar->bar->Value(), expected);
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_EQ(backgrounds[1], Engine::Color(0, 0, 0, 0)) << "the background cleared";
    Marvane::BackGroundContext::onImageChanged.Unsubscribe(background);
}

TEST_F(PauseDialogTest, OpeningAndClosingTwiceLeavesNoRoundFinishedListenerBehind) {
    StartWithHud();
    if (HasFatalFailure()) return;
    // Taken while no pause is open. Each opening may add exactly one listener and each closing has
    // to take it away; if the first closing missed it, the second opening would read listeners +
    // 2.
    const std::size_t listeners = solo->gameplay.OnRoundFinished.Count();
    for (int round = 0; round < 2; ++round) {
        PauseDialogContext* pause = OpenPause();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(solo->gameplay.OnRoundFinished.Count(), listeners + 1);
        pause->OnContinueButtonClick();
        Frame(kStep);
    }
    EXPECT_EQ(solo->gameplay.OnRoundFinished.Count(), listeners);
    // Another popup open at the end stays: no forgotten pause closes it.
    ASSERT_NE(popups->Open(DialogTypeId::ConfirmationDialog,
                           std::make_shared<Marvane::Dialogs::ConfirmationDialogState>(
                               nullptr, nullptr, Marvane::Dialogs::ConfirmationDialogType::Exit)),
              nullptr);
    // Ends the round with no pause open. A dialog that still listened could react by closing a
    // confirmation, as an open pause does when the match ends under it.
    ASSERT_TRUE(solo->gameplay.FinishAndShowResults(false, false, true, false, false, false));
    EXPECT_EQ(Popups(DialogTypeId::ConfirmationDialog), 1);
    EXPECT_FALSE(OnPause());
}

TEST_F(PauseDialogTest, InTheTutorialTheNonTutorialButtonsAreShownButCannotBePressed) {
    tutorialMatch = true;
    StartWithHud();
    if (HasFatalFailure()) return;
    PauseDialogContext* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    // An empty list would let the loop below pass without checking a single button.
    ASSERT_FALSE(pause->_nonTutorialButtons.empty());
    for (Engine::UI::Button* button : pause->_nonTutorialButtons) {
        EXPECT_TRUE(button->gameObject()->activeSelf()) << button->gameObject()->name();
        EXPECT_FALSE(button->interactable()) << button->gameObject()->name();
    }
    EXPECT_TRUE(ButtonOf(pause, "ContinueButton")->interactable());
    EXPECT_TRUE(ButtonOf(pause, "UnstuckButton")->interactable());
    ButtonOf(pause, "ExitButton")->Press();
    EXPECT_EQ(Popups(DialogTypeId::ConfirmationDialog), 0) << "the press does nothing";
}

TEST_F(PauseDialogTest, EveryButtonReadsItsText) {
    // The default texts are loaded only when no source is present and reset only in that case, so
    // a table that was there before the test is left as it was.
    const bool ownTable = I18n::LocalizationSystem::Sources().empty();
    if (ownTable) ASSERT_TRUE(I18n::LocalizationSystem::LoadDefaultSource());
    StartWithHud();
    if (HasFatalFailure()) return;
    PauseDialogContext* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    const std::pair<const char*, const char*> labels[] = {
        {"ContinueButton", "Continue"}, {"SettingsButton", "Settings"}, {"UnstuckButton", "Unstuck"}, {"ExitButton", "Exit"}};
    for (const auto& [button, text] : labels) EXPECT_EQ(Marvane::Views::ButtonLabel(ButtonOf(pause, button))->text, text);
    if (ownTable) I18n::LocalizationSystem::ResetForTests();
}

TEST_F(PauseDialogTest, WhileSpectatingLeaveEndsTheMatchAtOnceAsAFinishedOne) {
    StartWithHud();
    if (HasFatalFailure()) return;
    spectator()->IsSpectator = true;
    // Opened on the dialog manager and not with OpenPause, so the HUD's button plays no part while
    // spectating.
    PauseDialogContext* pause = dynamic_cast<PauseDialogContext*>(dialogs->Open(DialogTypeId::PauseDialog));
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(ButtonOf(pause, "UnstuckButton")->interactable()) << "a spectator has no kart to unstick";
    EXPECT_TRUE(ButtonOf(pause, "ExitButton")->interactable());
    ButtonOf(pause, "ExitButton")->Press();
    EXPECT_EQ(Popups(DialogTypeId::ConfirmationDialog), 0) << "no confirmation";
    EXPECT_EQ(Screens(DialogTypeId::PauseDialog), 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(solo->gameplay.RoundStarted());
    // A spectator's exit and a confirmed leave both raise one finish and end the round; hasLeft is
    // what tells them apart.
    EXPECT_FALSE(MyStatistics().hasLeft) << "not a leave by button";
    EXPECT_FALSE(OnPause());
}

TEST_F(PauseDialogTest, LeaveAsksWithTheExitTextsDeclineKeepsThePauseAndConfirmLeavesByButton) {
    StartWithHud();
    if (HasFatalFailure()) return;
    PauseDialogContext* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    ButtonOf(pause, "ExitButton")->Press();
    ConfirmationDialogContext* confirmation = Confirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(pause->ConfirmationDialogOpened());
    // The expected texts are looked up by key in the same service the popup uses, so the check
    // tells which preset was chosen and does not depend on the wording.
    auto* localization = Marvane::ServiceLocator::Get<Marvane::LocalizationManager>();
    EXPECT_EQ(confirmation->ContentText(), localization->GetTranslation("popup_exit_text")) << "the Exit preset";
    EXPECT_EQ(confirmation->TitleText(), localization->GetTranslation("gameplay_menu_exit"));

    confirmation->OnDeclineClick();
    Frame(kStep);
    EXPECT_EQ(Popups(DialogTypeId::ConfirmationDialog), 0);
    EXPECT_FALSE(pause->ConfirmationDialogOpened());
    EXPECT_EQ(dialogs->GetLast(), pause) << "the pause stays open";
    EXPECT_TRUE(OnPause());
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(solo->gameplay.RoundStarted());

    // Asking again after the decline shows that the button still works and that the dialog no
    // longer counts a confirmation as open.
    ButtonOf(pause, "ExitButton")->Press();
    ASSERT_NE(Confirmation(), nullptr);
    // Fetched anew, since the pointer from the first question belongs to a popup that has been
    // closed.
    Confirmation()->OnConfirmClick();
    EXPECT_EQ(Popups(DialogTypeId::ConfirmationDialog), 0);
    EXPECT_EQ(Screens(DialogTypeId::PauseDialog), 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(solo->gameplay.RoundStarted());
    EXPECT_TRUE(MyStatistics().hasLeft) << "a leave by button";
    EXPECT_FALSE(OnPause());
}

TEST_F(PauseDialogTest, AMatchThatEndsWhileTheLeaveConfirmationIsOpenClosesItSoItsConfirmCannotRun) {
    StartWithHud();
    if (HasFatalFailure()) return;
    PauseDialogContext* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    ButtonOf(pause, "ExitButton")->Press();
    ConfirmationDialogContext* confirmation = Confirmation();
    ASSERT_NE(confirmation, nullptr);
    // A popup opened above the confirmation meanwhile stays.
    ASSERT_NE(popups->Open(DialogTypeId::ErrorDialog), nullptr);
    ASSERT_TRUE(solo->gameplay.FinishAndShowResults(true, false, false, false, false, false));
    // The confirmation is the lower of the two popups, so closing just the top one would fail both
    // counts: the confirmation would still be there and the error dialog gone.
    EXPECT_EQ(Popups(DialogTypeId::ConfirmationDialog), 0);
    EXPECT_EQ(Popups(DialogTypeId::ErrorDialog), 1);
    EXPECT_FALSE(pause->ConfirmationDialogOpened());
    Frame(kStep);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(MyStatistics().hasLeft) << "the confirm never ran";
}

TEST_F(PauseDialogTest, UnstuckClosesThePauseAndStartsTheCountdownWithItsOverlay) {
    StartWithHud();
    if (HasFatalFailure()) return;
    PauseDialogContext* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    ButtonOf(pause, "UnstuckButton")->Press();
    EXPECT_TRUE(logs->Contains("I'm stuck! Clicked"));
    EXPECT_EQ(Screens(DialogTypeId::PauseDialog), 0);
    EXPECT_FALSE(OnPause());
    EXPECT_TRUE(HudShown());
    // Read before any frame runs after the press, while the countdown still stands at its full
    // duration. A frame pumped in between could already have moved it.
    EXPECT_FLOAT_EQ(unstuck()->UnstuckProgress(), static_cast<float>(unstuck()->UnstuckDuration()));
    EXPECT_TRUE(overlays.unstuck->IsActive());
    EXPECT_TRUE(overlays.unstuck->overlay->gameObject()->activeSelf());
}

}  // namespace
}  // namespace MarvaneTest
