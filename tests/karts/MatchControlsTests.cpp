/*
 * Puts touches on a match's on-screen controls and checks the inputs and motion that reach the
 * kart. Pointer events go to a joystick or the brake button, the hub's current scheme turns them
 * into accelerate, brake and steer values, and after some steps the tests read those values and
 * the forward speed. The hub instance, the settings event and the mobile input are static, so
 * shared input is reset around every test. The last fixture builds whole gameplay scenes instead,
 * once as a client and once as a match server.
 */
#include <gtest/gtest.h>

#include "app/ServiceLocator.h"
#include "app/scenes/GameScenes.h"
#include "karts/AutoController.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/ControllerTypeManager.h"
#include "karts/ControlsTestSupport.h"
#include "karts/InputManager.h"
#include "karts/JoystickController.h"
#include "karts/KartInputMobile.h"
#include "karts/KartJoysticks.h"
#include "karts/KeyboardController.h"
#include "karts/MatchControls.h"
#include "match/KartCreator.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Find.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Input.h"
#include "support/GameKartFixture.h"

namespace {

using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::Kart;

// The own kart of a single-player match, driven through the match's touch controls.
class MatchControlsTest : public MarvaneTest::GameKartFixture {
protected:
    // The order matters: the manager is registered and told which kart is the player's before the
    // controls are built, and the round starts only once both exist. The tests then expect the
    // joystick scheme to report this same kart as its own.
    void SetUp() override {
        GameKartFixture::SetUp();
        ControlsTest::ResetSharedInput();
        Engine::Screen::SetSize(1920, 1080);
        // The locator gets the address of a fixture member, so the registered manager lives only
        // as long as this test object.
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        MarvaneTest::GameKartSpec spec;
        spec.myVehicle = true;
        kart = AddKart(spec);
        // The kart creator's own fitting, as a match gives the person's kart its controls.
        Marvane::KartCreator::FitInputBridge(*kart, true);
        karts.SetMyKart(kart);
        controls = TarnwellKartPhysics::MatchControls::Build();
        StartRound();
        kart->SetVehicleStatus(Kart::Status::GetDefault(), 0);
        // One frame passes here, so each test begins with controls and kart that have already been
        // through an update.
        Frame(kStep);
    }
    void TearDown() override {
        ControlsTest::ResetSharedInput();
        GameKartFixture::TearDown();
    }
    // The finger on the fixed stick, in background radii from its centre.
    Engine::UI::PointerEventData Finger(Engine::Vector2 at) {
        // The layout is synchronised before the position is read, since the point is computed from
        // the background's current place. Half of sizeDelta is one radius: on a background 200
        // wide and high, {0, 0.9} lands 90 above its position.
        auto* background = controls.fixedJoystick->background;
        background->SyncLayoutUpwards();
        Engine::UI::PointerEventData data;
        data.position = Engine::Vector2{background->position().x, background->position().y} +
                        Engine::Vector2{at.x * background->sizeDelta.x * 0.5f, at.y * background->sizeDelta.y * 0.5f};
        return data;
    }
    // Speed along the kart's own forward axis, so a negative value means it is reversing,
    // whichever way it faces in the world.
    float Forward() const { return kart->localVel.z; }

    Marvane::KartManager karts;
    Kart* kart = nullptr;
    TarnwellKartPhysics::MatchControls controls;
};

// One touch is followed from press to release: the drag continues the same press, so braking and
// reversing come from moving the finger, not from a new touch.
TEST_F(MatchControlsTest, TheFixedStickDrivesTheOwnKartForwardBrakesItReversesItAndLetsItRoll) {
    // Both checks are preconditions. With another hub registered, or another scheme current, the
    // stick's events would say nothing about the kart's inputs below.
    ASSERT_EQ(TarnwellKartPhysics::InputManager::Instance.Get(), controls.hub);
    ASSERT_EQ(controls.hub->controller, controls.joystickScheme);
    auto up = Finger({0, 0.9f});
    controls.fixedJoystick->OnPointerDown(up);
    Steps(75);
    EXPECT_FLOAT_EQ(kart->accelInput, 1.0f);
    // Kept as the baseline for the braking check, which needs only a drop in speed and no exact
    // value.
    const float cruising = Forward();
    EXPECT_GT(cruising, 3.0f) << "pushed up, it drives forward";

    auto down = Finger({0, -0.9f});
    controls.fixedJoystick->OnDrag(down);
    Steps(10);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.0f);
    EXPECT_FLOAT_EQ(kart->brakeInput, 1.0f);
    EXPECT_LT(Forward(), cruising) << "in the brake sector it brakes";
    // The finger is still in the brake sector, so a single hold covers both phases. The limit of
    // -0.5 lies clearly below zero, so a kart that has merely stopped does not pass.
    EXPECT_TRUE(StepUntil([&] { return Forward() < -0.5f; }, 600)) << "and then reverses";

