/*
 * Checks which HUD buttons respond in a tutorial match and in an ordinary one, and when the pause
 * button starts to work. StartTutorialMatch sets the tutorial flag and lesson first, then builds
 * the HUD, activates it and calls Initialize, so the HUD finds that state when it starts. From
 * there the tests raise service events or press buttons and read back button flags, analytics
 * entries and the dialog stack. The services come from the base fixture; the HUD and its buttons
 * are kept as plain pointers for one test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "karts/ControlWidgets.h"
#include "matchui/DoubleClickBtn.h"
#include "match/PauseController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/MatchOverlayViews.h"
#include "matchui/PauseDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace {

using Marvane::TutorialSectionType;
using TarnwellKartPhysics::HUDDialogContext;

// The match HUD of the tutorial match: the tutorial service runs, its current lesson is the
// gameplay one, and the HUD's template gets one extra button that is not for the tutorial.
class HUDTutorialTest : public TutorialTest::TutorialFixture {
protected:
    // The ASSERT at the end leaves just this helper, not the test that called it, so callers check
    // HasFatalFailure() before they touch skip.
    void StartTutorialMatch(TutorialSectionType section = TutorialSectionType::Gameplay) {
        tutorial->SetTutorial(true);
        tutorial->CurrentTutorialStage().SetCurrentTutorialSection(section);
        auto* brake = MakeObject("Brake")->AddComponent<Marvane::DoubleClickBtn>();
        auto* drift = MakeObject("Drift")->AddComponent<TarnwellKartPhysics::DriftBtn>();
        hud = HUDDialogContext::Build(brake, drift, nullptr, false);
        Engine::GameObject* extra = Engine::GameObject::Create("Leaderboard", hud->transform());
        extra->AddComponent<Engine::UI::Image>();
        notForTutorial = extra->AddComponent<Engine::UI::Button>();
        // Added while the HUD is still inactive, so the button is in the list before activation
        // and Initialize can act on it.
        hud->_nonTutorialButtons.push_back(notForTutorial);
        hud->gameObject()->SetActive(true);
        hud->Initialize(nullptr);
        skip = hud->_skipTutorialBtn;
        ASSERT_NE(skip, nullptr);
    }
    int Skips() const {
        return static_cast<int>(std::count(analytics->tutorialEvents.begin(), analytics->tutorialEvents.end(), "Action Skipped"));
    }
    // Both flags have to be on, so a button that is shown but greyed, or enabled but hidden,
    // counts as not offered.
    bool SkipOffered() const { return skip->gameObject()->activeSelf() && skip->interactable(); }

    HUDDialogContext* hud = nullptr;
    Engine::UI::Button* notForTutorial = nullptr;
    Engine::UI::Button* skip = nullptr;
};

TEST_F(HUDTutorialTest, TheSkipButtonIsOfferedWhileNoTutorialMessageIsOpenAndSkipsTheLessonOnce) {
    StartTutorialMatch();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(notForTutorial->interactable());
    EXPECT_FALSE(skip->gameObject()->activeSelf()) << "hidden until the first message has been dismissed";
    EXPECT_FALSE(skip->interactable());

    int dismissed = 0;
    tutorial->ShowMessage("Drive!", [&] { ++dismissed; });
    ASSERT_NE(Message(), nullptr);
    Simulate(0.7);
    EXPECT_FALSE(SkipOffered()) << "a message is open";
    Find<Engine::UI::Button>(Message(), "OkButton")->Press();
    Simulate(0.5);
    ASSERT_EQ(dismissed, 1);
    EXPECT_TRUE(SkipOffered());
    // Raised by hand with no real message behind it: true withdraws the button and false brings it
    // back, so the event is enough to drive the offer.
    tutorial->OnMessageStatusChanged.Raise(true);
    EXPECT_FALSE(SkipOffered());
    tutorial->OnMessageStatusChanged.Raise(false);
    ASSERT_TRUE(SkipOffered());

    skip->Press();
    EXPECT_TRUE(tutorial->SkipState());
    EXPECT_EQ(Skips(), 1);
}

TEST_F(HUDTutorialTest, OutsideTheGameplayLessonTheSkipButtonStaysAsTheTemplateLeftIt) {
    StartTutorialMatch(TutorialSectionType::Shop);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(notForTutorial->interactable()) << "still a tutorial match";
    // In the gameplay lesson this same event brings the button up; here it has to stay hidden.
    tutorial->OnMessageStatusChanged.Raise(false);
    EXPECT_FALSE(skip->gameObject()->activeSelf());
    // Forced on by hand so that the press gets past a hidden or disabled button; zero skips then
    // points to the missing listener.
    skip->gameObject()->SetActive(true);
    skip->SetInteractable(true);
    skip->Press();
    EXPECT_EQ(Skips(), 0) << "the click was never wired";
}

TEST_F(HUDTutorialTest, AnOrdinaryMatchKeepsEveryButtonAndWiresNoSkip) {
    auto* brake = MakeObject("Brake")->AddComponent<Marvane::DoubleClickBtn>();
    auto* drift = MakeObject("Drift")->AddComponent<TarnwellKartPhysics::DriftBtn>();
    hud = HUDDialogContext::Build(brake, drift, nullptr, false);
    Engine::GameObject* extra = Engine::GameObject::Create("Leaderboard", hud->transform());
    extra->AddComponent<Engine::UI::Image>();
    notForTutorial = extra->AddComponent<Engine::UI::Button>();
    hud->_nonTutorialButtons.push_back(notForTutorial);
    // Counted after the build and before activation, so a subscription made on activation would
    // show as a difference. Initialize isn't called in this test.
    const std::size_t listeners = tutorial->OnMessageStatusChanged.Count();
    hud->gameObject()->SetActive(true);
    EXPECT_TRUE(notForTutorial->interactable());
    EXPECT_EQ(tutorial->OnMessageStatusChanged.Count(), listeners);
}

// The pause button opens the pause screen on the dialog stack, once the round-start count is over.
TEST_F(HUDTutorialTest, ThePauseButtonOpensThePauseDialogOnTheDialogStackAfterTheRoundStartCount) {
    Marvane::MatchOverlayViews::RegisterDialogs();
    auto* brake = MakeObject("Brake")->AddComponent<Marvane::DoubleClickBtn>();
    auto* drift = MakeObject("Drift")->AddComponent<TarnwellKartPhysics::DriftBtn>();
    hud = HUDDialogContext::Build(brake, drift);
    hud->Initialize(nullptr);
    Engine::UI::Button* pause = hud->pauseDialogBtn;
    pause->Press();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty()) << "not before the count";
    gameplay->OnRoundStartCountdownFinished.Raise();
    ASSERT_TRUE(pause->interactable());
    pause->Press();
    // The whole chain is compared, so the earlier press must not have left a second entry behind.
    ASSERT_EQ(dialogs->GetDialoguesChain(), std::vector<DialogTest::DialogTypeId>{DialogTest::DialogTypeId::PauseDialog});
    EXPECT_NE(dynamic_cast<Marvane::Contexts::PauseDialogContext*>(dialogs->GetLast()), nullptr);
    EXPECT_TRUE(gameplay->PauseController()->IsOnPause());
    EXPECT_FALSE(hud->gameObject()->activeSelf()) << "the pause hides the HUD";
}

}  // namespace
