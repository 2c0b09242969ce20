/*
 * Tests the brake option on its own, without a scheme around it. The fixture ties one option to
 * the brake button; tests press, release and let time pass, then read the static input the option
 * writes. With a known kart a press ramps the brake and then turns into the reverse hold; without
 * one the hold starts at once. A second press inside the tap window makes a full stop instead,
 * which ends on a steering touch or on the release of a later held brake.
 */
#include <gtest/gtest.h>

#include "app/ServiceLocator.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/ControlsTestSupport.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"

namespace {

using ControlsTest::AddOn;
using TarnwellKartPhysics::BrakingOption;
using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::Kart;

// Binary fractions keep the frame sums exact.
constexpr float kDt = 1.0f / 64.0f;

class BrakingOptionTest : public ControlsTest::BrakeButtonFixture {
protected:
    void SetUp() override {
        BrakeButtonFixture::SetUp();
        option = AddOn<BrakingOption>("Braking");
        option->brakeBtn = brake;
        // The option exists before brakeBtn is assigned, so it is subscribed by hand, and only
        // after the assignment, when there is a button to listen to.
        option->SubscribeBtnEvents();
    }
    static float TargetBrake() { return ControllerType::MobileInputTarget.brakeInput; }
    static float TargetAccel() { return ControllerType::MobileInputTarget.accelInput; }
    static float Accel() { return ControllerType::MobileInput.accelInput; }
    // Adding 0.5 rounds to the nearest frame: 0.15 s is 9.6 frames and runs 10, where a plain cast
    // would run 9.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }

