#include <gtest/gtest.h>

#include "karts/ControlWidgets.h"
#include "karts/ControlsTestSupport.h"
#include "karts/KartJoysticks.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiFixture.h"

namespace {

using Engine::UI::Input;
using Engine::UI::TouchPhase;
using TarnwellKartPhysics::KartDynamicInvisiblyJoystick;
using TarnwellKartPhysics::KartDynamicJoystick;
using TarnwellKartPhysics::KartFixedJoystick;
using TarnwellKartPhysics::KartJoystick;

class ControlWidgetTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ControlsTest::ResetSharedInput();
        downs = KartJoystick::OnPointerDownCallback.Subscribe([this] { ++pointerDowns; });
        ups = KartJoystick::OnPointerUpCallback.Subscribe([this] { ++pointerUps; });
    }
    void TearDown() override {
        KartJoystick::OnPointerDownCallback.Unsubscribe(downs);
        KartJoystick::OnPointerUpCallback.Unsubscribe(ups);
        ControlsTest::ResetSharedInput();
        UiFixture::TearDown();
    }
    // A stick area centred on the screen with a 200-pixel background.
    template <typename Stick>
    Stick* MakeStick(const std::string& name) {
        auto* area = MakeRect(name, canvas->transform(), {0, 0}, {800, 800});
        auto* stick = area->gameObject()->template AddComponent<Stick>();
        stick->background = MakeRect(name + "Background", area, {0, 0}, {200, 200});
        stick->handle = MakeRect(name + "Handle", stick->background, {0, 0}, {50, 50});
        return stick;
    }
    static Engine::UI::PointerEventData At(float x, float y) {
        Engine::UI::PointerEventData data;
        data.position = {960 + x, 540 + y};
        return data;
    }
    int pointerDowns = 0, pointerUps = 0;
    Engine::EventToken downs = 0, ups = 0;
};

