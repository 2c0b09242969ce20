/*
 * Drives a person's own kart through the touch widgets and checks what arrives at the kart. A test
 * presses, holds or moves a widget through Finger, lets the match advance with Run, and then reads
 * the inputs, speed or heading of Mine(). The drift suite builds on the same fixture and works
 * through a table of control schemes, each given as a steer, a start and an end action. Both
 * suites run once for a training match and once for an online one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "karts/AutoController.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/ControllerType.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/KartAIController.h"
#include "karts/KartInput.h"
#include "karts/KartInputMobile.h"
#include "karts/KartInputPlayer.h"
#include "karts/KartJoysticks.h"
#include "matchui/DoubleClickBtn.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEventTrigger.h"
#include "support/ControlsFinger.h"
#include "support/OwnKartControlsFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::ControlType;
using Marvane::DriftOption;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::KartJoystick;

// A person's own kart in a training match and in an online match, driven by a finger on the
// match's touch controls.
class OwnKartControlsTest : public OwnKartControlsFixture {
protected:
    // Looks the stick up anew on each call, so a test that has changed the control scheme gets the
    // one shown at that moment.
    KartJoystick& Stick() {
        KartJoystick* stick = Finger::ShownStick(*controls.widgetSwitch);
        EXPECT_NE(stick, nullptr) << "the joystick control type shows a stick";
        // A failed EXPECT does not leave the function and a reference must refer to something, so
        // the fixed joystick stands in once the failure is recorded.
        return stick != nullptr ? *stick : *controls.fixedJoystick;
    }
    // Degrees turned from one heading to another, -180..180; positive is clockwise from above.
    static float Turned(float from, float to) {
        // The 540 keeps the fmod argument positive for two headings on one circle and makes the
        // result wrap the short way. From 350 to 10 gives 200, so 20; from 10 to 350 gives 880,
        // then 160, so -20. An exact half turn comes out as -180.
        float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
        return d;
    }
};

TEST_P(OwnKartControlsTest, TheOwnKartHasTheTouchBridgeAloneAndNoOtherKartHasAPlayersBridge) {
    Kart* mine = Mine();
    const auto bridges = mine->gameObject()->GetComponents<TarnwellKartPhysics::KartInput>();
    // Has to be an ASSERT, since front() on an empty list would be undefined.
    ASSERT_EQ(bridges.size(), 1u);
    EXPECT_NE(dynamic_cast<TarnwellKartPhysics::KartInputMobile*>(bridges.front()), nullptr);
    EXPECT_EQ(mine->GetComponent<Marvane::AI::KartAIController>(), nullptr) << "a person's kart has no brain";
    int others = 0;
    for (auto& peer : matchPeers)
        for (const auto& ref : peer->karts.Karts()) {
            // The own kart is skipped by pointer, so a copy of it held by another peer still
            // counts among the others and must pass the same checks.
            Kart* kart = ref.Get();
            if (kart == nullptr || kart == mine) continue;
            SCOPED_TRACE(peer->name + ": " + kart->KartName());
            EXPECT_EQ(kart->GetComponent<TarnwellKartPhysics::KartInputMobile>(), nullptr);
            EXPECT_EQ(kart->GetComponent<TarnwellKartPhysics::KartInputPlayer>(), nullptr);
            // None is accepted here as well as one; only a second bridge on the same kart fails.
            EXPECT_LE(kart->gameObject()->GetComponents<TarnwellKartPhysics::KartInput>().size(), 1u);
            ++others;
        }
    // The bots, and online the host's copy of the own kart too.
    EXPECT_GE(others, 19);
}

TEST_P(OwnKartControlsTest, TheStickDrivesTheOwnKartForwardTurnsItBothWaysAndBrakesIt) {
    KartJoystick& stick = Stick();
    const Engine::Vector3 start = Mine()->transform()->position();
    const Engine::Vector3 ahead = Mine()->rotator->forward();
    Finger::Hold(stick, {0, 1});
    Run(1.5);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 1.0f);
    EXPECT_FLOAT_EQ(Mine()->steerInput, 0.0f);
    EXPECT_GT(Forward(), 3.0f) << "pushed up, it drives forward";
    // Projects the distance covered onto the heading taken before the start, so the kart must
    // really have moved that way, not just report a speed.
    EXPECT_GT(Engine::Vector3::Dot(Mine()->transform()->position() - start, ahead), 2.0f);

    struct Turn {
        const char* way;
        Engine::Vector2 at;
        // Multiplying by the sign lets one comparison serve both sides: a left steer of -0.7 times
        // -1 is 0.7, which passes the 0.5 limit.
        float sign;
    };
    for (const Turn& turn : {Turn{"right", {1, 0.5f}, 1}, Turn{"left", {-1, 0.5f}, -1}}) {
        SCOPED_TRACE(turn.way);
        // Read afresh in each pass because the finger stays down between turns: the left turn is
        // measured from where the right one ended.
        const float heading = Heading();
        Finger::Move(stick, turn.at);
        Run(0.6);
        EXPECT_GT(turn.sign * Mine()->steerInput, 0.5f);
        EXPECT_GT(turn.sign * Turned(heading, Heading()), 10.0f) << "it turns to that side";
        EXPECT_FLOAT_EQ(Mine()->accelInput, 1.0f) << "and keeps driving";
    }

    // Straightens the stick first, so that the speed to compare with is taken while driving
    // without a steering input.
    Finger::Move(stick, {0, 1});
    Run(0.5);
    const float cruising = Forward();
    // Makes the later drop meaningful: from a cruising speed of 3.5 the brake must bring the kart
    // below 2.5.
    ASSERT_GT(cruising, 3.0f);
    Finger::Move(stick, {0, -1});
    Run(0.3);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 0.0f);
    EXPECT_FLOAT_EQ(Mine()->brakeInput, 1.0f);
    EXPECT_LT(Forward(), cruising - 1.0f) << "pulled into the brake sector, it slows";

    Finger::Lift(stick);
    Run(0.2);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 0.0f);
    EXPECT_FLOAT_EQ(Mine()->brakeInput, 0.0f) << "let go, it rolls";
}

// One drift option as the player uses it: the scheme it belongs to, the steering, what starts
// the drift and what ends it.
struct DriftCase {
    const char* name;
    ControlType scheme;
    DriftOption option;
    // The actions take the base fixture because the drift fixture is declared only after this
    // struct. The lambdas cast down to it, which is valid as long as the cases run from an
    // OwnKartDriftTest.
    std::function<void(OwnKartControlsTest&)> steer;
    std::function<void(OwnKartControlsTest&)> start;
    std::function<void(OwnKartControlsTest&)> end;
};

// The members are made public because the lambdas reach them through an OwnKartDriftTest
// reference. Protected access from the generated test class, which derives from it, would not
// allow that.
class OwnKartDriftTest : public OwnKartControlsTest {
public:
    using OwnKartControlsTest::controls;
    using OwnKartControlsTest::Run;
    using OwnKartControlsTest::Stick;
    void Tap(Engine::UI::IPointerDownHandler& down, Engine::UI::IPointerUpHandler& up) {
        Finger::Press(down);
        // Time must pass between press and release, so that the match advances while the button is
        // down.
        Run(0.05);
        Finger::Release(up);
    }
    // A sideways swipe of a finger across the screen, as the swipe detector sees touches.
    void SwipeRight() {
        // Each phase gets its own Run, so the touch is there to be read as it begins, moves and
        // ends. The path goes 300 across and only 50 in height, which keeps it clearly sideways.
        Engine::UI::Input::SetTouch({900, 500}, Engine::UI::TouchPhase::Began);
        Run(0.04);
        Engine::UI::Input::SetTouch({1200, 450}, Engine::UI::TouchPhase::Moved);
        Run(0.04);
        Engine::UI::Input::SetTouch({1200, 450}, Engine::UI::TouchPhase::Ended);
        Run(0.04);
        Engine::UI::Input::ClearTouches();
    }
};

TEST_P(OwnKartDriftTest, EachDriftOptionDriftsTheOwnKartAndLetsItGo) {
    Marvane::DoubleClickBtn* brake = controls.joystickScheme->brakeBtn.Get();
    ASSERT_NE(brake, nullptr);
    auto holdInvisible = [](OwnKartControlsTest& t) {
        auto& s = static_cast<OwnKartDriftTest&>(t);
        Finger::Hold(*s.controls.invisibleJoystick, {0.9f, 0});
    };
    auto liftInvisible = [](OwnKartControlsTest& t) {
        Finger::Lift(*static_cast<OwnKartDriftTest&>(t).controls.invisibleJoystick);
    };
    auto tapBrake = [brake](OwnKartControlsTest& t) { static_cast<OwnKartDriftTest&>(t).Tap(*brake, *brake); };
    // What ends a drift depends on the case. Where the brake or drift button is held, releasing it
    // does; where a brake tap or a swipe starts the drift, that finger is already up and letting
    // go of the steering ends it.
    const std::vector<DriftCase> cases = {
        {"the joystick's brake button held while steering", ControlType::Joystick, DriftOption::ClearOnBrakeDrifting,
         [](OwnKartControlsTest& t) { Finger::Hold(static_cast<OwnKartDriftTest&>(t).Stick(), {1, 0.3f}); },
         [brake](OwnKartControlsTest&) { Finger::Press(*brake); },
         [brake](OwnKartControlsTest&) { Finger::Release(*brake); }},
        {"the stick steered hard at speed", ControlType::Joystick, DriftOption::JoystickDrifting,
         [](OwnKartControlsTest& t) { Finger::Hold(static_cast<OwnKartDriftTest&>(t).Stick(), {0.8f, 0.6f}); },
         [](OwnKartControlsTest& t) { Finger::Move(static_cast<OwnKartDriftTest&>(t).Stick(), {2, 0.2f}); },
         [](OwnKartControlsTest& t) { Finger::Lift(static_cast<OwnKartDriftTest&>(t).Stick()); }},
        {"a brake tap while steering with the swipe stick", ControlType::Swipes, DriftOption::BrakesDrifting,
         holdInvisible, tapBrake, liftInvisible},
        {"the drift button while steering with the swipe stick", ControlType::Swipes, DriftOption::ButtonDrifting,
         holdInvisible,
         [](OwnKartControlsTest& t) { Finger::Press(*static_cast<OwnKartDriftTest&>(t).controls.driftButton); },
         [](OwnKartControlsTest& t) { Finger::Release(*static_cast<OwnKartDriftTest&>(t).controls.driftButton); }},
        {"a sideways swipe while steering with the swipe stick", ControlType::Swipes, DriftOption::SwipeDrifting,
         holdInvisible, [](OwnKartControlsTest& t) { static_cast<OwnKartDriftTest&>(t).SwipeRight(); }, liftInvisible},
        {"a brake tap while a steer button is held", ControlType::SteerButtons, DriftOption::BrakesDrifting,
         [](OwnKartControlsTest& t) {
             Finger::Press(*static_cast<OwnKartDriftTest&>(t).controls.steerButtons->rightBtnTrigger);
         },
         tapBrake,
         [](OwnKartControlsTest& t) {
             Finger::Release(*static_cast<OwnKartDriftTest&>(t).controls.steerButtons->rightBtnTrigger);
         }},
    };
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseControls(c.scheme, c.option);
        Run(0.3);
        c.steer(*this);
        // Steering runs this long before the start action, which gives the kart time to gain speed
        // and shows that steering by itself leaves the drift off.
        Run(1.5);
        EXPECT_GT(std::abs(Mine()->steerInput), 0.2f) << "it steers";
        EXPECT_FALSE(Mine()->driftButton) << "steering alone does not drift";
        c.start(*this);
        EXPECT_TRUE(RunUntil([&] { return Mine()->driftButton; }, 1.0)) << "it drifts";
        // A second look after a pause tells a lasting drift from one that flickers on for a
        // moment.
        Run(0.3);
        EXPECT_TRUE(Mine()->driftButton) << "and holds the drift";
        c.end(*this);
        EXPECT_TRUE(RunUntil([&] { return !Mine()->driftButton; }, 1.0)) << "until it is let go";
        // Everything released, and the brake button's double-tap window closed.
        Finger::Lift(*controls.fixedJoystick);
        // Stick() may have returned either joystick, and a case that ends on a button leaves its
        // stick held, so all of them are lifted before the next scheme is chosen.
        Finger::Lift(*controls.dynamicJoystick);
        Finger::Lift(*controls.invisibleJoystick);
        Run(1.5);
    }
}

TEST_P(OwnKartControlsTest, TheBrakeButtonBrakesTheAutoSchemeStopsItOnADoubleTapAndHandsTheThrottleBack) {
    ChooseControls(ControlType::Swipes, DriftOption::ButtonDrifting);
    Run(1.5);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 1.0f) << "untouched, the swipe scheme drives on its own";
    const float cruising = Forward();
    ASSERT_GT(cruising, 3.0f);

    Marvane::DoubleClickBtn* brake = controls.autoBraking->brakeBtn.Get();
    ASSERT_NE(brake, nullptr);
    Finger::Press(*brake);
    Run(1.0);
    // The brake builds up over time, so the check asks for more than half instead of the full 1.
    EXPECT_GT(Mine()->brakeInput, 0.5f) << "held, the brake ramps up";
    EXPECT_LT(Forward(), cruising - 1.0f) << "and slows the kart";
    Finger::Release(*brake);
    Run(0.3);
    EXPECT_FLOAT_EQ(Mine()->brakeInput, 0.0f);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 1.0f) << "released, the throttle comes back";

    Run(1.5);  // the tap window closes
    // No Run separates the two taps, so no match time passes between them and they fall within the
    // double-tap window.
    Finger::Press(*brake);
    Finger::Release(*brake);
    Finger::Press(*brake);
    Finger::Release(*brake);
    // Checked before any Run: the second tap sets the full stop by itself, while the kart's inputs
    // follow after the match has advanced.
    ASSERT_TRUE(controls.autoScheme->FullStop());
    Run(0.5);
    EXPECT_FLOAT_EQ(Mine()->accelInput, 0.0f) << "a double tap cuts the throttle";
    EXPECT_FLOAT_EQ(Mine()->brakeInput, 0.0f);
    // The stick is held at its centre, so the touch alone, without any deflection, must end the
    // full stop.
    Finger::Hold(*controls.invisibleJoystick, {0, 0});
    Run(0.3);
    EXPECT_FALSE(controls.autoScheme->FullStop());
    EXPECT_FLOAT_EQ(Mine()->accelInput, 1.0f) << "until a finger touches the stick";
}

INSTANTIATE_TEST_SUITE_P(Matches, OwnKartControlsTest, ::testing::Values(MatchKind::Training, MatchKind::Online),
                         MatchKindName);
// Deriving from the other fixture does not carry over its instantiation; this suite needs its own
// to run at all.
INSTANTIATE_TEST_SUITE_P(Matches, OwnKartDriftTest, ::testing::Values(MatchKind::Training, MatchKind::Online),
                         MatchKindName);

}  // namespace
}  // namespace MarvaneTest