    // Letting go must clear the brake as well as the throttle; a brake value left at 1 would keep
    // the kart reversing.
    controls.fixedJoystick->OnPointerUp(down);
    Steps(2);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.0f);
    EXPECT_FLOAT_EQ(kart->brakeInput, 0.0f) << "released, it rolls";
}

TEST_F(MatchControlsTest, TheSwipeSchemeDrivesOnItsOwnDriftsOnABrakeTapAndStopsOnADoubleTap) {
    Model::StaticDatas::ControlsData swipes;
    swipes.controlType = Marvane::ControlType::Swipes;
    swipes.driftOption = Marvane::DriftOption::BrakesDrifting;
    // The switch wakes the scheme; the second notice is the one it hears, as the player's settings
    // give it at wake in a match.
    TarnwellKartPhysics::InputManager::OnControlsChanged.Raise(swipes);
    TarnwellKartPhysics::InputManager::OnControlsChanged.Raise(swipes);
    ASSERT_EQ(controls.hub->controller, controls.autoScheme);
    // Shows that the second notice reached the scheme. Without a drift option the brake tap below
    // would have nothing to turn it into a drift.
    ASSERT_NE(controls.autoScheme->DriftOption(), nullptr);

    Steps(75);
    EXPECT_FLOAT_EQ(kart->accelInput, 1.0f);
    EXPECT_GT(Forward(), 3.0f) << "untouched, it drives forward";

    Engine::UI::PointerEventData tap;
    // Steering is written straight to the hub, so no swipe has to be simulated. It is written
    // again after the stick is pressed, which makes 0.8 the value in force when the brake tap
    // lands, whatever the press does to it.
    controls.hub->SetTargetSteerMobile(0.8f);
    Steps(5);
    controls.invisibleJoystick->OnPointerDown(tap);
    controls.hub->SetTargetSteerMobile(0.8f);
    auto* brake = controls.autoBraking->brakeBtn.Get();
    brake->OnPointerDown(tap);
    Steps(3);
    brake->OnPointerUp(tap);
    EXPECT_TRUE(StepUntil([&] { return kart->drifting; }, 50)) << "a brake tap while steering drifts";
    // The release is announced by raising the static callback by hand, and the steer target is
    // then put back to 0 so that the next part starts straight.
    TarnwellKartPhysics::KartJoystick::OnPointerUpCallback.Raise();
    controls.hub->SetTargetSteerMobile(0);
    Steps(75);  // the tap window closes
    EXPECT_FALSE(ControllerType::MobileInput.driftButton);

    // Both taps are sent with no step between them, so no engine time passes from one to the
    // other. The wait above keeps the earlier drift tap from counting as part of this pair.
    brake->OnPointerDown(tap);
    brake->OnPointerUp(tap);
    brake->OnPointerDown(tap);
    brake->OnPointerUp(tap);
    ASSERT_TRUE(controls.autoScheme->FullStop());
    Steps(20);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.0f) << "a double tap cuts the throttle";
    // Full stop is not braking: throttle and brake are both 0, so the kart coasts.
    EXPECT_FLOAT_EQ(kart->brakeInput, 0.0f);
    controls.invisibleJoystick->OnPointerDown(tap);
    Steps(3);
    EXPECT_FALSE(controls.autoScheme->FullStop());
    EXPECT_FLOAT_EQ(kart->accelInput, 1.0f) << "until the stick is touched";
}

