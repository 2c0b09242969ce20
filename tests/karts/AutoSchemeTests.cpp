/*
 * Checks how the automatic accelerator schemes mix driving input frame by frame, together with
 * their brake option. A test builds a scheme with MakeScheme, writes requests into the static
 * target that T() returns, steps a frame and reads from M() what the kart is given. Buttons, slope
 * notices and joystick notices reach the scheme or its brake option between frames, so some
 * effects show at once and others after the next mix. The input structs are static and outlive a
 * scheme, so loops that rebuild one reset them and take the old scheme off the hub first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/ServiceLocator.h"
#include "karts/AutoController.h"
#include "karts/AutoSchemeTestSupport.h"
#include "karts/BrakingOption.h"
#include "karts/ControlsTestSupport.h"
#include "karts/Kart.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"

namespace {

using ControlsTest::AddOn;
using Marvane::ControlType;
using Marvane::DriftOption;
using Model::StaticDatas::ControlsData;
using TarnwellKartPhysics::AutoAccelScheme;
using TarnwellKartPhysics::AutoController;
using TarnwellKartPhysics::BrakingOption;
using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::InputManager;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::SteerButtonsController;
using AutoSchemeSupport::Controls;
using AutoSchemeSupport::kDt;

class AutoSchemeTest : public AutoSchemeSupport::Fixture {};

TEST_F(AutoSchemeTest, UntouchedTheKartGetsTheAutomaticAcceleratorLessItsBrake) {
    for (bool steerButtons : {false, true}) {
        SCOPED_TRACE(steerButtons);
        // The inputs are static, so without this the second pass would start from the first one's
        // brake and accelerator.
        ControlsTest::ResetSharedInput();
        // The two branches yield different pointer types, so one is cast to the shared base to
        // give the conditional a common type.
        AutoAccelScheme* scheme =
            steerButtons ? static_cast<AutoAccelScheme*>(MakeScheme<SteerButtonsController>(
                               Controls(ControlType::SteerButtons, DriftOption::ClearOnBrakeDrifting)))
                         : MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting));
        scheme->mobileAutoAccel = 0.8f;
        // Three equal readings show that the accelerator is set anew by a frame, not added up.
        for (int i = 0; i < 3; ++i) {
            Frame(kDt);
            EXPECT_FLOAT_EQ(M().accelInput, 0.8f);
        }
        // The brake is taken off the accelerator: 0.8 - 0.5 leaves 0.3.
        T().brakeInput = 0.5f;
        Frame(kDt);
        EXPECT_FLOAT_EQ(M().brakeInput, 0.5f);
        EXPECT_FLOAT_EQ(M().accelInput, 0.3f);
        // A stray brake target is cleared by the frame.
        EXPECT_FLOAT_EQ(T().brakeInput, 0.0f);
        // The hub lets go of the scheme before it is destroyed, so it is not left holding a dead
        // pointer.
        hub->SetControllerType(nullptr);
        Engine::Object::Destroy(scheme->gameObject());
        Frame(kDt);
    }
}

TEST_F(AutoSchemeTest, APauseZeroesWhatTheKartSeesAndSkipsTheStep) {
    auto* scheme = MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting));
    Frame(kDt);
    ASSERT_FLOAT_EQ(M().accelInput, 1.0f);
    scheme->OnPauseChangedHandler(true);
    EXPECT_FLOAT_EQ(M().accelInput, 0.0f);
    EXPECT_FLOAT_EQ(M().brakeInput, 0.0f);
    // This request arrives during the pause and must survive it. The first frame after the pause
    // gives 1.0 - 0.4 = 0.6; had a paused frame run the step, it would have cleared the target and
    // the result would be 1.0.
    T().brakeInput = 0.4f;
    Frames(3, kDt);
    EXPECT_FLOAT_EQ(M().accelInput, 0.0f);
    EXPECT_FLOAT_EQ(M().brakeInput, 0.0f);
    scheme->OnPauseChangedHandler(false);
    Frame(kDt);
    EXPECT_FLOAT_EQ(M().accelInput, 0.6f);
}

TEST_F(AutoSchemeTest, TheSlidersBrakeAreaKeepsTheBrakeTarget) {
    auto* scheme = MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting, true));
    ASSERT_TRUE(scheme->GetSliderBehavior()->useSlider);
    // With the slider in use a frame neither clears the brake target nor adds the automatic
    // accelerator, which would have given 1.0 - 0.4 = 0.6 here.
    T().accelInput = 0;
    T().brakeInput = 0.4f;
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(T().brakeInput, 0.4f);
    // The slider variant: the slider's request in place of the automatic accelerator.
    EXPECT_FLOAT_EQ(M().accelInput, 0.0f);
    // The controls change on the live scheme, and the next frame already clears the 0.4 that the
    // slider mode had kept.
    scheme->ApplyControlsData(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting, false));
    EXPECT_FALSE(scheme->GetSliderBehavior()->useSlider);
    Frame(kDt);
    EXPECT_FLOAT_EQ(T().brakeInput, 0.0f);
}

TEST_F(AutoSchemeTest, ABrakeReleaseRestoresTheSavedAcceleratorOrFollowsTheSlider) {
    for (bool slider : {false, true}) {
        SCOPED_TRACE(slider);
        ControlsTest::ResetSharedInput();
        // This must come before MakeScheme, which copies the fixture's pointer into the scheme.
        // The loop variable hides the member, hence this->.
        this->slider = slider ? AddOn<TarnwellKartPhysics::KartDynamicInvisiblySlider>("Slider", true) : nullptr;
        auto* scheme = MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting, slider));
        Frame(kDt);
        // A value unlike both the automatic 1.0 and zero, so the check after the release can tell
        // a restored request from a fresh one.
        T().accelInput = 0.6f;
        Press();
        Frames(3, kDt);
        EXPECT_TRUE(scheme->IsBraking());
        EXPECT_FLOAT_EQ(T().brakeInput, 1.0f);  // no own kart: the reverse hold at once
        Release();
        EXPECT_FALSE(scheme->IsBraking());
        // Without the slider the saved request; with it the slider's position (at rest: none, and
        // no brake).
        EXPECT_FLOAT_EQ(T().accelInput, slider ? 0.0f : 0.6f);
        EXPECT_FLOAT_EQ(T().brakeInput, 0.0f);
        // 70 frames are about 1.09 s, long enough for the tap window to close before the next pass
        // presses the same button.
        Frames(70, kDt);
        hub->SetControllerType(nullptr);
        Engine::Object::Destroy(scheme->gameObject());
        Frame(kDt);
    }
}

TEST_F(AutoSchemeTest, AFullStopCutsTheThrottleUntilATouchAndThenTheSchemeMixesAgain) {
    auto* scheme = MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting));
    Frame(kDt);
    T().accelInput = 0;
    // No frame runs between the two presses, so the second falls inside the tap window and makes
    // the full stop.
    Press();
    Release();
    Press();
    Release();
    ASSERT_TRUE(scheme->FullStop());
    Frames(5, kDt);
    EXPECT_FLOAT_EQ(M().accelInput, 0.0f);
    EXPECT_FLOAT_EQ(M().brakeInput, 0.0f);
    TarnwellKartPhysics::KartJoystick::OnPointerDownCallback.Raise();
    EXPECT_FALSE(scheme->FullStop());
    Frame(kDt);
    EXPECT_FLOAT_EQ(M().accelInput, 1.0f);
    // TriggerFullStop zeroes both until the next frame mixes again.
    braking->TriggerFullStop();
    EXPECT_FLOAT_EQ(M().accelInput, 0.0f);
    EXPECT_FLOAT_EQ(T().accelInput, 0.0f);
    // TriggerFullStop leaves no lasting state, so one frame brings back 1.0 without a touch.
    Frame(kDt);
    EXPECT_FLOAT_EQ(M().accelInput, 1.0f);
}

TEST_F(AutoSchemeTest, ASteepSlopeGivesOneShortHillBrakeThatLevelGroundEndsUnlessTheButtonIsHeld) {
    Kart* kart = MyKartAt(1.0f);
    auto* scheme = MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting));
    Frame(kDt);
    int ramps = 0;
    braking->OnStartBraking.Subscribe([&] { ++ramps; });
    // 10 degrees steeper than the guard's 35.
    const float report = std::cos(45.0f * 3.14159265f / 180.0f);
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        ramps = 0;
        T().accelInput = 0.5f;
        // The notice carries the cosine of the slope: cos 45° is about 0.707, below the guard's
        // cos 35° of about 0.819, and level ground is 1.0.
        kart->OnAngleChanged.Raise(report);
        EXPECT_TRUE(scheme->IsBraking());
        EXPECT_FLOAT_EQ(ControllerType::lastMobileAccel, 0.5f);
        // Reports every 0.1 s through the climb; the ramp of 0.1 s from top speed ends at full brake.
        for (int i = 0; i < 4; ++i) {
            Frames(7, kDt);
            kart->OnAngleChanged.Raise(report);
        }
        // Five steep reports have come in by now, yet the ramp started once: reports during a hill
        // brake do not restart it.
        EXPECT_EQ(ramps, 1);
        EXPECT_FLOAT_EQ(T().brakeInput, 1.0f);
        EXPECT_FALSE(braking->IsGoingBack());
        // The flag is set directly instead of through Press(), so the button counts as held
        // without a press starting a brake of its own.
        brake->IsBtnPressed = held;
        kart->OnAngleChanged.Raise(1.0f);
        EXPECT_FALSE(braking->BrakingOnHill());
        EXPECT_EQ(scheme->IsBraking(), held);
        if (!held) {
            EXPECT_FLOAT_EQ(T().brakeInput, 0.0f);
            EXPECT_FLOAT_EQ(T().accelInput, 0.5f);
        }
        // The held pass is still braking here, so it is ended by hand. The flag is cleared
        // directly too, as no Release() follows.
        braking->StopBraking();
        brake->IsBtnPressed = false;
    }
}

TEST_F(AutoSchemeTest, TheHillRampIsNotStartedWhileTheSchemeOrTheBrakeOptionIsInactive) {
    Kart* kart = MyKartAt(1.0f);
    auto* scheme = MakeScheme<AutoController>(Controls(ControlType::Swipes, DriftOption::ClearOnBrakeDrifting));
    int ramps = 0;
    braking->OnStartBraking.Subscribe([&] { ++ramps; });
    braking->SetEnabled(false);
    // With the option disabled the hill state is still recorded and counts as braking; just the
    // ramp notice is withheld.
    scheme->SetBrakingOnHill(true);
    EXPECT_TRUE(braking->BrakingOnHill());
    EXPECT_TRUE(braking->IsBraking());
    EXPECT_EQ(ramps, 0);
    braking->SetEnabled(true);
    scheme->SetBrakingOnHill(false);
    scheme->gameObject()->SetActive(false);
    scheme->SetBrakingOnHill(true);
    EXPECT_EQ(ramps, 0);
    // A disabled scheme has left the kart's slope notice.
    scheme->SetBrakingOnHill(false);
    // 0.5 is the cosine of 60 degrees, well past the guard, so a scheme still listening would set
    // the hill state.
    kart->OnAngleChanged.Raise(0.5f);
    EXPECT_FALSE(braking->BrakingOnHill());
}

TEST_F(AutoSchemeTest, SteerButtonsRampTheSteeringBySensitivityAndStraightenAtOnce) {
    MakeScheme<SteerButtonsController>(Controls(ControlType::SteerButtons, DriftOption::ClearOnBrakeDrifting));
    struct Case {
        float sensitivity, firstFrame;
        int fullLockFrame;
    };
    // Below the jump to full lock, a frame adds a tenth of the sensitivity: 0.5 gives 0.05 and
    // needs 20 frames, 1.25 gives 0.125 and needs 8. At 1.625 and 2.0 the first frame is already
    // at full lock.
    const Case cases[] = {{0.5f, 0.05f, 20}, {1.0f, 0.1f, 10}, {1.25f, 0.125f, 8}, {1.625f, 1.0f, 1}, {2.0f, 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        hub->InputSteerMultiplier = c.sensitivity;
        T().steerInput = 1;
        Frame(kDt);
        EXPECT_NEAR(M().steerInput, c.firstFrame, 1e-5f);
        // Starts at 1 because the frame above has already moved the steering. The limit of 40,
        // twice the slowest case, ends the loop if full lock is never reached.
        int frame = 1;
        while (M().steerInput < 1.0f - 1e-5f && frame < 40) {
            Frame(kDt);
            ++frame;
        }
        EXPECT_EQ(frame, c.fullLockFrame);
        // Centring takes one frame at any of these sensitivities, so the next case again ramps
        // from zero.
        T().steerInput = 0;
        Frame(kDt);
        EXPECT_FLOAT_EQ(M().steerInput, 0.0f);
        EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, 1.0f);
    }
}

}  // namespace
