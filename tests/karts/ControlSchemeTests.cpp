#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceLocator.h"
#include "karts/ControlsTestSupport.h"
#include "karts/DriftOptions.h"
#include "karts/JoystickController.h"
#include "karts/KeyboardController.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"
#include "platform/ui/Input.h"

namespace {

using ControlsTest::AddOn;
using Engine::UI::Input;
using Marvane::ControlType;
using Marvane::DriftOption;
using Model::StaticDatas::ControlsData;
using TarnwellKartPhysics::ClearDriftingOnBrake;
using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::InputManager;
using TarnwellKartPhysics::JoystickController;
using TarnwellKartPhysics::JoystickDrifting;
using TarnwellKartPhysics::KeyboardController;

ControlsData Controls(DriftOption option, ControlType type = ControlType::Joystick) {
    ControlsData data;
    data.controlType = type;
    data.driftOption = option;
    return data;
}

class ControlSchemeTest : public ControlsTest::BrakeButtonFixture {
protected:
    void SetUp() override {
        BrakeButtonFixture::SetUp();
        hub = AddOn<InputManager>("Hub");
        hub->InputAccelerationMultiplier = 1.5f;
    }
    JoystickController* MakeJoystick(DriftOption option) {
        auto* go = Engine::GameObject::Create("Joystick");
        go->SetActive(false);
        auto* scheme = go->AddComponent<JoystickController>();
        scheme->brakeBtn = brake;
        go->SetActive(true);
        InputManager::OnControlsChanged.Raise(Controls(option));
        hub->SetControllerType(scheme);
        return scheme;
    }
    InputManager* hub = nullptr;
};

TEST_F(ControlSchemeTest, TheJoystickSchemeDrivesFromTheStickAndBrakesOutOfForwardMotion) {
    auto* scheme = MakeJoystick(DriftOption::ClearOnBrakeDrifting);
    EXPECT_FLOAT_EQ(scheme->mobileAutoAccel, 0.0f);
    hub->SetMoveDirection({0, 0.5f});
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.75f);

    // In the brake sector with 0.8 already copied: the negated brake, and no throttle asked for.
    ControllerType::MobileInput.brakeInput = 0.8f;
    hub->SetMoveDirection({0, -1});
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, -0.8f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInputTarget.accelInput, 0.0f);
    // Once not moving forward, braking asks for no accelerator at all.
    hub->SetMoveDirection({0, -1});
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.0f);

    // Released: both targets zero, the accelerator 0.
    hub->SetMoveDirection({0, 0.5f});
    hub->SetMoveDirection({0, 0});
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInputTarget.accelInput, 0.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInputTarget.brakeInput, 0.0f);
}

TEST_F(ControlSchemeTest, APausedJoystickSchemeZeroesTheFourValuesAndSkipsItsStep) {
    auto* scheme = MakeJoystick(DriftOption::ClearOnBrakeDrifting);
    int updates = 0;
    scheme->OnUpdate.Subscribe([&] { ++updates; });
    Frame(kStep);
    EXPECT_EQ(updates, 1);
    ControllerType::MobileInput.accelInput = ControllerType::MobileInput.brakeInput = 0.5f;
    ControllerType::MobileInputTarget.accelInput = ControllerType::MobileInputTarget.brakeInput = 0.5f;
    static_cast<Gameplay::Pause::IPauseHandler*>(scheme)->OnPauseChangedHandler(true);
    for (float v : {ControllerType::MobileInput.accelInput, ControllerType::MobileInput.brakeInput,
                    ControllerType::MobileInputTarget.accelInput, ControllerType::MobileInputTarget.brakeInput})
        EXPECT_EQ(v, 0.0f);
    ControllerType::MobileInputTarget.brakeInput = 0.7f;
    Frames(2, kStep);
    EXPECT_EQ(updates, 1);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.brakeInput, 0.0f);
    scheme->OnPauseChangedHandler(false);
    Frame(kStep);
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.brakeInput, 0.7f);
}