TEST_F(ControlWidgetTest, WhileTheSticksAreDisabledNoneReportsAndTheBackgroundStays) {
    auto* fixed = MakeStick<KartFixedJoystick>("Fixed");
    auto* dynamic = MakeStick<KartDynamicJoystick>("Dynamic");
    auto* invisible = MakeStick<KartDynamicInvisiblyJoystick>("Invisible");
    auto* slider = MakeStick<TarnwellKartPhysics::KartDynamicInvisiblySlider>("Slider");
    Frame();
    int events = 0;
    fixed->OnPointerDrag.Subscribe([&](Engine::Vector2) { ++events; });
    fixed->OnPointerUP.Subscribe([&](Engine::Vector2) { ++events; });
    dynamic->OnPointerDrag.Subscribe([&](Engine::Vector2) { ++events; });
    dynamic->OnPointerUP.Subscribe([&](Engine::Vector2) { ++events; });
    invisible->OnPointerDrag.Subscribe([&](float) { ++events; });
    invisible->OnPointerUP.Subscribe([&](float) { ++events; });
    slider->OnPointerDrag.Subscribe([&](float) { ++events; });
    slider->OnPointerUP.Subscribe([&](float) { ++events; });
    KartJoystick::IsEnabled = false;
    Engine::UI::OnScreenJoystick* sticks[] = {fixed, dynamic, invisible, slider};
    for (auto* stick : sticks) {
        auto data = At(150, 150);
        stick->OnPointerDown(data);
        stick->OnDrag(data);
        stick->OnPointerUp(data);
        EXPECT_EQ(stick->Direction().x, 0.0f);
        EXPECT_EQ(stick->background->anchoredPosition.x, 0.0f);
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(pointerDowns + pointerUps, 0);

    KartJoystick::IsEnabled = true;
    auto data = At(50, 0);
    fixed->OnPointerDown(data);
    fixed->OnDrag(data);
    EXPECT_EQ(events, 2) << "the press runs the drag step, which reports";
    EXPECT_EQ(pointerDowns, 1);
}

TEST_F(ControlWidgetTest, AReleaseReportsTheZeroDirectionAndOnlyTheInvisibleStickTheReleaseNotice) {
    auto* fixed = MakeStick<KartFixedJoystick>("Fixed");
    auto* dynamic = MakeStick<KartDynamicJoystick>("Dynamic");
    auto* invisible = MakeStick<KartDynamicInvisiblyJoystick>("Invisible");
    Frame();
    std::vector<float> released;
    fixed->OnPointerUP.Subscribe([&](Engine::Vector2 d) { released.push_back(d.Magnitude()); });
    dynamic->OnPointerUP.Subscribe([&](Engine::Vector2 d) { released.push_back(d.Magnitude()); });
    invisible->OnPointerUP.Subscribe([&](float x) { released.push_back(x); });
    struct Case {
        Engine::UI::OnScreenJoystick* stick;
        int releaseNotices;
    };
    for (const Case& c : {Case{fixed, 0}, Case{dynamic, 0}, Case{invisible, 1}}) {
        pointerUps = 0;
        auto down = At(30, 0);
        c.stick->OnPointerDown(down);
        auto drag = At(90, 40);
        c.stick->OnDrag(drag);
        ASSERT_GT(c.stick->Direction().Magnitude(), 0.0f);
        c.stick->OnPointerUp(drag);
        EXPECT_EQ(pointerUps, c.releaseNotices) << c.stick->name();
    }
    EXPECT_EQ(released, (std::vector<float>{0, 0, 0}));
}

TEST_F(ControlWidgetTest, TheDynamicBackgroundStartsUnderTheFingerAndFollowsItPastTheThreshold) {
    auto* dynamic = MakeStick<KartDynamicJoystick>("Dynamic");
    dynamic->SetMoveThreshold(-1.0f);
    EXPECT_FLOAT_EQ(dynamic->MoveThreshold(), 1.0f);
    Frame();
    auto down = At(100, -50);
    dynamic->OnPointerDown(down);
    EXPECT_TRUE(dynamic->background->gameObject()->activeSelf());
    EXPECT_NEAR(dynamic->background->anchoredPosition.x, 100, 1e-3f);
    EXPECT_NEAR(dynamic->background->anchoredPosition.y, -50, 1e-3f);
    // Within the radius the background stays.
    auto inside = At(180, -50);
    dynamic->OnDrag(inside);
    EXPECT_NEAR(dynamic->background->anchoredPosition.x, 100, 1e-3f);
    // 1.5 radii out: the background moves half a radius towards the finger.
    auto beyond = At(250, -50);
    dynamic->OnDrag(beyond);
    EXPECT_NEAR(dynamic->background->anchoredPosition.x, 150, 1e-2f);
    EXPECT_NEAR(dynamic->background->anchoredPosition.y, -50, 1e-2f);
    EXPECT_NEAR(dynamic->Direction().x, 1.0f, 1e-4f);
    dynamic->OnPointerUp(beyond);
    EXPECT_FALSE(dynamic->background->gameObject()->activeSelf());
}

TEST_F(ControlWidgetTest, TheBrakeAreaShowsTheSectorAndColoursItByTheStick) {
    auto* go = Engine::GameObject::Create("BrakeArea", canvas->transform(), true);
    go->SetActive(false);
    auto* area = go->AddComponent<TarnwellKartPhysics::InputControllers::JoystickBrakeArea>();
    area->maskImage = Engine::GameObject::Create("Mask", go->transform(), true)->AddComponent<Engine::UI::Image>();
    area->sectorImage = Engine::GameObject::Create("Sector", go->transform(), true)->AddComponent<Engine::UI::Image>();
    area->inAreaClr = Engine::Color(1, 0, 0, 0.5f);
    area->outAreaClr = Engine::Color(1, 1, 1, 0.2f);
    go->SetActive(true);
    EXPECT_NEAR(area->maskImage->fillAmount(), 0.3611111f, 1e-6f);
    EXPECT_NEAR(area->maskImage->transform()->localEulerAngles().z, 65.0f, 1e-3f);
    EXPECT_EQ(area->sectorImage->transform()->parent(), area->maskImage->transform());
    TarnwellKartPhysics::InputManager::InBrakeAreaChanged.Raise(true);
    EXPECT_FLOAT_EQ(area->sectorImage->color.a, 0.5f);
    TarnwellKartPhysics::InputManager::InBrakeAreaChanged.Raise(false);
    EXPECT_FLOAT_EQ(area->sectorImage->color.a, 0.2f);
    go->SetActive(false);
    TarnwellKartPhysics::InputManager::InBrakeAreaChanged.Raise(true);
    EXPECT_FLOAT_EQ(area->sectorImage->color.a, 0.2f) << "a disabled area no longer listens";
}

class SwipeTest : public ControlWidgetTest {
protected:
    void SetUp() override {
        ControlWidgetTest::SetUp();
        detector = Engine::GameObject::Create("Swipes")->AddComponent<TarnwellKartPhysics::SwipeDetector>();
        token = TarnwellKartPhysics::SwipeDetector::OnSwipe().Subscribe([this](TarnwellKartPhysics::SwipeData d) { swipes.push_back(d); });
    }
    void TearDown() override {
        TarnwellKartPhysics::SwipeDetector::OnSwipe().Unsubscribe(token);
        ControlWidgetTest::TearDown();
    }
    void Touch(Engine::Vector2 at, TouchPhase phase, float seconds = 0.02f) {
        Input::SetTouch(at, phase);
        Frame(seconds);
    }
    TarnwellKartPhysics::SwipeDetector* detector = nullptr;
    std::vector<TarnwellKartPhysics::SwipeData> swipes;
    Engine::EventToken token = 0;
};

TEST_F(SwipeTest, ASwipeMustPassTheMinimumOnAnAxisAndATieCountsAsHorizontal) {
    using D = TarnwellKartPhysics::SwipeDirection;
    struct Case {
        Engine::Vector2 move;
        bool swipes;
        D direction;
    };
    const Case cases[] = {
        {{20, 20}, false, D::Up},   {{-20, -20}, false, D::Up}, {{21, 21}, true, D::Right},
        {{-30, 30}, true, D::Left}, {{5, 40}, true, D::Up},     {{5, -40}, true, D::Down},
    };
    EXPECT_EQ(TarnwellKartPhysics::SwipeDetector::OnSwipe().Count(), 2u) << "a handler that does nothing is always there";
    for (const Case& c : cases) {
        swipes.clear();
        Touch({500, 500}, TouchPhase::Began);
        Touch({500 + c.move.x, 500 + c.move.y}, TouchPhase::Ended);
        Input::ClearTouches();
        Frame(0.02f);
        ASSERT_EQ(swipes.size(), c.swipes ? 1u : 0u) << c.move.x << "," << c.move.y;
        if (!c.swipes) continue;
        EXPECT_EQ(swipes[0].Direction, c.direction) << c.move.x << "," << c.move.y;
        EXPECT_EQ(swipes[0].StartPosition.x, 500 + c.move.x) << "the release point comes first";
        EXPECT_EQ(swipes[0].EndPosition.x, 500.0f);
        EXPECT_EQ(detector->fingerDownPosition.x, detector->fingerUpPosition.x);
    }
}

TEST_F(SwipeTest, ASlowDragCountsOnlyItsLastRefreshPeriod) {
    Touch({100, 500}, TouchPhase::Began, 0.05f);
    // 1 s of slow movement to the right, 30 pixels a step.
    float x = 100;
    for (int i = 0; i < 20; ++i) {
        x += 30;
        Touch({x, 500}, TouchPhase::Moved, 0.05f);
    }
    Touch({x, 500}, TouchPhase::Ended);
    ASSERT_EQ(swipes.size(), 1u);
    const float measured = swipes[0].StartPosition.x - swipes[0].EndPosition.x;
    EXPECT_GT(measured, 0.0f);
    EXPECT_LE(measured, 120.0f) << "not the whole 600 pixels";
}

TEST_F(ControlWidgetTest, APauseOrDisablingReleasesTheDriftButton) {
    auto* button = Engine::GameObject::Create("Drift", canvas->transform(), true)->AddComponent<TarnwellKartPhysics::DriftBtn>();
    int downsSeen = 0, upsSeen = 0;
    button->OnBtnDown.Subscribe([&] { ++downsSeen; });
    button->OnBtnUp.Subscribe([&] { ++upsSeen; });
    Engine::UI::PointerEventData data;
    button->OnPointerDown(data);
    EXPECT_TRUE(button->IsBtnPressed);
    EXPECT_EQ(downsSeen, 1);
    button->OnPauseChangedHandler(true);
    EXPECT_FALSE(button->IsBtnPressed);
    EXPECT_EQ(upsSeen, 1);
    button->OnPauseChangedHandler(false);
    EXPECT_EQ(upsSeen, 1);
    button->OnPointerDown(data);
    button->SetEnabled(false);
    EXPECT_FALSE(button->IsBtnPressed);
    EXPECT_EQ(upsSeen, 2);
}

TEST_F(ControlWidgetTest, SteerButtonsRaiseTheStaticNoticesFromBothButtons) {
    auto* go = Engine::GameObject::Create("Steer", canvas->transform(), true);
    go->SetActive(false);
    auto* buttons = go->AddComponent<TarnwellKartPhysics::SteerButtons>();
    buttons->leftBtnTrigger = Engine::GameObject::Create("Left", go->transform(), true)->AddComponent<Engine::UI::PointerEventTrigger>();
    buttons->rightBtnTrigger = Engine::GameObject::Create("Right", go->transform(), true)->AddComponent<Engine::UI::PointerEventTrigger>();
    go->SetActive(true);
    int down = 0, up = 0;
    auto d = TarnwellKartPhysics::SteerButtons::OnPointerDownCallback.Subscribe([&] { ++down; });
    auto u = TarnwellKartPhysics::SteerButtons::OnPointerUpCallback.Subscribe([&] { ++up; });
    Engine::UI::PointerEventData data;
    for (auto* trigger : {buttons->leftBtnTrigger, buttons->rightBtnTrigger}) {
        trigger->OnPointerDown(data);
        trigger->OnPointerUp(data);
    }
    EXPECT_EQ(down, 2);
    EXPECT_EQ(up, 2);
    TarnwellKartPhysics::SteerButtons::OnPointerDownCallback.Unsubscribe(d);
    TarnwellKartPhysics::SteerButtons::OnPointerUpCallback.Unsubscribe(u);
}

TEST_F(ControlWidgetTest, ALayoutCopiesThePlacingRectangleByRectangleAndRefusesAnotherLength) {
    auto makeLayout = [&](const std::string& name, float x) {
        auto* layout = Engine::GameObject::Create(name, canvas->transform(), true)->AddComponent<TarnwellKartPhysics::SchemeControl>();
        Engine::RectTransform** slots[] = {&layout->fixedJoystickRect, &layout->dynamicJoystickZoneRect,
                                           &layout->dynamicJoystickRect, &layout->steerButtonsRect, &layout->actionButtonsRect};
        int i = 0;
        for (auto** slot : slots) {
            *slot = MakeRect(name + std::to_string(i), layout->transform(), {x + i, 0}, {10, 10});
            (*slot)->anchorMin = {x / 1000, 0};
            (*slot)->pivot = {x / 1000, 1};
            ++i;
        }
        return layout;
    };
    auto* current = makeLayout("Current", 100);
    auto* left = makeLayout("Left", 300);
    current->SetScheme(left);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(current->ObjectsToChange()[i]->anchoredPosition.x, 300.0f + i);
        EXPECT_FLOAT_EQ(current->ObjectsToChange()[i]->anchorMin.x, 0.3f);
        EXPECT_FLOAT_EQ(current->ObjectsToChange()[i]->pivot.x, 0.3f);
    }
    auto* shorter = makeLayout("Short", 700);
    shorter->ObjectsToChange().pop_back();
    current->SetScheme(shorter);
    EXPECT_TRUE(logs->Contains("Error in schemeControl"));
    EXPECT_FLOAT_EQ(current->ObjectsToChange()[0]->anchoredPosition.x, 300.0f);
}

}  // namespace
