/*
 * Exercises four small match widgets without a match: a drag area, a slider that mirrors another,
 * a steering button that swells, and a marker that turns with the camera. Pointer events and
 * slider values are passed in by hand, and time moves only through the simulated steps, so sizes
 * and positions can be checked at known moments. Widgets that need references set are built on an
 * inactive object and switched on once they are wired.
 */
#include <gtest/gtest.h>

#include <vector>

#include "karts/KartJoysticks.h"
#include "matchui/BillboardMarker.h"
#include "matchui/DragArea.h"
#include "matchui/SliderHandler.h"
#include "matchui/SteerBtnAnimation.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Slider.h"
#include "support/EngineFixture.h"

namespace {

class TouchWidgetsTest : public MarvaneTest::EngineFixture {
protected:
    // An inactive object to wire before it wakes; `ui` gives it a rectangle.
    Engine::GameObject* Inactive(const char* name, bool ui = true) {
        Engine::GameObject* go = Engine::GameObject::Create(name, nullptr, ui);
        go->SetActive(false);
        return go;
    }
};

TEST_F(TouchWidgetsTest, TheDragAreaReportsHorizontalMovesAndTheEndOfTheDrag) {
    auto* area = Engine::GameObject::Create("Drag", nullptr, true)->AddComponent<Marvane::DragArea>();
    std::vector<float> moves;
    int ends = 0;
    area->OnDragEvent.Subscribe([&](float x) { moves.push_back(x); });
    area->OnEndDragEvent.Subscribe([&] { ++ends; });
    Engine::UI::PointerEventData data;
    // The vertical 40 must not show up anywhere: subscribers get the horizontal part alone, here 7
    // and then -3.
    data.delta = {7, 40};
    area->OnDrag(data);
    EXPECT_TRUE(area->WasDrag());
    data.delta = {-3, 0};
    area->OnDrag(data);
    area->OnEndDrag(data);
    // The flag is up from the first move until the end of the drag, and the end is also reported
    // once as its own event.
    EXPECT_FALSE(area->WasDrag());
    EXPECT_EQ(moves, (std::vector<float>{7, -3}));
    EXPECT_EQ(ends, 1);
}

TEST_F(TouchWidgetsTest, TheVisibleSliderMirrorsTheInvisibleOneAndGoesBackToZeroOnItsReset) {
    Engine::GameObject* area = Engine::GameObject::Create("SpeedSlider", nullptr, true);
    auto* invisible = Engine::GameObject::Create("Invisible", area->transform(), true)
                          ->AddComponent<TarnwellKartPhysics::KartDynamicInvisiblySlider>();
    // Build is given nothing but the invisible slider and puts the visible one beside it, under
    // the same parent. Hiding that parent therefore hides both.
    Marvane::SliderHandler* handler = Marvane::SliderHandler::Build(invisible);
    ASSERT_NE(handler, nullptr);
    Engine::GameObject* go = handler->gameObject();
    EXPECT_EQ(go->transform()->parent(), area->transform()) << "shown and hidden with the swipe scheme's slider";

    invisible->OnPointerDrag.Raise(0.6f);
    EXPECT_FLOAT_EQ(handler->slider->value(), 0.6f);
    // The sign is passed on as it is, so the visible slider's range has to reach below zero.
    invisible->OnPointerDrag.Raise(-0.4f);
    EXPECT_FLOAT_EQ(handler->slider->value(), -0.4f) << "reversing";
    invisible->Reset();
    EXPECT_FLOAT_EQ(handler->slider->value(), 0);
    // Gone, it hears nothing more.
    Engine::Object::DestroyImmediate(go);
    // The invisible slider outlives its mirror here. A subscription left behind would call into a
    // destroyed handler, so both counts have to be back at zero.
    EXPECT_EQ(invisible->OnReset.Count(), 0u);
    EXPECT_EQ(invisible->OnPointerDrag.Count(), 0u);
}

TEST_F(TouchWidgetsTest, ASteerButtonSwellsWhileHeldAndShrinksBackFasterWhenLetGo) {
    Engine::GameObject* go = Inactive("SteerLeft");
    auto* trigger = go->AddComponent<Engine::UI::PointerEventTrigger>();
    // The trigger is set while the object is still inactive, so it is there when the animation
    // wakes.
    go->AddComponent<Marvane::SteerBtnAnimation>()->btnEventTrigger = trigger;
    go->SetActive(true);
    Engine::UI::PointerEventData data;

    trigger->OnPointerDown(data);
    // Fifteen steps of 0.01 s leave the swell part of the way. Another 0.2 s, 0.35 s in all, is
    // enough to reach the full 1.1.
    Simulate(0.15, 0.01f);
    const float midway = go->transform()->localScale().x;
    EXPECT_GT(midway, 1.0f);
    EXPECT_LT(midway, 1.1f);
    Simulate(0.2, 0.01f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.1f);

    trigger->OnPointerUp(data);
    // One step more than the 0.15 s the way back takes, so the end does not hang on how the small
    // steps add up.
    Simulate(0.16, 0.01f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << "0.15 s back";
    EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1.0f);

    // Let go mid-swell: the swell stops where it was and the way back starts from there.
    trigger->OnPointerDown(data);
    // The button is let go after 0.1 s, before the 0.15 s at which it was still growing above. If
    // the swell went on after that, it would work against the shrinking and the scale might not
    // end at 1.
    Simulate(0.1, 0.01f);
    trigger->OnPointerUp(data);
    Simulate(0.2, 0.01f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
}

TEST_F(TouchWidgetsTest, ABillboardFacesTheCameraAndFollowsItsDistanceCurves) {
    Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
    // The marker is never handed a camera, so the tag is there for it to find this one.
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Engine::UI::Camera>();
    cameraObject->transform()->SetPosition({0, 0, -20});

    Engine::GameObject* go = Inactive("Marker", false);
    go->transform()->SetPosition({0, 0, 0});
    auto* marker = go->AddComponent<Marvane::BillboardMarker>();
    marker->_renderer = go->AddComponent<Engine::SpriteRenderer>();
    marker->_scaleByDistance = Engine::AnimationCurve::Linear(0, 0, 40, 4);       // 2 at 20 m
    marker->_heightByDistance = Engine::AnimationCurve::Constant(0, 100, 3);
    marker->_offsetByDistance = Engine::AnimationCurve::Constant(0, 100, 1);
    marker->_visibilityByDistance = Engine::AnimationCurve::Constant(0, 100, 0);
    marker->_radius = 5;
    // With the steps this large the marker does not trail behind its target, and two frames are
    // enough for place, distance and scale to agree.
    marker->_lerpMultiplier = 100;  // every frame all the way
    go->SetActive(true);
    Frame(0.05f);
    Frame(0.05f);

    // Facing means taking over the camera's direction, not aiming at its position: the marker
    // hangs 3 m above the camera's height and still looks exactly level with it.
    EXPECT_EQ(go->transform()->forward(), cameraObject->transform()->forward());
    // 5 m toward the camera on the ground, 3 m up.
    const Engine::Vector3 at = go->transform()->position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, 3, 1e-4f);
    EXPECT_NEAR(at.z, -5, 1e-4f);
    EXPECT_NEAR(marker->LastDistance(), Engine::Vector3::Distance(at, {0, 0, -20}), 1e-3f);
    // The scale curve rises by 4 over 40 m, a tenth per metre. From (0, 3, -5) to the camera is
    // the root of 9 + 225, about 15.3 m, which gives a scale of about 1.53.
    EXPECT_NEAR(go->transform()->localScale().x, marker->LastDistance() / 10, 1e-3f);
    EXPECT_NEAR(marker->_renderer->color.a, 0, 1e-4f) << "faded to the visibility curve";
}

}  // namespace