TEST_F(ControlSchemeTest, TheJoystickSchemeMakesOnlyItsTwoDriftOptions) {
    auto* scheme = MakeJoystick(DriftOption::SwipeDrifting);
    struct Case {
        ControlType type;
        DriftOption option;
        bool clearOnBrake, stick;
    };
    const Case cases[] = {
        {ControlType::Joystick, DriftOption::SwipeDrifting, false, false},
        {ControlType::Joystick, DriftOption::BrakesDrifting, false, false},
        {ControlType::Joystick, DriftOption::ButtonDrifting, false, false},
        {ControlType::Joystick, DriftOption::ClearOnBrakeDrifting, true, false},
        {ControlType::DynamicJoystick, DriftOption::JoystickDrifting, false, true},
        {ControlType::SteerButtons, DriftOption::ClearOnBrakeDrifting, false, false},
    };
    for (const Case& c : cases) {
        InputManager::OnControlsChanged.Raise(Controls(c.option, c.type));
        auto* option = scheme->DriftOption();
        EXPECT_EQ(dynamic_cast<ClearDriftingOnBrake*>(option) != nullptr, c.clearOnBrake) << static_cast<int>(c.option);
        EXPECT_EQ(dynamic_cast<JoystickDrifting*>(option) != nullptr, c.stick) << static_cast<int>(c.option);
    }
}

TEST_F(ControlSchemeTest, TheBrakeButtonStartsAClearOnBrakeDriftOnlyPastTheSteerLimit) {
    auto* scheme = MakeJoystick(DriftOption::ClearOnBrakeDrifting);
    struct Case {
        float steer, brakeTarget;
        bool drifts;
    };
    const Case cases[] = {{0.2f, 0, false}, {-0.2f, 0, false}, {0.21f, 0, true}, {-0.5f, 0, true}, {0.5f, 0.3f, false}};
    for (const Case& c : cases) {
        ControllerType::MobileInput.steerInput = c.steer;
        ControllerType::MobileInputTarget.brakeInput = c.brakeTarget;
        ControllerType::MobileInputTarget.accelInput = 0.6f;
        Press();
        auto* option = dynamic_cast<ClearDriftingOnBrake*>(scheme->DriftOption());
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->IsDrifting(), c.drifts) << c.steer;
        EXPECT_EQ(ControllerType::MobileInputTarget.driftButton, c.drifts) << c.steer;
        ControllerType::MobileInputTarget.accelInput = 0.1f;
        Release();
        EXPECT_FALSE(option->IsDrifting());
        EXPECT_FALSE(ControllerType::MobileInputTarget.driftButton);
        // The release gives back the accelerator asked for when the drift began.
        if (c.drifts) EXPECT_FLOAT_EQ(ControllerType::MobileInputTarget.accelInput, 0.6f) << c.steer;
        Frame(kStep);
    }
}

TEST_F(ControlSchemeTest, LettingGoOfTheStickEndsAClearOnBrakeDriftAndAReleasedOptionIgnoresTheButton) {
    auto* scheme = MakeJoystick(DriftOption::ClearOnBrakeDrifting);
    ControllerType::MobileInput.steerInput = 0.8f;
    Press();
    auto* option = dynamic_cast<ClearDriftingOnBrake*>(scheme->DriftOption());
    ASSERT_TRUE(option && option->IsDrifting());
    Frames(3, kStep);
    EXPECT_TRUE(ControllerType::MobileInputTarget.driftButton) << "braking does not end it";
    TarnwellKartPhysics::KartJoystick::OnPointerUpCallback.Raise();
    EXPECT_FALSE(option->IsDrifting());
    Frame(kStep);
    EXPECT_FALSE(ControllerType::MobileInputTarget.driftButton);
    Release();

    // A new controls record releases the option: the button no longer reaches it.
    InputManager::OnControlsChanged.Raise(Controls(DriftOption::SwipeDrifting));
    EXPECT_EQ(scheme->DriftOption(), nullptr);
    EXPECT_EQ(brake->onBtnUp.Count(), 0u);
    Press();
    Frames(2, kStep);
    EXPECT_FALSE(ControllerType::MobileInputTarget.driftButton);
    Release();
}