    BrakingOption* option = nullptr;
};

TEST_F(BrakingOptionTest, AHeldButtonRampsTheBrakeBySpeedThenHoldsFullBrake) {
    struct Checkpoint {
        float at, brake;
    };
    struct Case {
        float fraction, maxBrakeDuration;
        std::vector<Checkpoint> checkpoints;
    };
    // The ramp lasts the speed fraction times maxBrakeDuration: 0.5 * 1.5 = 0.75 s, so the brake
    // is at half after 0.375 s.
    const Case cases[] = {
        {0.1f, 1.5f, {{0.15f, 1.0f}}},
        {0.5f, 1.5f, {{0.375f, 0.5f}, {0.75f, 1.0f}}},
        {1.0f, 1.0f, {{0.5f, 0.5f}, {1.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        ControlsTest::ResetSharedInput();
        Kart* kart = MyKartAt(c.fraction);
        option->maxBrakeDuration = c.maxBrakeDuration;
        int starts = 0;
        // The option outlives the pass but the counter does not, so the token is kept to
        // unsubscribe the lambda before its captured reference dies.
        const Engine::EventToken counting = option->OnStartBraking.Subscribe([&] { ++starts; });
        Press();
        EXPECT_TRUE(option->IsBraking());
        EXPECT_EQ(starts, 1);
        float now = 0;
        for (const Checkpoint& point : c.checkpoints) {
            // Checkpoints are measured from the press, so just the remainder is run: 0.75 - 0.375
            // = 0.375 s for the second one.
            Seconds(point.at - now);
            now = point.at;
            // One frame's share of the ramp either way.
            EXPECT_NEAR(TargetBrake(), point.brake, kDt / (c.fraction * c.maxBrakeDuration) + 1e-4f) << point.at;
            // The auto accelerator minus what the kart brakes with.
            EXPECT_GE(TargetAccel(), 0.0f);
            EXPECT_LE(TargetAccel(), 1.0f);
        }
        // Full brake and reverse hold are separate stages: the ramp has reached the top, but the
        // hold begins within the next two frames.
        EXPECT_FALSE(option->IsGoingBack());
        Frames(2, kDt);
        EXPECT_TRUE(option->IsGoingBack());
        EXPECT_FLOAT_EQ(TargetBrake(), 1.0f);
        EXPECT_FLOAT_EQ(TargetAccel(), 0.0f);
        EXPECT_FLOAT_EQ(Accel(), 0.0f);
        Release();
        EXPECT_FALSE(option->IsBraking());
        EXPECT_FALSE(option->IsGoingBack());
        // Without this wait of about 1.09 s, the next pass's press would count as a second tap and
        // make a full stop.
        Frames(70, kDt);  // the tap window closes
        option->OnStartBraking.Unsubscribe(counting);
        Engine::Object::Destroy(kart->gameObject());
        Frame(kDt);
    }
}

TEST_F(BrakingOptionTest, APressBeforeTheOwnKartIsKnownGoesStraightToTheReverseHold) {
    ControllerType::MobileInputTarget.accelInput = 0.7f;
    // No kart has been spawned, so there is no speed to derive a ramp from and the press takes
    // full effect without a frame.
    Press();
    EXPECT_TRUE(option->IsGoingBack());
    EXPECT_FLOAT_EQ(TargetBrake(), 1.0f);
    EXPECT_FLOAT_EQ(TargetAccel(), 0.0f);
    // The request of 0.7 is saved before the target is zeroed.
    EXPECT_FLOAT_EQ(ControllerType::lastMobileAccel, 0.7f);
    Frames(3, kDt);
    EXPECT_TRUE(option->IsGoingBack());
    int stops = 0;
    option->OnStopBraking.Subscribe([&] { ++stops; });
    Release();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(option->IsBraking());
}

TEST_F(BrakingOptionTest, ASecondTapInsideTheWindowMakesAFullStopThatOnlyATouchEnds) {
    MyKartAt(0.5f);
    Press();
    Seconds(0.25f);
    Release();
    Seconds(0.35f);
    ControllerType::MobileInputTarget.accelInput = 0.9f;
    Press();  // 0.6 s after the first
    EXPECT_TRUE(option->FullStop());
    EXPECT_FLOAT_EQ(TargetAccel(), 0.0f);
    // A full stop cuts the accelerator but does not brake: both targets are zero.
    EXPECT_FLOAT_EQ(TargetBrake(), 0.0f);
    EXPECT_FLOAT_EQ(Accel(), 0.0f);
    EXPECT_FLOAT_EQ(ControllerType::lastMobileAccel, 0.9f);
    int resets = 0;
    option->OnResetFullStoping.Subscribe([&] { ++resets; });
    // Neither letting go of the second tap nor waiting ends the full stop; the touch below does.
    Release();
    EXPECT_TRUE(option->FullStop());
    Seconds(0.5f);
    EXPECT_TRUE(option->FullStop());
    TarnwellKartPhysics::SteerButtons::OnPointerDownCallback.Raise();
    EXPECT_FALSE(option->FullStop());
    EXPECT_EQ(resets, 1);
    // Left both press notices.
    TarnwellKartPhysics::KartJoystick::OnPointerDownCallback.Raise();
    EXPECT_EQ(resets, 1);
}

TEST_F(BrakingOptionTest, ASecondTapAfterTheWindowIsANewFirstTap) {
    MyKartAt(0.5f);
    Press();
    Release();
    // 1.2 s outlasts the tap window, so the next press ramps by speed again instead of stopping
    // fully.
    Seconds(1.2f);
    Press();
    EXPECT_FALSE(option->FullStop());
    EXPECT_TRUE(option->IsBraking());
    EXPECT_FALSE(option->IsGoingBack());
}

TEST_F(BrakingOptionTest, HeldDuringAFullStopItBrakesFullyAndItsReleaseStopsBrakingThenTheFullStop) {
    MyKartAt(0.5f);
    Press();
    Release();
    Press();
    Release();
    ASSERT_TRUE(option->FullStop());
    // Lets the tap window close, so that the next press is a hold within the full stop and not
    // another tap.
    Seconds(1.2f);
    std::vector<std::string> order;
    // Reads the state inside the callback: had the full stop been reset first, "?" would be
    // recorded and the order check would fail.
    option->OnStopBraking.Subscribe([&] { order.push_back(option->FullStop() ? "stop braking in full stop" : "?"); });
    option->OnResetFullStoping.Subscribe([&] { order.push_back("full stop reset"); });
    Press();
    // The kart is known and at half speed, yet during a full stop the press skips the ramp.
    EXPECT_TRUE(option->IsGoingBack());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(TargetBrake(), 1.0f);
    EXPECT_FLOAT_EQ(Accel(), 0.0f);
    // A stick touch while the reverse hold runs changes nothing.
    TarnwellKartPhysics::KartJoystick::OnPointerDownCallback.Raise();
    EXPECT_TRUE(option->FullStop());
    Release();
    EXPECT_EQ(order, (std::vector<std::string>{"stop braking in full stop", "full stop reset"}));
    EXPECT_FALSE(option->FullStop());
    EXPECT_FALSE(option->IsBraking());
}

TEST_F(BrakingOptionTest, TriggerFullStopZeroesTheAcceleratorWithoutAFullStop) {
    ControllerType::MobileInputTarget.accelInput = 0.6f;
    ControllerType::MobileInput.accelInput = 0.6f;
    option->TriggerFullStop();
    EXPECT_FLOAT_EQ(TargetAccel(), 0.0f);
    EXPECT_FLOAT_EQ(Accel(), 0.0f);
    // No full stop state is entered, so no touch is needed to leave it, though the request of 0.6
    // is saved as in a real one.
    EXPECT_FALSE(option->FullStop());
    EXPECT_FLOAT_EQ(ControllerType::lastMobileAccel, 0.6f);
}

TEST_F(BrakingOptionTest, TheOptionFollowsTheSpawnNoticeAndLeavesTheButtonWhenDisabled) {
    Kart* kart = MyKartAt(0.5f);
    // SetUp made the option before this kart existed, so it can know the kart only through the
    // spawn notice.
    EXPECT_EQ(option->MyKart(), kart);
    option->SetEnabled(false);
    Press();
    EXPECT_FALSE(option->IsBraking());
}

TEST_F(BrakingOptionTest, ADestroyedOptionInAFullStopLeavesTheStaticPressNotices) {
    Press();
    Release();
    Press();
    // The full stop is required because that is when the option listens to the static press
    // notices.
    ASSERT_TRUE(option->FullStop());
    Engine::Object::Destroy(option->gameObject());
    Frame(kDt);
    // These notices are static and outlive the option, so a subscription left behind would call
    // into a destroyed object here.
    TarnwellKartPhysics::SteerButtons::OnPointerDownCallback.Raise();
    TarnwellKartPhysics::KartJoystick::OnPointerDownCallback.Raise();
    EXPECT_FALSE(TarnwellKartPhysics::SteerButtons::OnPointerDownCallback.HasSubscribers());
}

}  // namespace
