/*
 * Plays brake taps, drift button presses and swipes against the automatic acceleration schemes,
 * frame by frame, and checks when a drift starts, what ends it and what happens to an option that
 * is replaced during a drift. A test makes a scheme for a control type and drift option, steers,
 * sends input and runs frames before it looks at the drift flags. Steering comes before the press,
 * because the press decides whether a drift may start. Several notices and the last mobile steer
 * are static and outlive a scheme, so loops that make several schemes reset the shared input and
 * remove the old scheme before the next one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "karts/AutoDriftOptions.h"
#include "karts/AutoSchemeTestSupport.h"
#include "karts/KartJoysticks.h"

namespace {

using AutoSchemeSupport::Controls;
using AutoSchemeSupport::kDt;
using Marvane::ControlType;
using Marvane::DriftOption;
using TarnwellKartPhysics::AutoAccelScheme;
using TarnwellKartPhysics::AutoController;
using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::DriftOptionBase;
using TarnwellKartPhysics::InputManager;
using TarnwellKartPhysics::KartJoystick;
using TarnwellKartPhysics::SteerButtons;
using TarnwellKartPhysics::SteerButtonsController;
using TarnwellKartPhysics::SwipeData;
using TarnwellKartPhysics::SwipeDetector;
using TarnwellKartPhysics::SwipeDirection;

class AutoDriftOptionTest : public AutoSchemeSupport::Fixture {
protected:
    // Steer buttons get their own controller and every other control type gets AutoController, so
    // Swipes takes the second path.
    AutoAccelScheme* Make(ControlType type, DriftOption option, bool slider = false) {
        if (type == ControlType::SteerButtons) return MakeScheme<SteerButtonsController>(Controls(type, option, slider));
        return MakeScheme<AutoController>(Controls(type, option, slider));
    }
    // Steering the kart sees from the next frame on.
    void Steer(float value) {
        T().steerInput = value;
        Frame(kDt);
    }
    // Gives null both when the scheme has no drift option and when the option is of another kind,
    // so tests that dereference it must have chosen an option the scheme supports.
    DriftOptionBase* Option(AutoAccelScheme* scheme) { return dynamic_cast<DriftOptionBase*>(scheme->DriftOption()); }
    void PressDrift() {
        Engine::UI::PointerEventData data;
        driftBtn->OnPointerDown(data);
    }
    void ReleaseDrift() {
        Engine::UI::PointerEventData data;
        driftBtn->OnPointerUp(data);
    }
};

TEST_F(AutoDriftOptionTest, ABrakeTapWhileSteeringDriftsUntilTheReleaseNoticeAndAHoldBrakes) {
    struct Case {
        ControlType type;
        Engine::Event<>* releaseNotice;
    };
    // Each control type ends its drift on a different static notice, the stick's for swipes and
    // the steer buttons' for the other, so the notice is paired with the type here.
    const Case cases[] = {{ControlType::Swipes, &KartJoystick::OnPointerUpCallback},
                          {ControlType::SteerButtons, &SteerButtons::OnPointerUpCallback}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ControlsTest::ResetSharedInput();
        auto* scheme = Make(c.type, DriftOption::BrakesDrifting);
        ASSERT_NE(Option(scheme), nullptr);
        Steer(0.5f);
        Frames(10, kDt);  // the steer buttons ramp up
        ASSERT_GT(M().steerInput, 0.2f);
        T().accelInput = 0.4f;
        // A 0.1 s tap.
        Press();
        float now = 0;
        bool early = false;
        // The small margin keeps rounding in the summed time from adding a frame to the tap. The
        // clock isn't reset at the release, so the second loop runs until 0.14 s after the press,
        // and neither loop may see a drift.
        for (; now < 0.1f - 1e-4f; now += kDt) {
            Frame(kDt);
            early = early || T().driftButton;
        }
        Release();
        for (; now < 0.14f; now += kDt) {
            Frame(kDt);
            early = early || T().driftButton;
        }
        EXPECT_FALSE(early);
        // The drift comes with a delay: two frames past the 0.14 s mark it has to be on, although
        // the brake was let go well before.
        Frames(2, kDt);
        EXPECT_TRUE(Option(scheme)->IsDrifting());
        for (int i = 0; i < 20; ++i) {
            Frame(kDt);
            EXPECT_TRUE(T().driftButton);
            EXPECT_TRUE(M().driftButton);
        }
        EXPECT_FALSE(scheme->IsBraking());
        c.releaseNotice->Raise();
        EXPECT_FALSE(Option(scheme)->IsDrifting());
        // The acceleration is back at the 0.4 set before the tap, so the drift leaves no lasting
        // change in it.
        EXPECT_FLOAT_EQ(T().accelInput, 0.4f);
        Frames(2, kDt);
        EXPECT_FALSE(T().driftButton);
        Frames(70, kDt);  // the tap window closes

        // Held for 0.3 s: an ordinary brake, no drift.
        Press();
        bool drifted = false;
        for (int i = 0; i < 19; ++i) {
            Frame(kDt);
            drifted = drifted || T().driftButton;
        }
        EXPECT_FALSE(drifted);
        EXPECT_TRUE(scheme->IsBraking());
        EXPECT_GT(T().brakeInput, 0.0f);
        Release();
        Frames(70, kDt);
        // The hub lets go of the scheme before its object is destroyed, and a frame runs before
        // the next pass builds its own. Otherwise two schemes could answer the same input.
        hub->SetControllerType(nullptr);
        Engine::Object::Destroy(scheme->gameObject());
        Frame(kDt);
    }
}

// The limit is exclusive: steering of exactly 0.2 isn't enough for either option. The brake tap
// then acts as a plain brake, while the drift button does nothing.
TEST_F(AutoDriftOptionTest, SteeringOfExactlyTheLimitStartsNoDrift) {
    for (DriftOption option : {DriftOption::BrakesDrifting, DriftOption::ButtonDrifting}) {
        SCOPED_TRACE(static_cast<int>(option));
        ControlsTest::ResetSharedInput();
        auto* scheme = Make(ControlType::Swipes, option);
        Steer(0.2f);
        ASSERT_FLOAT_EQ(M().steerInput, 0.2f);
        if (option == DriftOption::BrakesDrifting) {
            Press();
            EXPECT_TRUE(scheme->IsBraking());  // the tap brakes instead
        } else {
            PressDrift();
        }
        Frames(20, kDt);
        EXPECT_FALSE(Option(scheme)->IsDrifting());
        EXPECT_FALSE(T().driftButton);
        // More steering later does not turn the press into a drift.
        Steer(1.0f);
        // Full steering while the button is still down changes nothing, because the decision was
        // made at the press.
        Frames(5, kDt);
        EXPECT_FALSE(T().driftButton);
        Release();
        ReleaseDrift();
        Frames(70, kDt);
        hub->SetControllerType(nullptr);
        Engine::Object::Destroy(scheme->gameObject());
        Frame(kDt);
    }
}

TEST_F(AutoDriftOptionTest, TheDriftButtonDriftsWithoutABrakeTargetOnlyAndAnyBrakeEndsIt) {
    // The slider keeps a brake target through the frame.
    auto* scheme = Make(ControlType::Swipes, DriftOption::ButtonDrifting, true);
    Steer(0.5f);
    // 0.01 stands beside the larger values to show that any brake above zero counts, not just a
    // strong one.
    for (float brake : {0.01f, 0.5f, 1.0f}) {
        SCOPED_TRACE(brake);
        T().brakeInput = brake;
        PressDrift();
        Frame(kDt);
        EXPECT_FALSE(Option(scheme)->IsDrifting());
        // Ends the refused press, so the next PressDrift is a fresh one made with the brake at
        // zero.
        ReleaseDrift();

        T().brakeInput = 0;
        T().accelInput = 0.7f;
        PressDrift();
        Frame(kDt);
        ASSERT_TRUE(T().driftButton);
        // The drift is running at this point, and the brake alone must end it, since the drift
        // button is still held. The acceleration then has to read 0.7, as before the press.
        T().brakeInput = brake;
        Frame(kDt);
        EXPECT_FALSE(Option(scheme)->IsDrifting());
        EXPECT_FALSE(T().driftButton);
        EXPECT_FLOAT_EQ(T().accelInput, 0.7f);
        ReleaseDrift();
    }
}

// Builds the scheme by hand instead of through Make, because the swipe detector has to be
// connected before the controls are announced.
TEST_F(AutoDriftOptionTest, SwipesStartScaleAndCancelTheDrift) {
    auto* detector = ControlsTest::AddOn<SwipeDetector>("Swipes", true);
    // Starts hidden, so the activeSelf check below shows that choosing swipe drifting is what
    // turns it on.
    detector->gameObject()->SetActive(false);
    auto* go = Engine::GameObject::Create("Scheme");
    // Stays inactive while components are added and references filled in, so nothing on it runs
    // half connected.
    go->SetActive(false);
    braking = go->AddComponent<TarnwellKartPhysics::BrakingOption>();
    braking->brakeBtn = brake;
    auto* scheme = go->AddComponent<AutoController>();
    scheme->brakeBtn = brake;
    scheme->brakingOption = braking;
    scheme->swipeDetector = detector;
    hub->SetControllerType(scheme);
    InputManager::OnControlsChanged.Raise(Controls(ControlType::Swipes, DriftOption::SwipeDrifting));
    EXPECT_TRUE(detector->gameObject()->activeSelf());

    ControllerType::lastMobileSteer = 0.8f;
    SwipeDetector::OnSwipe().Raise(SwipeData{{100, 100}, {300, 100}, SwipeDirection::Right});
    // A level swipe lies 90 degrees from straight down, and 90 / 180 = 0.5, so the steer goes from
    // 0.8 to 0.4.
    EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, 0.4f);
    Frame(kDt);
    EXPECT_TRUE(T().driftButton);
    // Down and to the side: the angle from straight down, over 180.
    SwipeDetector::OnSwipe().Raise(SwipeData{{100, 100}, {0, 0}, SwipeDirection::Left});
    // This swipe lies 45 degrees from straight down, and 45 / 180 = 0.25. It scales the value the
    // first swipe left, so 0.4 becomes 0.1 and not 0.2.
    EXPECT_NEAR(ControllerType::lastMobileSteer, 0.1f, 1e-5f);
    for (SwipeDirection cancel : {SwipeDirection::Up, SwipeDirection::Down}) {
        // Each pass starts a new drift and confirms it is on, so the second cancel isn't tested
        // against a drift the first one already ended.
        SwipeDetector::OnSwipe().Raise(SwipeData{{0, 0}, {300, 0}, SwipeDirection::Right});
        Frame(kDt);
        ASSERT_TRUE(T().driftButton);
        SwipeDetector::OnSwipe().Raise(SwipeData{{0, 0}, {0, 300}, cancel});
        Frame(kDt);
        EXPECT_FALSE(T().driftButton);
    }
    // The brake-tap drift option hides the detector.
    InputManager::OnControlsChanged.Raise(Controls(ControlType::Swipes, DriftOption::BrakesDrifting));
    EXPECT_FALSE(detector->gameObject()->activeSelf());
}

// Steer buttons have no swipe drifting, so that choice leaves no option at all. The last change
// also shows that an option made earlier is dropped when the new choice has none.
TEST_F(AutoDriftOptionTest, TheSchemesMakeTheirOwnOptionsOnly) {
    auto* steer = Make(ControlType::SteerButtons, DriftOption::SwipeDrifting);
    EXPECT_EQ(steer->DriftOption(), nullptr);
    InputManager::OnControlsChanged.Raise(Controls(ControlType::SteerButtons, DriftOption::ButtonDrifting));
    EXPECT_NE(dynamic_cast<TarnwellKartPhysics::ButtonDrifting*>(steer->DriftOption()), nullptr);
    InputManager::OnControlsChanged.Raise(Controls(ControlType::SteerButtons, DriftOption::ClearOnBrakeDrifting));
    EXPECT_EQ(steer->DriftOption(), nullptr);
}

TEST_F(AutoDriftOptionTest, ReleasedOptionsEndTheirHoldAndNoticeAsBeforeAndLeaveNothingBehind) {
    KartJoystick::OnPointerUpCallback.Raise();  // what earlier tests left waiting ends
    auto* scheme = Make(ControlType::Swipes, DriftOption::SwipeDrifting);
    // Taken after the scheme exists but before the swipe, so the comparison further down shows
    // that the drift's own subscription to the notice is gone once it has ended.
    const std::size_t noticesBefore = KartJoystick::OnPointerUpCallback.Count();
    SwipeDetector::OnSwipe().Raise(SwipeData{{0, 0}, {300, 0}, SwipeDirection::Right});
    // A weak pointer watches the option without keeping it alive, so expired() tells when the last
    // real owner has let go.
    std::weak_ptr<DriftOptionBase> swipe = Option(scheme)->shared_from_this();
    Frame(kDt);
    ASSERT_TRUE(T().driftButton);

    // A change to the joystick releases it; the released option no longer hears swipes, but its
    // hold and its stop on the stick's release notice go on.
    InputManager::OnControlsChanged.Raise(Controls(ControlType::Joystick, DriftOption::ClearOnBrakeDrifting));
    // An upward swipe would cancel the drift if the released option still listened, so the flag
    // staying on proves it no longer does.
    SwipeDetector::OnSwipe().Raise(SwipeData{{0, 0}, {0, 300}, SwipeDirection::Up});
    Frames(3, kDt);
    EXPECT_TRUE(T().driftButton);
    EXPECT_FALSE(swipe.expired());
    KartJoystick::OnPointerUpCallback.Raise();
    Frames(2, kDt);
    EXPECT_FALSE(T().driftButton);
    EXPECT_EQ(KartJoystick::OnPointerUpCallback.Count(), noticesBefore);
    // The controls change left the released object in the field; the next choice replaces it.
    InputManager::OnControlsChanged.Raise(Controls(ControlType::Swipes, DriftOption::BrakesDrifting));
    EXPECT_TRUE(swipe.expired());

    // A released brake-tap drift goes on until a brake ends it, then brakes.
    Steer(0.5f);
    Press();
    Frame(kDt);
    Release();
    // Gives the tap time to turn into a drift, which starts only some frames after the release.
    Frames(12, kDt);
    std::weak_ptr<DriftOptionBase> brakes = Option(scheme)->shared_from_this();
    ASSERT_TRUE(T().driftButton);
    InputManager::OnControlsChanged.Raise(Controls(ControlType::Swipes, DriftOption::ButtonDrifting));
    // The scheme already holds a different option here, yet the flag stays on in the frames that
    // follow: the replaced option carries its drift on by itself.
    EXPECT_TRUE(Option(scheme) != brakes.lock().get());
    Frames(3, kDt);
    EXPECT_TRUE(T().driftButton);
    Frames(70, kDt);
    // Called on the braking option directly, after enough frames for the tap window to have
    // closed. It ends the old drift, the replaced option is freed, and the scheme is left braking.
    braking->Braking();
    Frames(2, kDt);
    EXPECT_FALSE(T().driftButton);
    EXPECT_TRUE(brakes.expired());
    EXPECT_TRUE(scheme->IsBraking());
}

}  // namespace
