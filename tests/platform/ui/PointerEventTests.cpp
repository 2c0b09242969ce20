/*
 * Sends taps, swipes and raw presses at screen coordinates through EventSystem and checks which
 * widget answers and which notices it raises. Rects are placed by their offset from the canvas
 * centre at (960, 540), so a widget at {-300, 0} is touched at x = 660. The first tests settle
 * which button gets a click; the rest cover toggles, sliders, scrolling and text fields, where
 * changes made by the user, by code and silently are told apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "UiFixture.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

class PointerEvents : public UiTest::UiFixture {
protected:
    // The Image gives the pointer something to hit and the Button turns the hit into a click. The
    // listener keeps the clicks pointer, so the counter must outlive the button.
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 center, Vector2 size, int* clicks) {
        auto* rect = MakeRect(name, parent, center, size);
        rect->gameObject()->AddComponent<Image>();
        auto* button = rect->gameObject()->AddComponent<Button>();
        button->onClick.Subscribe([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(PointerEvents, TapClicksTheTopMostButton) {
    int below = 0, above = 0;
    MakeButton("Below", canvas->transform(), {0, 0}, {200, 200}, &below);
    MakeButton("Above", canvas->transform(), {50, 0}, {200, 200}, &above);  // later sibling: drawn on top
    // Below spans x 860 to 1060 and Above 910 to 1110, so 1000 lies on both and 880 only on Below.
    EventSystem::Tap({1000, 540});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    EventSystem::Tap({880, 540});  // only the lower button is there
    EXPECT_EQ(below, 1);
    EventSystem::Tap({100, 100});  // nothing there
    EXPECT_EQ(below + above, 2);
}

TEST_F(PointerEvents, HigherSortingOrderWinsOverHierarchy) {
    int popup = 0, screen = 0;
    // Created first but with the higher order; if hierarchy decided, the later canvas would take
    // the tap.
    auto* popupCanvas = MakeCanvas("Popups", 100);
    MakeButton("PopupButton", popupCanvas->transform(), {0, 0}, {100, 100}, &popup);
    auto* late = MakeCanvas("Screens", 10);
    MakeButton("ScreenButton", late->transform(), {0, 0}, {100, 100}, &screen);
    EventSystem::Tap({960, 540});
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(screen, 0);
}

TEST_F(PointerEvents, ClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    MakeButton("A", canvas->transform(), {-300, 0}, {100, 100}, &a);
    MakeButton("B", canvas->transform(), {300, 0}, {100, 100}, &b);
    EventSystem::pixelDragThreshold = 10;
    // Pressed on A and released on B, 600 pixels away, so neither sees a whole click.
    EventSystem::PointerDown(0, {660, 540});
    EventSystem::PointerUp(0, {1260, 540});
    EXPECT_EQ(a + b, 0);
}

TEST_F(PointerEvents, NonInteractableAndBlockedButtonsIgnoreTaps) {
    int clicks = 0;
    auto* button = MakeButton("Buy", canvas->transform(), {0, 0}, {100, 100}, &clicks);
    button->SetInteractable(false);
    EventSystem::Tap({960, 540});
    // A press made from code is refused as well, not only one that comes from the pointer.
    button->Press();
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    // The group sits on the canvas above the button and disables it although the button's own flag
    // is true.
    group->interactable = false;
    EventSystem::Tap({960, 540});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    group->blocksRaycasts = false;
    // Without blocksRaycasts the button is not even hit, whereas interactable only stops it from
    // reacting.
    EXPECT_TRUE(EventSystem::RaycastAll({960, 540}).empty());
    group->blocksRaycasts = true;
    button->gameObject()->SetActive(false);
    EventSystem::Tap({960, 540});
    EXPECT_EQ(clicks, 0);
    button->gameObject()->SetActive(true);
    // With the switches back on the same tap clicks, which proves that the zeros above came from
    // the switches and not from a missed position.
    EventSystem::Tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, ImageWithoutRaycastTargetLetsTapsThrough) {
    int clicks = 0;
    MakeButton("Under", canvas->transform(), {0, 0}, {100, 100}, &clicks);
    // The cover has no button, yet as the later sibling it takes the tap and hides the one below.
    auto* cover = MakeRect("Cover", canvas->transform(), {0, 0}, {300, 300})->gameObject()->AddComponent<Image>();
    EventSystem::Tap({960, 540});
    EXPECT_EQ(clicks, 0);
    cover->raycastTarget = false;
    EventSystem::Tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, TogglesNotifyUnlessSetSilently) {
    auto* rect = MakeRect("Sound", canvas->transform(), {0, 0}, {100, 100});
    rect->gameObject()->AddComponent<Image>();
    auto* toggle = rect->gameObject()->AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.Subscribe([&](bool v) { seen.push_back(v); });
    // Starts from a known off state without adding to seen, so the tap below turns the toggle on
    // and gives the first notice.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EventSystem::Tap({960, 540});
    toggle->SetIsOn(true);  // unchanged: no notice
    toggle->SetIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(PointerEvents, ToggleGroupKeepsOneOn) {
    auto* group = MakeObject("Tabs")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeRect("Tab", canvas->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Toggle>();
        // The state is set before joining, so the group receives one toggle that is on and two
        // that are off.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // Turning one on makes the group turn off the one that was on before.
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    toggles[2]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(PointerEvents, SliderClampsRoundsAndFollowsThePointer) {
    auto* rect = MakeRect("Volume", canvas->transform(), {0, 0}, {400, 40});
    rect->gameObject()->AddComponent<Image>();
    auto* slider = rect->gameObject()->AddComponent<Slider>();
    slider->SetMaxValue(10);
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    // Clamped to the maximum of 10, and the notice carries the clamped value.
    slider->SetValue(12);
    EXPECT_EQ(slider->value(), 10);
    slider->SetValue(10);  // unchanged
    // 10 is already whole, so the switch changes nothing and raises no notice; seen[1] below is
    // therefore the 2.
    slider->SetWholeNumbers(true);
    slider->SetValue(2.4f);
    EXPECT_EQ(slider->value(), 2);
    slider->SetValueWithoutNotify(5);
    // The slider spans x 760 to 1160. The press at 860 gives 0.25 * 10 = 2.5 and the release at
    // 1060 gives 7.5, both before rounding.
    EventSystem::Swipe({760 + 100, 540}, {760 + 300, 540});  // a quarter, then three quarters
    EXPECT_EQ(slider->value(), 8);  // 7.5 rounds to the even 8
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen[1], 2);
    // Only the last entry is checked, so the test does not fix how many notices a swipe raises on
    // its way.
    EXPECT_EQ(seen.back(), 8);
}

TEST_F(PointerEvents, ScrollbarSnapsToSteps) {
    auto* bar = MakeRect("Bar", canvas->transform(), {0, 0}, {20, 200})->gameObject()->AddComponent<Scrollbar>();
    // Five steps give the stops 0, 0.25, 0.5, 0.75 and 1. For 0.3 that is 0.3 * 4 = 1.2, rounded
    // to 1, so 0.25.
    bar->numberOfSteps = 5;
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    bar->SetValue(2);
    EXPECT_FLOAT_EQ(bar->value(), 1);
}

// Adds a vertical scroll view to the button helper, so drags that begin on a button inside the
// content can be tested.
class ScrollView : public PointerEvents {
protected:
    void SetUp() override {
        PointerEvents::SetUp();
        // A 400 x 300 view at the screen centre onto 400 x 900 of content hanging from its top.
        view = MakeRect("View", canvas->transform(), {0, 0}, {400, 300});
        view->gameObject()->AddComponent<Image>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = MakeRect("Content", view, {0, 0}, {400, 900});
        // With anchor and pivot both at the top edge, anchoredPosition.y is the distance scrolled:
        // 0 at the top and 900 - 300 = 600 at the bottom.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        // MakeRect placed the content for its old anchors, so the position is set again after they
        // change.
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->viewport = view;
        scroll->horizontal = false;
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollView, NormalisedPositionRunsFromBottomToTop) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
    scroll->SetVerticalNormalizedPosition(0);
    // The position is 1 - y / 600, so 0 means scrolled fully down and 0.5 means y = 300.
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 300, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
}

TEST_F(ScrollView, ContentMovesAreReportedAfterTheFrame) {
    std::vector<float> seen;
    scroll->onValueChanged.Subscribe([&](Vector2 p) { seen.push_back(p.y); });
    Frame();
    // Moves the content directly, past the ScrollRect, which has to notice the change by itself
    // during the next frame.
    content->SetLocalPosition(content->localPosition() + Vector3{0, 150, 0});
    EXPECT_TRUE(seen.empty());
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    // 1 - 150 / 600 = 0.75.
    EXPECT_NEAR(seen[0], 0.75f, 1e-5f);
    // Nothing moved since, so the same position is not reported twice.
    Frame();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ScrollView, DragPassesThroughButtonsAndIsClamped) {
    int clicks = 0;
    MakeButton("Row", content, {0, 400}, {400, 100}, &clicks);  // the top row: 590..690 on screen
    // The swipe starts on the button, but the drag goes to the ScrollRect and cancels the click.
    EventSystem::Swipe({960, 640}, {960, 840});                  // drag up by 200
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3f);
    // 1000 pixels up from y = 200 would give 1200; the content stops at 600.
    EventSystem::Swipe({960, 500}, {960, 1500});  // far past the end
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    EventSystem::Swipe({960, 500}, {960, -2000});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    // The content is back at the top, so the row lies under y = 640 again.
    EventSystem::Tap({960, 640});  // a tap still clicks the row
    EXPECT_EQ(clicks, 1);
}

TEST(InputFieldFilters, ContentTypesAndLimits) {
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* expected;
    };
    // A limit of 0 means no limit. A minus counts only as the first character, a second dot or @
    // is dropped, and Name removes leading and doubled spaces.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "Hello, world!", "Hello, world!"},
        {InputField::ContentType::Standard, 5, "Hello, world!", "Hello"},
        {InputField::ContentType::Standard, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9"},  // characters, not bytes
        {InputField::ContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4", "3.14"},
        {InputField::ContentType::Alphanumeric, 0, "Kart_01 !", "Kart01"},
        {InputField::ContentType::Name, 0, "  Jo  o'Neil", "Jo o'Neil"},
        {InputField::ContentType::EmailAddress, 0, "a@b@c..d e", "a@bc.de"},
        {InputField::ContentType::Standard, 0, "two\nlines", "twolines"},
    };
    Engine::EngineOptions options;
    options.manualClock = true;
    // No fixture here, so the test makes its own engine, and it must exist before the first
    // GameObject is created.
    Engine::Engine engine(options);
    for (const auto& c : cases) {
        auto* field = GameObject::Create("Field", nullptr, true)->AddComponent<InputField>();
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        auto* other = GameObject::Create("Other", nullptr, true)->AddComponent<InputField>();
        other->contentType = c.type;
        other->characterLimit = c.limit;
        other->SetText(c.typed);  // set from code: the same filter
        EXPECT_EQ(other->text(), c.expected) << c.typed;
    }
}

TEST_F(PointerEvents, InputFieldNotifiesChangesAndEnd) {
    auto* field = MakeRect("Nick", canvas->transform(), {0, 0}, {300, 60})->gameObject()->AddComponent<InputField>();
    std::vector<std::string> changes, ends;
    field->onValueChanged.Subscribe([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Subscribe([&](const std::string& s) { ends.push_back(s); });
    // Typing two characters at once raises one notice with the whole text.
    field->Type("ab");
    field->Backspace();
    field->SetTextWithoutNotify("xyz");
    // Reports the text as it stands, including the xyz that was set silently.
    field->EndEdit();
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "a"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"xyz"}));
}

// The per-character hook sees each typed character with the text before it and may drop or
// replace it; text set from code does not pass through it.
TEST_F(PointerEvents, InputFieldValidatorDropsOrReplacesTypedCharacters) {
    auto* field = MakeRect("Nick", canvas->transform(), {0, 0}, {300, 60})->gameObject()->AddComponent<InputField>();
    field->characterLimit = 4;
    std::vector<std::string> seen;
    field->onValidateInput = [&](const std::string& text, int index, const std::string& c) -> std::string {
        seen.push_back(text + "|" + std::to_string(index) + "|" + c);
        // An empty result drops the character, so the index stays at 1 for the b that follows.
        if (c == "_") return "";
        return c == "a" ? "A" : c;
    };
    // The literal is split because a hex escape takes in following hex digits, and c and d are hex
    // digits.
    field->Type("a_b\xC3\xA9" "cd");
    EXPECT_EQ(field->text(), "Ab\xC3\xA9" "c");
    // The index counts characters: c gets 3, although the text before it is four bytes long. The d
    // never reaches the hook because the limit of 4 is already full.
    EXPECT_EQ(seen, (std::vector<std::string>{"|0|a", "A|1|_", "A|1|b", "Ab|2|\xC3\xA9", "Ab\xC3\xA9|3|c"}));
    // The underscore survives, which shows that the hook was not asked.
    field->SetText("x_y");
    EXPECT_EQ(field->text(), "x_y");
}

}  // namespace