class StickDriftTest : public ControlSchemeTest {
protected:
    void SetUp() override {
        ControlSchemeTest::SetUp();
        kart = SpawnKart({0, 1, 0});
        kart->IsMyVehicle = true;
        kart->minDriftSpeed = -1000;  // a standing kart is fast enough
        karts.SetMyKart(kart);
        scheme = MakeJoystick(DriftOption::JoystickDrifting);
        ControllerType::MobileInput.accelInput = 1.0f;
    }
    // The stick as the scheme's step copies it.
    void Steer(float steer) { ControllerType::MobileInputTarget.steerInput = steer; }
    bool Drifting() {
        auto* option = dynamic_cast<JoystickDrifting*>(scheme->DriftOption());
        return option && option->IsDrifting();
    }
    TarnwellKartPhysics::Kart* kart = nullptr;
    JoystickController* scheme = nullptr;
};

TEST_F(StickDriftTest, HardSteeringStartsADriftFromTheLimitOn) {
    ASSERT_NE(dynamic_cast<JoystickDrifting*>(scheme->DriftOption()), nullptr);
    EXPECT_EQ(dynamic_cast<JoystickDrifting*>(scheme->DriftOption())->myKart.Get(), kart);
    Steer(0.89f);
    Frames(2, kStep);
    EXPECT_FALSE(Drifting());
    Steer(-0.9f);
    Frame(kStep);
    EXPECT_TRUE(Drifting());
    Frame(kStep);
    EXPECT_TRUE(ControllerType::MobileInput.driftButton);
}

TEST_F(StickDriftTest, LettingGoOfTheAcceleratorEndsTheDriftInTheNextFrame) {
    Steer(1.0f);
    Frame(kStep);
    ASSERT_TRUE(Drifting());
    ControllerType::MobileInput.accelInput = 0;
    Frame(kStep);
    EXPECT_FALSE(Drifting());
    EXPECT_FALSE(ControllerType::MobileInputTarget.driftButton);
}

TEST_F(StickDriftTest, AShortDipInTheSteeringDoesNotEndTheDriftButALongOneDoes) {
    Steer(1.0f);
    Frame(kStep);
    ASSERT_TRUE(Drifting());
    Steer(0.3f);
    Frames(10, kStep);  // 0.2 s nearly straight
    EXPECT_TRUE(Drifting());
    Steer(1.0f);
    Frames(10, kStep);  // hard steering wins the time back
    Steer(0.3f);
    Frames(10, kStep);
    EXPECT_TRUE(Drifting());
    Frames(8, kStep);
    EXPECT_FALSE(Drifting());
}

TEST_F(StickDriftTest, AReleasedStickOptionLetsItsRunningHoldEndByItselfAndStartsNoOther) {
    Steer(1.0f);
    Frame(kStep);
    auto* option = dynamic_cast<JoystickDrifting*>(scheme->DriftOption());
    ASSERT_TRUE(option && option->IsDrifting());
    std::weak_ptr<TarnwellKartPhysics::DriftOptionBase> released = option->weak_from_this();
    InputManager::OnControlsChanged.Raise(Controls(DriftOption::SwipeDrifting));
    EXPECT_EQ(scheme->DriftOption(), nullptr);
    ASSERT_FALSE(released.expired()) << "its hold keeps it";
    Frames(3, kStep);
    EXPECT_TRUE(ControllerType::MobileInput.driftButton);
    ControllerType::MobileInput.accelInput = 0;
    Frames(2, kStep);
    EXPECT_TRUE(released.expired());
    EXPECT_FALSE(ControllerType::MobileInputTarget.driftButton);
    ControllerType::MobileInput.accelInput = 1;
    Frames(3, kStep);
    EXPECT_FALSE(ControllerType::MobileInputTarget.driftButton);
}

TEST_F(ControlSchemeTest, AStickOptionOnAnotherSchemeLogsAndNeverDrifts) {
    auto* other = AddOn<ControlsTest::RecordingScheme>("Other");
    auto option = std::make_shared<JoystickDrifting>(nullptr);
    option->Init(other);
    option->SubscribeEvents(Controls(DriftOption::JoystickDrifting));
    EXPECT_TRUE(logs->Contains("Need JoystickController for CheckMinDriftSpeed!"));
    option->OnDestroy();
}