TEST_F(MatchControlsTest, TheControlsStartWithTheJoystickSchemeAndTheDefaultTuning) {
    EXPECT_FLOAT_EQ(controls.joystickScheme->mobileAutoAccel, 0.0f);
    // The casts give both entries the common base type, which the braced list needs to deduce one
    // element type.
    for (ControllerType* scheme : {static_cast<ControllerType*>(controls.joystickScheme), static_cast<ControllerType*>(controls.keyboardScheme)}) {
        EXPECT_FLOAT_EQ(scheme->mobileSteerAccel, 0.0f);
        EXPECT_FLOAT_EQ(scheme->mobileDriftHoldSteer, 0.0f);
    }
    EXPECT_FLOAT_EQ(controls.keyboardScheme->mobileAutoAccel, 1.0f);
    EXPECT_FALSE(controls.keyboardScheme->gameObject()->activeSelf());
    EXPECT_EQ(controls.fixedJoystick->GetControllerType(), controls.joystickScheme);
    EXPECT_EQ(controls.dynamicJoystick->GetControllerType(), controls.joystickScheme);
    EXPECT_EQ(controls.joystickScheme->MyKart(), kart);
    // The auto-accelerate schemes, the slider and the swipe detector wait, inactive.
    const Engine::Component* waiting[] = {controls.autoScheme, controls.steerButtonsScheme, controls.speedSlider,
                                          controls.swipeDetector};
    for (const Engine::Component* component : waiting) EXPECT_FALSE(component->gameObject()->activeSelf());
    EXPECT_EQ(controls.invisibleJoystick->GetControllerType(), controls.autoScheme);
    EXPECT_EQ(controls.steerButtons->controllerType, controls.steerButtonsScheme);
}

#ifdef MARVANE_DEV_TOOLS
TEST_F(MatchControlsTest, TheKeyboardSchemeDrivesTheOwnKartFromTheNamedAxes) {
    // The call is a toggle: the first one selects the keyboard scheme, and the one at the end of
    // the test returns to the joystick scheme.
    controls.hub->SwitchToKeybord();
    ASSERT_EQ(controls.hub->controller, controls.keyboardScheme);
    Engine::UI::Input::SetAxis("Accel", 1.0f);
    Engine::UI::Input::SetAxis("Horizontal", 0.4f);
    Steps(60);
    EXPECT_FLOAT_EQ(kart->accelInput, 1.0f);
    EXPECT_FLOAT_EQ(kart->steerInput, 0.4f);
    EXPECT_GT(Forward(), 2.0f);
    controls.hub->SwitchToKeybord();
    EXPECT_EQ(controls.hub->controller, controls.joystickScheme);
}
#endif

class MatchServerControlsTest : public MarvaneTest::EngineFixture {};

// The client pass runs first and must find controls; the server pass must find neither a hub nor a
// joystick.
TEST_F(MatchServerControlsTest, OnlyAClientsGameplaySceneHasTouchControls) {
    for (bool server : {false, true}) {
        auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        if (server) network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
        ASSERT_EQ(Marvane::NetworkManager::IsMatchmakingServer(), server);
        Marvane::GameScenes::BuildGameplayScene();
        const bool hasControls = Engine::FindObjectOfType<TarnwellKartPhysics::InputManager>(true) != nullptr ||
                                 Engine::FindObjectOfType<TarnwellKartPhysics::KartJoystick>(true) != nullptr;
        EXPECT_EQ(hasControls, !server) << (server ? "server" : "client");
        // Each pass clears up after itself at once, because no frame runs between them. A hub left
        // over from the client pass would make hasControls true in the server pass and fail it.
        for (auto* hub : Engine::FindObjectsOfType<TarnwellKartPhysics::InputManager>(true))
            Engine::Object::DestroyImmediate(hub->gameObject()->transform()->root()->gameObject());
        Engine::Object::DestroyImmediate(network->gameObject());
        ControlsTest::ResetSharedInput();
    }
}

}  // namespace
