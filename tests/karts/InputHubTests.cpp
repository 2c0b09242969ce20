/*
 * Follows touch input on its way to the kart. The hub turns a stick position into a shared target
 * record, the active scheme's frame step carries that over into a second shared record, and a
 * bridge component hands the second record to a kart. Both records are static, so the fixtures
 * reset them before and after each test. The hub tests use a scheme that logs the calls it
 * receives, the widget tests check which scheme becomes active for a control type, and the bridge
 * tests write the second record themselves and read the kart's inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "karts/ControlsTestSupport.h"
#include "karts/ControllerTypeManager.h"
#include "karts/ControlWidgets.h"
#include "karts/KartInputMobile.h"
#include "karts/KartInputPlayer.h"
#include "support/EngineFixture.h"
#include "support/GameKartFixture.h"

namespace {

using ControlsTest::AddOn;
using ControlsTest::RecordingScheme;
using Marvane::ControlType;
using Marvane::DriftOption;
using Model::StaticDatas::ControlsData;
using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::InputManager;

// Gives each test a live hub with a recording scheme already active. The two multipliers are set
// here because the stick cases compute their expected numbers from them: 1.5 for the accelerator
// and 1.3 for the brake. Shared input is reset first, so nothing static from an earlier test
// reaches the new hub.
class InputHubTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ControlsTest::ResetSharedInput();
        hub = AddOn<InputManager>("Hub");
        scheme = AddOn<RecordingScheme>("Scheme");
        hub->SetControllerType(scheme);
        hub->InputAccelerationMultiplier = 1.5f;
        hub->InputBrakeMultiplier = 1.3f;
    }
    void TearDown() override {
        ControlsTest::ResetSharedInput();
        EngineFixture::TearDown();
    }
    InputManager* hub = nullptr;
    RecordingScheme* scheme = nullptr;
};

TEST_F(InputHubTest, TheSteerExpoFallsOffSteeplyAtLowSensitivityAndScalesAtHigh) {
    struct Case {
        float sensitivity, stick, steer;
    };
    // Below 1, the sensitivity is raised to ten times the stick travel that is missing to full,
    // and the stick's sign is put back: 0.5 at stick 0.8 gives 0.5^2 = 0.25, and at stick 0.5
    // gives 0.5^5 = 0.03125. Above 1 it is a plain factor with a limit of 1: 1.2 * 0.5 = 0.6,
    // while 1.2 * 0.9 = 1.08 becomes 1.
    const Case cases[] = {
        {0.5f, 0.5f, 0.03125f}, {0.5f, 0.8f, 0.25f}, {0.5f, -0.9f, -0.5f}, {0.5f, 1.0f, 1.0f},
        {1.2f, 0.5f, 0.6f},     {1.2f, 0.9f, 1.0f},  {1.2f, -0.9f, -1.0f},
    };
    hub->InputXThreshold = 0.15f;
    for (const Case& c : cases) {
        hub->InputSteerMultiplier = c.sensitivity;
        hub->SetTargetSteerMobile(c.stick);
        EXPECT_NEAR(ControllerType::MobileInputTarget.steerInput, c.steer, 1e-5f) << c.sensitivity << " " << c.stick;
    }
    // At the dead zone exactly the steer is 0, on either side; just past it, it is not.
    for (float stick : {0.15f, -0.15f, 0.0f}) {
        // Starting from 0.7 shows that the hub writes a 0 inside the dead zone instead of leaving
        // the old steering in place.
        ControllerType::MobileInputTarget.steerInput = 0.7f;
        hub->SetTargetSteerMobile(stick);
        EXPECT_EQ(ControllerType::MobileInputTarget.steerInput, 0.0f) << stick;
    }
    hub->SetTargetSteerMobile(0.16f);
    EXPECT_GT(ControllerType::MobileInputTarget.steerInput, 0.0f);
}

TEST_F(InputHubTest, TheStickRuleDrivesOrBrakesByTheSectorAroundStraightDown) {
    const float kDeg = 3.14159265f / 180.0f;
    // Builds a stick of the given length that points `degrees` below the horizontal, to the right
    // or left. The brake sector starts between 24 and 26 degrees, so it reaches roughly 65 degrees
    // to either side of straight down.
    auto below = [&](float degrees, float length, bool left) {
        return Engine::Vector2{(left ? -1.0f : 1.0f) * std::cos(degrees * kDeg) * length, -std::sin(degrees * kDeg) * length};
    };
    struct Case {
        const char* name;
        Engine::Vector2 stick;
        bool joystickBrake;
        float accel, brake;  // the targets afterwards; brake -1: left at its earlier value
        const char* calls;
        bool inArea;
    };
    // Outside the brake sector a stick that is level or points slightly down still drives, with
    // its vertical part counted as 0.1. At 24 degrees and length 0.5, x is about 0.457, the
    // magnitude about 0.468, and times 1.5 the throttle is about 0.70. The level stick gives about
    // 0.510 * 1.5 = 0.765.
    const float sideThrottle24 = std::min(1.0f, Engine::Vector2{below(24, 0.5f, false).x, 0.1f}.Magnitude() * 1.5f);
    const float sideThrottleFlat = Engine::Vector2{0.5f, 0.1f}.Magnitude() * 1.5f;
    // The accelerator is capped at 1 (a full stick up would give 1.5), but the brake is not and
    // reaches 1.3. Driving zeroes the brake target and braking zeroes the accelerator target,
    // though the scheme is called for just the one in use; a centred stick calls both. With the
    // stick brake off, pulling down still cuts the throttle and reports the brake area, but leaves
    // the brake target alone.
    const Case cases[] = {
        {"zero", {0, 0}, true, 0, 0, "accel,brake", false},
        {"up", {0, 0.5f}, true, 0.75f, 0, "accel", false},
        {"up, full", {0, 1}, true, 1.0f, 0, "accel", false},
        {"down", {0, -1}, true, 0, 1.3f, "brake", true},
        {"down, no stick brake", {0, -1}, false, 0, -1, "brake", true},
        {"26 right", below(26, 1, false), true, 0, 1.3f, "brake", true},
        {"26 left", below(26, 1, true), true, 0, 1.3f, "brake", true},
        {"24 right", below(24, 0.5f, false), true, sideThrottle24, 0, "accel", false},
        {"24 left", below(24, 0.5f, true), true, sideThrottle24, 0, "accel", false},
        {"horizontal", {0.5f, 0}, true, sideThrottleFlat, 0, "accel", false},
    };
    std::vector<bool> areas;
    InputManager::InBrakeAreaChanged.Subscribe([&](bool in) { areas.push_back(in); }, this);
    for (const Case& c : cases) {
        InputManager::UseJoystickBrake = c.joystickBrake;
        // Both targets start at 0.4 so that a written 0 can be told from a field that was not
        // touched.
        ControllerType::MobileInputTarget.accelInput = 0.4f;
        ControllerType::MobileInputTarget.brakeInput = 0.4f;
        scheme->calls.clear();
        areas.clear();
        hub->SetMoveDirection(c.stick);
        EXPECT_NEAR(ControllerType::MobileInputTarget.accelInput, c.accel, 1e-5f) << c.name;
        EXPECT_NEAR(ControllerType::MobileInputTarget.brakeInput, c.brake < 0 ? 0.4f : c.brake, 1e-5f) << c.name;
        std::string calls;
        for (const auto& call : scheme->calls) calls += (calls.empty() ? "" : ",") + call;
        EXPECT_EQ(calls, c.calls) << c.name;
        // The notice goes out once per call, even when the answer equals the previous one, as with
        // the first three cases. A subscriber that wants changes only has to compare for itself.
        ASSERT_EQ(areas.size(), 1u) << c.name;
        EXPECT_EQ(areas[0], c.inArea) << c.name;
        EXPECT_EQ(InputManager::JoystickDirection.x, c.stick.x) << c.name;
    }
    // The event is static and the handler refers to local variables, so it has to be removed
    // before they go out of scope.
    InputManager::InBrakeAreaChanged.UnsubscribeOwner(this);
}

TEST_F(InputHubTest, TheControlsHandlerRaisesOnChangesOnlyAndResetsTheMultipliers) {
    int controlsChanged = 0;
    std::vector<DriftOption> drifts;
    InputManager::OnControlsChanged.Subscribe([&](const ControlsData&) { ++controlsChanged; }, this);
    InputManager::OnDriftChanged.Subscribe([&](DriftOption option) { drifts.push_back(option); }, this);

    ControlsData data;
    data.driftOption = DriftOption::SwipeDrifting;  // the same as the hub's starting option
    data.steer = 0.7f;
    data.xThreshold = 0.2f;
    // Values unlike the defaults, to show that applying the controls puts these two back to 1.5
    // and 1.3. Unlike the steering and the dead zone, they are not read from the data.
    hub->InputAccelerationMultiplier = 2.5f;
    hub->InputBrakeMultiplier = 9;
    hub->ApplyControlsData(data);
    // An equal record the second time raises nothing, which is why the count below stays at 1.
    hub->ApplyControlsData(data);
    EXPECT_EQ(controlsChanged, 1);
    EXPECT_TRUE(drifts.empty());
    EXPECT_FLOAT_EQ(hub->InputAccelerationMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(hub->InputBrakeMultiplier, 1.3f);
    EXPECT_FLOAT_EQ(hub->InputSteerMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(hub->InputXThreshold, 0.2f);

    // Changing the drift option alone raises both notices: the general one because the record
    // differs, the drift one because its own field does.
    data.driftOption = DriftOption::JoystickDrifting;
    hub->ApplyControlsData(data);
    EXPECT_EQ(controlsChanged, 2);
    ASSERT_EQ(drifts.size(), 1u);
    EXPECT_EQ(drifts[0], DriftOption::JoystickDrifting);
    InputManager::OnControlsChanged.UnsubscribeOwner(this);
    InputManager::OnDriftChanged.UnsubscribeOwner(this);
}

TEST_F(InputHubTest, ADestroyedHubCountsAsNoneAndASecondLiveHubDestroysItself) {
    EXPECT_EQ(InputManager::Instance.Get(), hub);
    auto* extra = AddOn<InputManager>("Extra");
    // Taken before the frame in which the object goes away; afterwards the raw pointer must not be
    // used, while the reference can still be asked whether its object lives.
    Engine::Ref<Engine::GameObject> extraObject = extra->gameObject();
    Frame();
    EXPECT_FALSE(Engine::IsAlive(extraObject));
    EXPECT_TRUE(logs->Contains("InputManager extra instance destroyed!"));
    EXPECT_EQ(InputManager::Instance.Get(), hub);

    Engine::Object::Destroy(hub->gameObject());
    Frame();
    // The static instance may still refer to a destroyed hub. It has to be tested for life, not
    // just for null, or the next hub would take itself for an extra and destroy itself.
    EXPECT_FALSE(Engine::IsAlive(InputManager::Instance));
    auto* next = AddOn<InputManager>("Next");
    EXPECT_EQ(InputManager::Instance.Get(), next);
}

TEST_F(InputHubTest, SwitchingSchemesDisposesTheOldOneAndKeepsTheSharedRecords) {
    auto* other = AddOn<RecordingScheme>("Other");
    // Values that differ from a reset record, so the checks at the end would notice if the switch
    // cleared it.
    ControllerType::MobileInput.steerInput = -0.3f;
    ControllerType::MobileInput.driftButton = true;
    ControllerType::MobileInput.accelInput = 0.6f;
    hub->SetControllerType(other);
    EXPECT_EQ(scheme->disposes, 1);
    EXPECT_FALSE(scheme->gameObject()->activeSelf());
    EXPECT_EQ(other->inits, 1);
    EXPECT_TRUE(other->gameObject()->activeSelf());
    // Choosing the scheme that is already active does nothing: it is not initialised a second
    // time.
    hub->SetControllerType(other);
    EXPECT_EQ(other->inits, 1);
    // Steering and drift held during the switch carry on under the new scheme, since the records
    // belong to no single scheme.
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, -0.3f);
    EXPECT_TRUE(ControllerType::MobileInput.driftButton);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.6f);
}

TEST_F(InputHubTest, TheBaseStepHoldsTheDriftSteeringOnlyWhileTheFlagIsSet) {
    // The share of the last non-zero steering that is kept while drifting with a straight stick.
    // The steps below build on each other through the static last steering, so their order
    // matters.
    scheme->mobileDriftHoldSteer = 0.25f;
    auto& target = ControllerType::MobileInputTarget;
    target.steerInput = -0.6f;
    Frame();
    EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, -0.6f);

    target.driftButton = true;
    target.steerInput = 0;
    Frame();
    // The stick is at 0, so the held part takes over: -0.6 * 0.25 = -0.15. The last steering
    // itself stays at -0.6; were it replaced by the held value, the hold would shrink frame by
    // frame.
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, -0.15f);
    EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, -0.6f);
    target.steerInput = -0.7f;
    Frame();
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, -0.7f);
    // A smaller steering that is not zero becomes the last steering itself: nothing to hold.
    target.steerInput = 0.1f;
    Frame();
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, 0.1f);
    EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, 0.1f);
    target.driftButton = false;
    Frame();
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, 0.1f);

    // A straight stick keeps the last real steering.
    target.steerInput = -0.4f;
    Frame();
    target.steerInput = 0;
    // Several frames at 0, because a single zero frame that overwrote the last steering would lose
    // it for a later drift.
    Frames(3);
    EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, -0.4f);
    // With the hold off the flag never changes the steering.
    scheme->mobileDriftHoldSteer = 0;
    target.driftButton = true;
    Frame();
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, 0.0f);
    // The base step copies the brake, boost and weapon, never the accelerator.
    target.brakeInput = 0.3f;
    target.boostButton = true;
    target.weaponButtonDown = true;
    target.accelInput = 0.9f;
    // The two records get different accelerators, so a copy would show up as 0.9 instead of 0.2.
    // Schemes set this value in SetMobileAccel.
    ControllerType::MobileInput.accelInput = 0.2f;
    Frame();
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.brakeInput, 0.3f);
    EXPECT_TRUE(ControllerType::MobileInput.boostButton);
    EXPECT_TRUE(ControllerType::MobileInput.weaponButtonDown);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.2f);
}

// The scheme's mixing as the touch schemes choose it.
class MixingScheme : public ControllerType {
public:
    using ControllerType::AccelMixing;
    // Chosen anew for each case; the using declaration above makes the enum reachable from the
    // test.
    AccelMixing mixing = AccelMixing::Auto;
    void SetMobileAccel() override { MixAccel(mixing); }
};

TEST_F(InputHubTest, TheAcceleratorMixingTakesTheLargestCandidateOfItsVariant) {
    auto* mix = AddOn<MixingScheme>("Mix");
    using M = MixingScheme::AccelMixing;
    // Two brakes take part. The automatic throttle is lowered by the brake already copied: 1 - 0.3
    // = 0.7. The boost candidate is lowered by the target brake: 0.8 - 0.1 = 0.7, which beats the
    // slider's request of 0.3. The slider variant has no automatic throttle to fall back on, so
    // without boost its request stands. The joystick variant gives 0 without a request, whatever
    // else is held; with a request of 0.1, full steering lifts it to 0.5 and drifting to 0.6.
    struct Case {
        const char* name;
        M mixing;
        float targetAccel, targetBrake, brake, steer;
        bool drift, boost;
        float result;
    };
    // Tuning: auto 1, steer 0.5, drift 0.6, boost 0.8.
    const Case cases[] = {
        {"auto, no touch", M::Auto, 0, 0, 0, 0, false, false, 1.0f},
        {"auto, brake copied", M::Auto, 0, 0, 0.3f, 0, false, false, 0.7f},
        {"auto, steer ignored without drift", M::Auto, 0, 1.0f, 1.0f, 1.0f, false, false, 0.0f},
        {"auto, steer while drifting", M::Auto, 0, 0.2f, 1.0f, 1.0f, true, false, 0.4f},
        {"slider, its request", M::AutoSlider, 0.3f, 0, 0, 0, false, false, 0.3f},
        {"slider, boost", M::AutoSlider, 0.3f, 0.1f, 0, 0, false, true, 0.7f},
        {"joystick, no request", M::Joystick, 0, 0, 0, 1.0f, true, true, 0.0f},
        {"joystick, steer always", M::Joystick, 0.1f, 0, 0, 1.0f, false, false, 0.5f},
        {"joystick, drift term", M::Joystick, 0.1f, 0, 0, 0, true, false, 0.6f},
    };
    mix->mobileAutoAccel = 1.0f;
    mix->mobileSteerAccel = 0.5f;
    mix->mobileDriftAccel = 0.6f;
    mix->mobileBoostAccel = 0.8f;
    for (const Case& c : cases) {
        mix->mixing = c.mixing;
        ControllerType::MobileInputTarget.accelInput = c.targetAccel;
        ControllerType::MobileInputTarget.brakeInput = c.targetBrake;
        ControllerType::MobileInput.brakeInput = c.brake;
        ControllerType::MobileInput.steerInput = c.steer;
        ControllerType::MobileInput.driftButton = c.drift;
        ControllerType::MobileInput.boostButton = c.boost;
        // Called directly, because a frame would also run the base step, which copies the target's
        // brake and buttons over the values set above.
        mix->SetMobileAccel();
        EXPECT_NEAR(ControllerType::MobileInput.accelInput, c.result, 1e-5f) << c.name;
    }
}

TEST_F(InputHubTest, UsingTheLastAcceleratorPutsItBackIntoTheTarget) {
    ControllerType::lastMobileAccel = 0.65f;
    ControllerType::MobileInputTarget.accelInput = 0;
    ControllerType::UseLastMobileAccelToTarget();
    EXPECT_FLOAT_EQ(ControllerType::MobileInputTarget.accelInput, 0.65f);
}

// The widget switch: four widgets, each with a scheme of its own.
class ControllerTypeManagerTest : public InputHubTest {
protected:
    void SetUp() override {
        // Has to come first, as the manager below is given the hub created there.
        InputHubTest::SetUp();
        manager = AddOn<TarnwellKartPhysics::ControllerTypeManager>("Manager");
        manager->inputManager = hub;
        fixed = AddOn<TarnwellKartPhysics::KartFixedJoystick>("Fixed", true);
        dynamic = AddOn<TarnwellKartPhysics::KartDynamicJoystick>("Dynamic", true);
        invisible = AddOn<TarnwellKartPhysics::KartDynamicInvisiblyJoystick>("Invisible", true);
        steer = AddOn<TarnwellKartPhysics::SteerButtons>("Steer", true);
        manager->fixedJoystick = fixed;
        manager->dynamicJoystick = dynamic;
        manager->dynamicInvisiblyJoystick = invisible;
        manager->steerButtons = steer;
        // One scheme per widget, so the hub's active scheme tells which widget was chosen.
        fixedScheme = AddOn<RecordingScheme>("FixedScheme");
        dynamicScheme = AddOn<RecordingScheme>("DynamicScheme");
        invisibleScheme = AddOn<RecordingScheme>("InvisibleScheme");
        steerScheme = AddOn<RecordingScheme>("SteerScheme");
        fixed->controllerType = fixedScheme;
        dynamic->controllerType = dynamicScheme;
        invisible->controllerType = invisibleScheme;
        steer->controllerType = steerScheme;
        Frame();  // the manager joins the hub's notice when it starts
    }
    TarnwellKartPhysics::ControllerTypeManager* manager = nullptr;
    TarnwellKartPhysics::KartFixedJoystick* fixed = nullptr;
    TarnwellKartPhysics::KartDynamicJoystick* dynamic = nullptr;
    TarnwellKartPhysics::KartDynamicInvisiblyJoystick* invisible = nullptr;
    TarnwellKartPhysics::SteerButtons* steer = nullptr;
    RecordingScheme *fixedScheme = nullptr, *dynamicScheme = nullptr, *invisibleScheme = nullptr, *steerScheme = nullptr;
};

TEST_F(ControllerTypeManagerTest, EachControlTypeShowsItsWidgetAndMakesItsSchemeActive) {
    struct Case {
        ControlType type;
        bool fixedJoystick;
        const char* shown;  // none: every widget hidden
        ControllerType* scheme;  // none: the scheme before stays
    };
    // The fixed flag matters only for the joystick type, where it picks between two widgets. The
    // last two types have no widget here: all four are hidden, and the hub keeps the scheme it
    // had.
    const Case cases[] = {
        {ControlType::Joystick, true, "Fixed", fixedScheme},
        {ControlType::Joystick, false, "Dynamic", dynamicScheme},
        {ControlType::Swipes, false, "Invisible", invisibleScheme},
        {ControlType::SteerButtons, false, "Steer", steerScheme},
        {ControlType::DynamicJoystick, true, nullptr, nullptr},
        {ControlType::Gyroscope, true, nullptr, nullptr},
    };
    Engine::Component* widgets[] = {fixed, dynamic, invisible, steer};
    for (const Case& c : cases) {
        // Each case starts from the same scheme with all widgets shown, so neither a hidden widget
        // nor an active scheme can be left over from the case before.
        hub->SetControllerType(scheme);
        for (auto* w : widgets) w->gameObject()->SetActive(true);
        ControlsData data;
        data.controlType = c.type;
        data.fixedJoystick = c.fixedJoystick;
        // Raised directly instead of through ApplyControlsData, which stays silent when the data
        // has not changed.
        InputManager::OnControlsChanged.Raise(data);
        const std::string label = std::to_string(static_cast<int>(c.type)) + (c.fixedJoystick ? " fixed" : "");
        for (auto* w : widgets)
            EXPECT_EQ(w->gameObject()->activeSelf(), c.shown != nullptr && w->name() == c.shown) << label << " " << w->name();
        EXPECT_EQ(hub->controller, c.scheme ? c.scheme : scheme) << label;
        // The type is remembered even when it has no widget.
        EXPECT_EQ(manager->CurrentControlType(), c.type) << label;
    }
    EXPECT_TRUE(logs->Contains("<color=green>ControllerTypeManager OnControlsChangedHandler</color>"));
}

// The bridges on the own kart of a single-player match.
class KartBridgeTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        ControlsTest::ResetSharedInput();
    }
    void TearDown() override {
        ControlsTest::ResetSharedInput();
        GameKartFixture::TearDown();
    }
    // Builds the player's own kart with the given bridge as its input. A plain KartInput is
    // removed at once, before the bridge is added, so the two never write the same kart's inputs
    // side by side.
    template <typename Bridge>
    TarnwellKartPhysics::Kart* KartWith() {
        MarvaneTest::GameKartSpec spec;
        spec.myVehicle = true;
        auto* kart = AddKart(spec);
        if (auto* plain = kart->GetComponent<TarnwellKartPhysics::KartInput>()) Engine::Object::DestroyImmediate(plain);
        kart->gameObject()->AddComponent<Bridge>();
        return kart;
    }
    // Writes the record that the bridges read, so these tests need neither a hub nor a scheme.
    static void Ask(float accel, float steer) {
        ControllerType::MobileInput.accelInput = accel;
        ControllerType::MobileInput.steerInput = steer;
        ControllerType::MobileInput.boostButton = true;
    }
};

TEST_F(KartBridgeTest, TheMobileBridgeHandsTheInputOverOnlyInTheRoundToALiveKart) {
    auto* kart = KartWith<TarnwellKartPhysics::KartInputMobile>();
    kart->SetVehicleStatus(TarnwellKartPhysics::Kart::Status::GetDefault(), 0);
    Ask(0.8f, 0.3f);
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.0f) << "before the round";

    StartRound();
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.8f);
    EXPECT_FLOAT_EQ(kart->steerInput, 0.3f);
    EXPECT_TRUE(kart->boostButton);

    // Ten times the maximum health, enough to kill with one hit.
    Marvane::DamageParameters kill(kart->Health->MaxValue() * 10, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    kart->Health->TakeDamage(kill);
    ASSERT_FALSE(kart->Health->IsAlive());
    // Values unlike the earlier ones: if the bridge still passed input on, 0.1 and -0.9 would
    // arrive at the kart.
    Ask(0.1f, -0.9f);
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.8f) << "a dead kart keeps its last inputs";
    EXPECT_FLOAT_EQ(kart->steerInput, 0.3f);
}

TEST_F(KartBridgeTest, ThePlayerBridgeHandsTheInputOverWithoutChecks) {
    auto* kart = KartWith<TarnwellKartPhysics::KartInputPlayer>();
    kart->SetVehicleStatus(TarnwellKartPhysics::Kart::Status::GetDefault(), 0);
    Marvane::DamageParameters kill(kart->Health->MaxValue() * 10, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    kart->Health->TakeDamage(kill);
    // Neither condition of the mobile bridge is met, as no round was started and the kart is dead,
    // yet the input must arrive.
    Ask(0.6f, -0.5f);
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.6f);
    EXPECT_FLOAT_EQ(kart->steerInput, -0.5f);
}

}  // namespace
