/*
 * Drives an on-screen stick with hand-made pointer events, then checks the headless input state
 * for touches, axes and buttons. The stick divides the finger's offset from the background's
 * centre by the background's radius, applies the dead zone and limits the length to 1, and its
 * handle follows the result.
 */
#include <gtest/gtest.h>

#include "platform/ui/Input.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/UiFixture.h"

namespace {

using Engine::UI::Input;
using Engine::UI::OnScreenJoystick;

class OnScreenJoystickTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Offsets count from the canvas centre at (960, 540), so the stick's centre is at (460,
        // 340) on screen, the point that At adds its offset to.
        auto* area = MakeRect("Stick", canvas->transform(), {-500, -200}, {400, 400});
        stick = area->gameObject()->AddComponent<OnScreenJoystick>();
        // 200 wide means a radius of 100, so an offset of 50 pixels reads as 0.5.
        stick->background = MakeRect("Background", area, {0, 0}, {200, 200});
        stick->handle = MakeRect("Handle", stick->background, {0, 0}, {60, 60});
        stick->deadZone = 0.1f;
        Frame();
    }
    // A finger at this offset from the background's centre, in screen pixels.
    Engine::UI::PointerEventData At(Engine::Vector2 offset) {
        Engine::UI::PointerEventData data;
        data.position = Engine::Vector2{960 - 500, 540 - 200} + offset;
        return data;
    }
    OnScreenJoystick* stick = nullptr;
};

TEST_F(OnScreenJoystickTest, TheDirectionIsTheFingerInBackgroundRadiiWithinTheDeadZoneAndUnitLength) {
    struct Case {
        Engine::Vector2 offset, direction;
    };
    // An offset of 10 is exactly the dead zone of 0.1 and still counts as zero. (150, 150) is 1.5
    // on both axes, longer than 1, so it is scaled back to 0.7071 each.
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},       {{0, -80}, {0, -0.8f}}, {{10, 0}, {0, 0}},
        {{300, 0}, {1, 0}},         {{150, 150}, {0.70710677f, 0.70710677f}},
    };
    for (const Case& c : cases) {
        auto data = At(c.offset);
        stick->OnPointerDown(data);
        EXPECT_NEAR(stick->Direction().x, c.direction.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Direction().y, c.direction.y, 1e-4f) << c.offset.x << "," << c.offset.y;
        // The handle uses the limited direction, so a finger 300 pixels out moves it only 100.
        EXPECT_NEAR(stick->handle->anchoredPosition.x, c.direction.x * 100, 1e-2f);
        stick->OnPointerUp(data);
        EXPECT_EQ(stick->Direction().x, 0.0f);
        EXPECT_EQ(stick->handle->anchoredPosition.y, 0.0f);
    }
}

TEST_F(OnScreenJoystickTest, ASnappedAxisKeepsItsValueOnRelease) {
    stick->snapY = true;
    auto data = At({40, 60});
    // A drag sets the direction by itself, without a pointer-down before it.
    stick->OnDrag(data);
    stick->OnPointerUp(data);
    EXPECT_EQ(stick->Direction().x, 0.0f);
    EXPECT_NEAR(stick->Direction().y, 0.6f, 1e-4f);
    EXPECT_NEAR(stick->handle->anchoredPosition.y, 60, 1e-2f);
}

TEST_F(OnScreenJoystickTest, AScreenPointBecomesTheBackgroundsPlaceInTheStickArea) {
    // The point (530, 310) minus the stick's centre (460, 340) is (70, -30).
    Engine::Vector2 placed = stick->ScreenPointToAnchoredPosition({960 - 500 + 70, 540 - 200 - 30});
    EXPECT_NEAR(placed.x, 70, 1e-3f);
    EXPECT_NEAR(placed.y, -30, 1e-3f);
}

TEST(HeadlessInputTest, TouchesAndNamedButtonsReadAsSetWithPressesCountedPerFrame) {
    // Input is static state, so it is cleared before and after the test to keep values from
    // leaking between tests.
    Input::ResetForTests();
    EXPECT_EQ(Input::TouchCount(), 0);
    Input::SetTouch({10, 20}, Engine::UI::TouchPhase::Moved);
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Engine::UI::TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position.y, 20.0f);
    Input::ClearTouches();
    EXPECT_EQ(Input::TouchCount(), 0);
    Input::SetAxis("Horizontal", -0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    // An axis that was never set reads 0.
    EXPECT_EQ(Input::GetAxis("Accel"), 0.0f);
    Input::ResetForTests();
}

// Needs the engine fixture because button changes take effect when a frame advances.
class NamedButtonTest : public MarvaneTest::EngineFixture {};

TEST_F(NamedButtonTest, AButtonWentDownAndUpOnlyInTheFrameItChanged) {
    Input::ResetForTests();
    Input::SetButton("Boost", true);
    EXPECT_FALSE(Input::GetButton("Boost")) << "not before the next frame";
    Frame();
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_TRUE(Input::GetButtonDown("Boost"));
    // The button is still held, but the press itself lasts for one frame only.
    Frame();
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_FALSE(Input::GetButtonDown("Boost"));
    Input::SetButton("Boost", false);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Boost"));
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Boost"));
    Input::ResetForTests();
}

}  // namespace