class KeyboardSchemeTest : public ControlSchemeTest {
protected:
    KeyboardController* MakeKeyboard() {
        auto* scheme = AddOn<KeyboardController>("Keyboard");
        hub->SetControllerType(scheme);
        return scheme;
    }
};

TEST_F(KeyboardSchemeTest, TheKeyboardReadsTheNamedAxesAndButtonsStraightIntoTheKartInput) {
    MakeKeyboard();
    int weapons = 0, boosters = 0;
    std::vector<bool> lookBacks;
    InputManager::OnWeaponPressCallback.Subscribe([&] { ++weapons; }, this);
    InputManager::OnBoosterPressCallback.Subscribe([&] { ++boosters; }, this);
    InputManager::OnLookBackChanged.Subscribe([&](bool v) { lookBacks.push_back(v); }, this);
    Input::SetAxis("Accel", 0.9f);
    Input::SetAxis("Brake", 0.2f);
    Input::SetAxis("Horizontal", -0.4f);
    Input::SetButton("Drift", true);
    Input::SetButton("Boost", true);
    Input::SetButton("Look Back", true);
    Frame(kStep);
    const auto& in = ControllerType::MobileInput;
    EXPECT_FLOAT_EQ(in.accelInput, 0.9f);
    EXPECT_FLOAT_EQ(in.brakeInput, 0.2f);
    EXPECT_FLOAT_EQ(in.steerInput, -0.4f);
    EXPECT_TRUE(in.driftButton);
    EXPECT_TRUE(in.boostButton);
    Frames(3, kStep);
    EXPECT_TRUE(in.boostButton) << "the flag holds";
    EXPECT_EQ(boosters, 1) << "the booster fires once per press";
    EXPECT_FLOAT_EQ(ControllerType::lastMobileSteer, 0.0f);

    Input::SetButton("Item", true);
    Input::SetButton("Look Back", false);
    Frame(kStep);
    EXPECT_TRUE(in.weaponButtonDown);
    Frame(kStep);
    EXPECT_FALSE(in.weaponButtonDown);
    EXPECT_EQ(weapons, 1);
    EXPECT_EQ(lookBacks, (std::vector<bool>{true, false}));
    InputManager::OnWeaponPressCallback.UnsubscribeOwner(this);
    InputManager::OnBoosterPressCallback.UnsubscribeOwner(this);
    InputManager::OnLookBackChanged.UnsubscribeOwner(this);
}

TEST_F(KeyboardSchemeTest, OnAHillTheKeyboardLeavesTheAcceleratorAndBrakeAlone) {
    auto* scheme = MakeKeyboard();
    Input::SetAxis("Accel", 1.0f);
    Input::SetAxis("Horizontal", 0.5f);
    scheme->SetBrakingOnHill(true);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.0f);
    scheme->isOnHill = true;
    Frames(2, kStep);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 0.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.steerInput, 0.5f);
    // A level reading reads the axes again.
    scheme->CheckIsOnHill(1.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.accelInput, 1.0f);
    EXPECT_FLOAT_EQ(ControllerType::MobileInput.brakeInput, 0.0f);
}

TEST_F(KeyboardSchemeTest, ADestroyedKeyboardNoLongerTakesSpawnedKarts) {
    auto* scheme = MakeKeyboard();
    Engine::Ref<KeyboardController> alive = scheme;
    auto* first = SpawnKart({0, 1, 0});
    first->IsMyVehicle = true;
    karts.SetMyKart(first);
    EXPECT_EQ(scheme->MyKart(), first);
    const std::size_t listeners = karts.OnMyKartSpawned.Count();
    Engine::Object::Destroy(scheme->gameObject());
    Frame(kStep);
    ASSERT_FALSE(Engine::IsAlive(alive));
    EXPECT_EQ(karts.OnMyKartSpawned.Count(), listeners - 1);
    auto* second = SpawnKart({5, 1, 0});
    second->IsMyVehicle = true;
    karts.SetMyKart(second);  // would reach a destroyed scheme if it still listened
}

}  // namespace
