/*
 * Opens the dialog in which a player picks a control scheme, works its toggles and its button, and
 * checks which scheme is reported. The choice leaves the dialog through a static event, which the
 * fixture listens to from before the dialog opens until teardown. Fades and size changes are
 * checked after simulated time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TutorialFixture.h"
#include "matchui/tutorial/TutorialControlSelectionDialogContext.h"
#include "matchui/tutorial/TutorialControlToggleAnimation.h"
#include "platform/ui/Graphic.h"

namespace TutorialTest {
namespace {

using Marvane::ControlType;
using Marvane::TutorialControlSelectionDialogContext;

class ControlChoiceTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // The event belongs to the class and not to one popup, so it outlives both the popup and
        // this fixture. The token is kept so that TearDown can take the handler off before the
        // fixture it captures is gone.
        token = TutorialControlSelectionDialogContext::OnControlSelected.Subscribe([this](ControlType t) { chosen.push_back(t); });
        popup = dynamic_cast<TutorialControlSelectionDialogContext*>(
            notifications->Open(Marvane::Dialogs::DialogTypeId::TutorialControlSelectionDialog));
        // A failure here skips the test body, so the tests can use the popup without checking it.
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {
        TutorialControlSelectionDialogContext::OnControlSelected.Unsubscribe(token);
        TutorialFixture::TearDown();
    }
    Engine::UI::Toggle* Toggle(const char* name) { return Find<Engine::UI::Toggle>(popup, std::string("Toggles/") + name); }
    void Confirm() { Find<Engine::UI::Button>(popup, "ConfirmButton")->Press(); }

    TutorialControlSelectionDialogContext* popup = nullptr;
    std::vector<ControlType> chosen;
    Engine::EventToken token = 0;
};

TEST_F(ControlChoiceTest, ConfirmingUntouchedReportsTheJoystickOnceAndClosesAMomentLater) {
    Simulate(0.4);
    EXPECT_FLOAT_EQ(popup->GetComponent<Engine::UI::CanvasGroup>()->alpha, 1);
    Confirm();
    // The second press comes while the dialog is still closing and must not report the choice
    // again.
    Confirm();
    EXPECT_EQ(chosen, std::vector<ControlType>{ControlType::Joystick});
    // The dialog is still there 0.25 s after the press and gone by 0.35 s.
    Simulate(0.25);
    EXPECT_EQ(notifications->GetLast(), popup);
    Simulate(0.1);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(ControlChoiceTest, OnlyTurningAToggleOnChoosesItsScheme) {
    Toggle("Arrows")->SetIsOn(true);  // the group turns the joystick off
    EXPECT_FALSE(Toggle("Joystick")->isOn());
    EXPECT_EQ(popup->Selected(), ControlType::SteerButtons);
    Toggle("Swipes")->SetIsOn(true);
    EXPECT_EQ(popup->Selected(), ControlType::Swipes);
    // A toggle that goes off also calls its handler, with false. Such a call must leave the choice
    // alone, or the toggle that the group switches off could overwrite the one just picked.
    popup->OkArrowsClick(false);
    popup->OkJoystickClick(false);
    EXPECT_EQ(popup->Selected(), ControlType::Swipes);
    Confirm();
    EXPECT_EQ(chosen, std::vector<ControlType>{ControlType::Swipes});
}

TEST_F(ControlChoiceTest, AToggleGrowsAndLightsItsBorderWhileOn) {
    Frame();
    auto* joystick = Toggle("Joystick")->GetComponent<Marvane::TutorialControlToggleAnimation>();
    auto* arrows = Toggle("Arrows")->GetComponent<Marvane::TutorialControlToggleAnimation>();
    Simulate(0.4);
    EXPECT_NEAR(joystick->transform()->localScale().x, 1.08f, 1e-4f);
    EXPECT_NEAR(arrows->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(joystick->_border->color, joystick->_activeColor);
    EXPECT_EQ(arrows->_border->color, arrows->_defaultColor);
    // One press has to move both toggles: the joystick goes back to 1.0 while the arrows grow to
    // 1.08.
    Toggle("Arrows")->SetIsOn(true);
    Simulate(0.4);
    EXPECT_NEAR(joystick->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(arrows->transform()->localScale().x, 1.08f, 1e-4f);
    EXPECT_EQ(arrows->_border->color, arrows->_activeColor);
}

}  // namespace
}  // namespace TutorialTest
