/*
 * Checks the overlay that dims the screen, lifts the tagged elements above it and points an arrow
 * at them. The fixture starts the garage section so that the overlay exists, then each test places
 * tagged elements on the dialog layer. Requests go through the overlay controller, which reaches
 * the elements by section and index, the index being the current step unless one is given. Fades
 * run on simulated time, so a test lets some pass before it reads the dimming. The last tests
 * cover click hooks and a stop during a fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "matchui/tutorial/TutorialOverlay.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"

namespace TutorialTest {
namespace {

using Marvane::TutorialHighlightObject;
using Section = Marvane::TutorialSectionType;

// The garage lesson running with its overlay, and tagged elements on a screen layer of
// 1920 x 1080 whose centre is the screen's centre.
class OverlayTest : public TutorialFixture {
protected:
    // The section has to be started before the overlay is fetched, and it must be Garage because
    // Element tags its objects with that section.
    void SetUp() override {
        TutorialFixture::SetUp();
        tutorial->ChangeTutorialSection(Section::Garage, Marvane::TutorialStageState::Started);
        overlay = tutorial->OverlayController()->OverlayInstance();
        ASSERT_NE(overlay, nullptr);
        layer = Engine::GameObject::Find(Marvane::Dialogs::DialogManager::DialogsCanvasName);
        ASSERT_NE(layer, nullptr);
        triggers = 0;
        // OnTrigger is static, so the handler is registered under this fixture and removed in
        // TearDown; it captures `this` and must not outlive it. The count tells how many elements
        // passed a request on.
        TutorialHighlightObject::OnTrigger.Subscribe([this](TutorialHighlightObject*, bool, float, bool) { ++triggers; }, this);
    }
    void TearDown() override {
        TutorialHighlightObject::OnTrigger.UnsubscribeOwner(this);
        TutorialFixture::TearDown();
    }

    // An element tagged (Garage, index) at `position` from the layer's centre, with a button
    // when asked.
    TutorialHighlightObject* Element(const std::string& name, int index, Engine::Vector2 position = {0, 0},
                                     Engine::Vector2 size = {300, 120}, bool button = true, Engine::GameObject* parent = nullptr) {
        // Without a parent the element goes directly on the layer, where position {0, 0} is the
        // screen's centre at (960, 540). The button is added before the tag, so it is already
        // there when the tag is set up.
        Engine::GameObject* go = Marvane::Views::Child(parent ? *parent : *layer, name, position, size);
        go->AddComponent<Engine::UI::Image>();
        if (button) go->AddComponent<Engine::UI::Button>();
        auto* tag = go->AddComponent<TutorialHighlightObject>();
        tag->SetData(index, Section::Garage);
        return tag;
    }
    // Demands the exact order, one above the notifications canvas, where a looser check would miss
    // an element hidden beneath a popup.
    static bool Lifted(TutorialHighlightObject* tag) {
        Engine::UI::Canvas* canvas = tag->ElementCanvas();
        return canvas && canvas->overrideSorting && canvas->sortingOrder == Marvane::NotificationsCanvas::SortingOrder + 1;
    }
    // Not simply the opposite of Lifted: the element must have a canvas, with its override off and
    // its order back at 0.
    static bool Lowered(TutorialHighlightObject* tag) {
        Engine::UI::Canvas* canvas = tag->ElementCanvas();
        return canvas && !canvas->overrideSorting && canvas->sortingOrder == 0;
    }
    Engine::RectTransform* Arrow() const { return overlay->arrow.Get(); }
    Engine::UI::CanvasGroup* Dimming() const { return overlay->overlay.Get(); }

    Marvane::TutorialOverlay* overlay = nullptr;
    Engine::GameObject* layer = nullptr;
    int triggers = 0;
};

TEST_F(OverlayTest, AShowRequestLiftsOnlyTheActiveElementsWithTheTagAndDimsTheScreen) {
    TutorialHighlightObject* target = Element("Target", 0);
    TutorialHighlightObject* twin = Element("Twin", 0, {0, 300});
    TutorialHighlightObject* other = Element("Other", 1, {0, -300});
    TutorialHighlightObject* hidden = Element("Hidden", 0, {400, 0});
    hidden->gameObject()->SetActive(false);
    EXPECT_FALSE(Dimming()->gameObject()->activeSelf());

    tutorial->OverlayController()->TriggerOverlay(true, 50, false);
    // The stage is at step 0, so index 0 is asked for. Target and Twin carry it and are active;
    // Other has index 1 and Hidden is inactive, which leaves two.
    EXPECT_EQ(triggers, 2);
    EXPECT_TRUE(Lifted(target));
    EXPECT_TRUE(Lifted(twin));
    EXPECT_TRUE(Lowered(other));
    EXPECT_TRUE(Lowered(hidden));
    EXPECT_TRUE(overlay->IsActive);
    EXPECT_TRUE(Dimming()->gameObject()->activeSelf());
    Simulate(0.5);
    EXPECT_FLOAT_EQ(Dimming()->alpha, Marvane::TutorialOverlay::OVERLAY_ALPHA);
    EXPECT_TRUE(Arrow()->gameObject()->activeSelf());

    triggers = 0;
    // The explicit index replaces the current step, so even the elements tagged 0 pass nothing on.
    tutorial->OverlayController()->TriggerOverlay(true, 50, false, 7);  // a tag no element carries
    EXPECT_EQ(triggers, 0);
}

TEST_F(OverlayTest, AHideRequestPutsEveryTaggedElementBackInactiveOnesIncluded) {
    Engine::GameObject* list = Marvane::Views::Child(*layer, "List", {0, 0}, {800, 800});
    Element("Before", 3, {0, 200}, {300, 120}, true, list);
    TutorialHighlightObject* target = Element("Target", 0, {0, 0}, {300, 120}, true, list);
    Element("After", 3, {0, -200}, {300, 120}, true, list);
    TutorialHighlightObject* other = Element("Other", 1);
    tutorial->OverlayController()->TriggerOverlay(true, 0, false);
    ASSERT_TRUE(Lifted(target));
    // Both the lifted element and its parent are switched off while the overlay is up, so the hide
    // request has to reach objects that a search of active ones would miss.
    target->gameObject()->SetActive(false);
    list->SetActive(false);

    triggers = 0;
    tutorial->OverlayController()->TriggerOverlay(false, 0, false);
    EXPECT_EQ(triggers, 4) << "every tagged element passes a hide request on";
    EXPECT_TRUE(Lowered(target));
    EXPECT_TRUE(Lowered(other));
    EXPECT_EQ(target->transform()->parent(), list->transform());
    // Target was created second in the list, between Before and After, so its index has to be 1
    // again. Being put back must not switch it on either.
    EXPECT_EQ(target->transform()->GetSiblingIndex(), 1);
    EXPECT_FALSE(target->gameObject()->activeSelf());
    EXPECT_FALSE(overlay->IsActive);
    Simulate(0.5);
    EXPECT_FLOAT_EQ(Dimming()->alpha, 0);
    EXPECT_FALSE(Dimming()->gameObject()->activeSelf());
    EXPECT_FALSE(Arrow()->gameObject()->activeSelf());
}

TEST_F(OverlayTest, TheArrowSitsAboveTheElementPointingDown) {
    TutorialHighlightObject* target = Element("Target", 0, {200, -100}, {300, 120});
    tutorial->OverlayController()->TriggerOverlay(true, 50, true);
    Engine::Vector3 element = target->transform()->position();
    Engine::Vector3 arrow = Arrow()->position();
    EXPECT_NEAR(arrow.x, element.x, 0.01f);
    // Half the element's height plus the offset: the element is at (1160, 440), so the arrow
    // belongs at y = 440 + 60 + 50 = 550.
    EXPECT_NEAR(arrow.y, element.y + 60 + 50, 0.01f);
    // A half turn may be reported as 180 or -180, hence the absolute value.
    EXPECT_NEAR(std::fabs(Arrow()->localEulerAngles().z), 180, 0.01f);
}

TEST_F(OverlayTest, AnArrowThatWouldLeaveTheCanvasSitsBetweenTheCentreAndTheElementPointingAtIt) {
    // The element's centre is at (1820, 1030). An arrow above it would be at y = 1030 + 50 + 50 =
    // 1130, beyond the canvas height of 1080.
    TutorialHighlightObject* target = Element("Corner", 0, {860, 490}, {100, 100});
    const float offset = 50;
    tutorial->OverlayController()->TriggerOverlay(true, offset, true);
    Engine::Vector3 element = target->transform()->position();
    Engine::Vector3 arrow = Arrow()->position();
    const Engine::Vector2 centre{960, 540};
    const Engine::Vector2 toElement{element.x - arrow.x, element.y - arrow.y};
    const Engine::Vector2 toCentre{centre.x - arrow.x, centre.y - arrow.y};
    // The distance is 1.25 times the element's size plus the offset: 125 + 50 = 175, measured from
    // the element back towards the centre.
    EXPECT_NEAR(toElement.Magnitude(), 1.25f * 100 + offset, 0.05f);
    // On the segment from the centre to the element.
    EXPECT_NEAR(toElement.x * toCentre.y - toElement.y * toCentre.x, 0, 1.0f);
    // The cross product above only puts the three points on one line. A negative dot product means
    // the element and the centre lie on opposite sides of the arrow, so it is between them.
    EXPECT_LT(Engine::Vector2::Dot(toElement, toCentre), 0);
    Engine::Vector3 pointing = Arrow()->up();
    EXPECT_NEAR(pointing.x, toElement.Normalized().x, 1e-3f);
    EXPECT_NEAR(pointing.y, toElement.Normalized().y, 1e-3f);

    // Hidden and shown again with the last argument false, the arrow keeps the plain position at y
    // = 1130.
    tutorial->OverlayController()->TriggerOverlay(false, 0, false);
    tutorial->OverlayController()->TriggerOverlay(true, offset, false);
    EXPECT_GT(Arrow()->position().y, 1080) << "without recalculation it stays above, off the canvas";
}

TEST_F(OverlayTest, AClickHookReplacesTheLastOneKeepsTheButtonsOwnActionAndGoesAtStop) {
    TutorialHighlightObject* target = Element("Target", 0);
    auto* button = target->GetComponent<Engine::UI::Button>();
    std::vector<std::string> clicks;
    button->onClick.Subscribe([&] { clicks.push_back("own"); });
    tutorial->OverlayController()->RegisterCallback([&] { clicks.push_back("first"); }, false);
    tutorial->OverlayController()->RegisterCallback([&] { clicks.push_back("second"); }, true);
    tutorial->OverlayController()->TriggerOverlay(true, 0, false);
    ASSERT_TRUE(Lifted(target));

    button->Press();
    // The button's own handler runs first, then the hook registered last; "first" was replaced and
    // does not run.
    EXPECT_EQ(clicks, (std::vector<std::string>{"own", "second"}));
    EXPECT_TRUE(Lowered(target)) << "the hook hid the overlay";
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentStepIndex(), 1);

    clicks.clear();
    tutorial->Stop();
    button->Press();
    // Stop() takes away the hook but not the handler the button had before the lesson.
    EXPECT_EQ(clicks, std::vector<std::string>{"own"});
}

TEST_F(OverlayTest, AnElementWithoutAButtonLogsAndTheLessonWaits) {
    Element("Picture", 0, {0, 0}, {300, 120}, false);
    // With no button to attach to, the callback is not assigned: the log names the element and the
    // step stays at 0.
    tutorial->OverlayController()->RegisterCallback([] {}, true);
    EXPECT_TRUE(logs->Contains("Picture doesn't have Button component! Failed to assign a callback."));
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentStepIndex(), 0);
}

TEST_F(OverlayTest, AFadeEndingAfterTheOverlayWentTouchesNothing) {
    Element("Target", 0);
    tutorial->OverlayController()->TriggerOverlay(true, 0, false);
    // The reference turns false once its object is destroyed, so it can be tested after the
    // overlay has gone, which a raw pointer could not.
    Engine::Ref<Engine::UI::CanvasGroup> dimming(Dimming());
    // Stops partway through the fade, which the other tests give 0.5 s to finish.
    Simulate(0.2);
    tutorial->Stop();  // destroys the overlay at the end of the frame
    // The long frame takes the time past the fade's end in the same frame that destroys the
    // overlay, so its ending meets an overlay that is already going.
    Frame(0.5f);
    EXPECT_TRUE(logs->Contains("this is null: True"));
    Simulate(1);
    EXPECT_FALSE(dimming);
    EXPECT_EQ(tutorial->OverlayController()->OverlayInstance(), nullptr);
}

}  // namespace
}  // namespace TutorialTest
