// The keyboard scheme is a developer switch: its tests run in a build with the developer tools.
#ifdef MARVANE_DEV_TOOLS

#include <gtest/gtest.h>

#include <cmath>

#include "karts/InputManager.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/KeyboardController.h"
#include "platform/ui/Input.h"
#include "support/OwnKartControlsFixture.h"

namespace MarvaneTest {
namespace {

using Engine::UI::Input;

// A person's own kart in a training match and in an online match, driven by the keys the
// keyboard scheme reads once the developer switch turns it on.
class OwnKartKeyboardTest : public OwnKartControlsFixture {};

TEST_P(OwnKartKeyboardTest, TheKeysDriveTurnBrakeAndDriftTheOwnKart) {
    controls.hub->SwitchToKeybord();
    ASSERT_EQ(controls.hub->controller, controls.keyboardScheme);
    Input::SetAxis("Accel", 1.0f);
    Run(1.5);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 1.0f);
    const float cruising = Forward();
    EXPECT_GT(cruising, 3.0f) << "the accelerator drives it forward";

    const float heading = Heading();
    Input::SetAxis("Horizontal", 0.8f);
    Run(0.6);
    EXPECT_FLOAT_EQ(Mine()->steerInput, 0.8f);
    const float turned = std::fmod(Heading() - heading + 540.0f, 360.0f) - 180.0f;
    EXPECT_GT(turned, 10.0f) << "the steering axis turns it";

    Input::SetButton("Drift", true);
    Run(0.2);
    EXPECT_TRUE(Mine()->driftButton) << "the drift key holds the drift";
    Input::SetButton("Drift", false);
    Run(0.2);
    EXPECT_FALSE(Mine()->driftButton);

    Input::SetAxis("Horizontal", 0.0f);
    const float before = Forward();
    Input::SetAxis("Accel", 0.0f);
    Input::SetAxis("Brake", 1.0f);
    Run(0.3);
    EXPECT_FLOAT_EQ(Mine()->brakeInput, 1.0f);
    EXPECT_LT(Forward(), before - 1.0f) << "the brake slows it";

    Input::SetAxis("Brake", 0.0f);
    controls.hub->SwitchToKeybord();
    EXPECT_EQ(controls.hub->controller, controls.joystickScheme) << "switched back to the touch controls";
}

INSTANTIATE_TEST_SUITE_P(Matches, OwnKartKeyboardTest, ::testing::Values(MatchKind::Training, MatchKind::Online),
                         MatchKindName);

}  // namespace
}  // namespace MarvaneTest

#endif
