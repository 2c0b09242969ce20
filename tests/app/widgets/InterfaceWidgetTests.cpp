/*
 * Interface widgets are built by hand under the dialog canvas, then driven through their own
 * methods, simulated touches and stepped frames. Where a widget reads its references on being
 * enabled, its object stays inactive until the fields are set. Checks cover both what is shown and
 * who is notified, since some setters raise events and others are silent. The scroll tests share a
 * second fixture that builds a view, its content and a separate scrollbar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BuildVersion.h"
#include "app/ApplicationExtensions.h"
#include "app/TweensKiller.h"
#include "app/widgets/InterfaceWidgets.h"
#include "app/widgets/SafeArea.h"
#include "platform/engine/Application.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "../dialogs/DialogTestFixture.h"

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
namespace EUI = Engine::UI;

namespace {

class Widgets : public DialogTest::DialogFixture {
protected:
    // Without a parent the object goes under the dialog canvas, centred on the screen by default,
    // which is what the touch coordinates in the later tests rely on.
    GameObject* Ui(const std::string& name, Engine::Transform* parent = nullptr, Vector2 size = {100, 100}) {
        auto* go = GameObject::Create(name, parent ? parent : dialogs->Canvas()->transform(), true);
        static_cast<RectTransform*>(go->transform())->sizeDelta = size;
        return go;
    }
};

TEST_F(Widgets, LoadingButtonSwapsItsLooks) {
    auto* go = Ui("Upgrade");
    auto* button = go->AddComponent<EUI::Button>();
    auto* idle = Ui("Idle", go->transform());
    auto* busy = Ui("Busy", go->transform());
    auto* loading = go->AddComponent<Marvane::LoadingButton>();
    loading->defaultState = {idle};
    loading->loadingState = {busy};
    loading->SetState(true);
    // The widget also blocks the button on its own object, so it can't be pressed while loading.
    EXPECT_FALSE(button->interactable());
    EXPECT_FALSE(idle->activeSelf());
    EXPECT_TRUE(busy->activeSelf());
    loading->SetState(false);
    EXPECT_TRUE(button->interactable());
    EXPECT_TRUE(idle->activeSelf());
    EXPECT_FALSE(busy->activeSelf());
}

TEST_F(Widgets, LoadingDotsCycleAndRestartOnEnable) {
    auto* go = Ui("Dots");
    auto* text = go->AddComponent<EUI::Text>();
    go->AddComponent<Marvane::UI::LoadingDotsAnimation>();
    // The first entry is read before any frame, so a single dot must be there as soon as the
    // component is added.
    std::vector<std::string> shown{text->text};
    for (int i = 0; i < 4; ++i) {
        Frame(1);
        shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{".", "..", "...", ".", ".."}));
    go->SetActive(false);
    go->SetActive(true);
    // The text was at two dots before, so this shows a restart and not a continuation.
    EXPECT_EQ(text->text, ".");
}

TEST_F(Widgets, SwitchToggleSlidesSilentlyAndShowsItsLookAtTheEnd) {
    auto* go = Ui("Switch");
    // Kept inactive until every reference is set, because the labels are already filled in when
    // the object is activated.
    go->SetActive(false);
    auto* toggle = go->AddComponent<EUI::Toggle>();
    auto* handle = static_cast<RectTransform*>(Ui("Handle", go->transform(), {40, 40})->transform());
    // The starting position serves as the "on" side, and "off" is its mirror image, so 30 becomes
    // -30.
    handle->anchoredPosition = {30, 0};
    auto* background = go->AddComponent<EUI::Image>();
    auto* on = Ui("On", go->transform())->AddComponent<EUI::Text>();
    auto* off = Ui("Off", go->transform())->AddComponent<EUI::Text>();
    auto* sw = go->AddComponent<SwitchToggle>();
    sw->uiHandleRectTran = handle;
    sw->backgroundImage = background;
    sw->backgroundActiveSprite = EUI::MakeSprite("bg_on");
    sw->backgroundDefaultSprite = EUI::MakeSprite("bg_off");
    sw->onText = on;
    sw->offText = off;
    go->SetActive(true);
    EXPECT_EQ(on->text, "On");
    EXPECT_EQ(off->text, "Off");
    int notices = 0;
    toggle->onValueChanged.Subscribe([&](bool) { ++notices; });
    // Switching from code moves the toggle without telling its listeners, while SetIsOn below does
    // tell them. Even with duration 0 the new look is checked only after a frame.
    sw->Switch(false, 0);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(toggle->isOn());
    Frame();
    EXPECT_EQ(handle->anchoredPosition, (Vector2{-30, 0}));
    EXPECT_EQ(background->sprite, sw->backgroundDefaultSprite);
    EXPECT_FALSE(on->gameObject()->activeSelf());
    EXPECT_TRUE(off->gameObject()->activeSelf());
    toggle->SetIsOn(true);  // a tap: the screen hears it and the switch slides
    EXPECT_EQ(notices, 1);
    // At 0.2 s the handle is still on its way, and by 0.4 s it has arrived and the background has
    // changed.
    Frame(0.2f);
    EXPECT_NE(handle->anchoredPosition, (Vector2{30, 0}));
    Frame(0.2f);
    EXPECT_EQ(handle->anchoredPosition, (Vector2{30, 0}));
    EXPECT_EQ(background->sprite, sw->backgroundActiveSprite);
}

TEST_F(Widgets, SwitchLabelsLeftAloneWhenNotLocalised) {
    auto* go = Ui("Switch");
    go->SetActive(false);
    go->AddComponent<EUI::Toggle>();
    auto* on = Ui("On", go->transform())->AddComponent<EUI::Text>();
    on->text = "I";
    auto* sw = go->AddComponent<SwitchToggle>();
    sw->onText = on;
    // With localisation off, neither enabling nor the later change of language may overwrite the
    // label. The handle, images and second label are left unset here.
    sw->localizeOnOff = false;
    go->SetActive(true);
    localization->SetLanguage(Marvane::Language::French, false);
    EXPECT_EQ(on->text, "I");
}

TEST_F(Widgets, ButtonBasedToggleFollowsItsValue) {
    auto* go = Ui("Filter");
    go->SetActive(false);
    auto* toggle = go->AddComponent<EUI::Toggle>();
    auto* icon = Ui("Icon", go->transform())->AddComponent<EUI::Image>();
    auto* custom = go->AddComponent<UI::Components::Toggles::ButtonBasedCustomToggle>();
    custom->icon = icon;
    custom->activeIconColor = Engine::Color::Green();
    custom->disableIconColor = Engine::Color::Red();
    go->SetActive(true);
    std::vector<bool> heard;
    custom->AddListener([&](bool v) { heard.push_back(v); });
    // Unlike SwitchToggle::Switch, this call does notify, which is why the first value heard is
    // false.
    custom->SwitchTo(false);
    EXPECT_EQ(icon->color, Engine::Color::Red());
    EXPECT_FALSE(custom->IsToggleOn());
    toggle->SetIsOn(true);
    EXPECT_EQ(icon->color, Engine::Color::Green());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(Widgets, TabsShowOneContentAndReportEveryClick) {
    // The group keeps plain pointers to these items, so they are declared before it and outlive
    // it.
    std::vector<std::unique_ptr<Marvane::TabsItem>> items;
    Marvane::TabsGroup group;
    std::vector<EUI::Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* tab = Ui("Tab" + std::to_string(i));
        buttons.push_back(tab->AddComponent<EUI::Button>());
        // The two looks are children found by name, and exactly one of them is active at a time.
        Ui("Active", tab->transform());
        Ui("Inactive", tab->transform());
        auto* content = Ui("Content" + std::to_string(i));
        content->SetActive(false);
        items.push_back(std::make_unique<Marvane::TabsItem>(tab->transform(), content->transform()));
        group.Add(items.back().get());
    }
    std::vector<int> selected;
    group.OnTabSelected.Subscribe([&](int i) { selected.push_back(i); });
    // -1 stands for no active tab.
    EXPECT_EQ(group.ActiveTab(), -1);
    buttons[1]->Press();
    EXPECT_EQ(group.ActiveTab(), 1);
    EXPECT_FALSE(buttons[1]->transform()->Find("Inactive")->gameObject()->activeSelf());
    EXPECT_TRUE(buttons[1]->transform()->Find("Active")->gameObject()->activeSelf());
    buttons[1]->Press();  // again: raised again
    group.SetActiveTab(2);
    EXPECT_EQ(group.ActiveTab(), 2);
    // Only three tabs exist, so index 7 clears the selection. Neither call to SetActiveTab raises
    // the event: the list at the end holds just the two presses.
    group.SetActiveTab(7);
    EXPECT_EQ(group.ActiveTab(), -1);
    EXPECT_EQ(selected, (std::vector<int>{1, 1}));
}

TEST_F(Widgets, LabeledSliderShowsOneDecimalAndThePostfix) {
    auto* go = Ui("Volume");
    go->SetActive(false);
    auto* slider = go->AddComponent<EUI::Slider>();
    auto* label = Ui("Value", go->transform())->AddComponent<EUI::Text>();
    auto* labeled = go->AddComponent<LabeledSlider>();
    labeled->_slider = slider;
    labeled->_value = label;
    labeled->_valuePostfix = "%";
    // The maximum is raised first, so that 42.25 lies within the slider's range.
    slider->SetMaxValue(100);
    slider->SetValueWithoutNotify(42.25f);
    go->SetActive(true);
    // 42.25 is exactly halfway between two one-decimal values and is shown as 42.2, not 42.3.
    EXPECT_EQ(label->text, "42.2%");  // refreshed without an event
    std::vector<float> heard;
    labeled->OnValueChanged.Subscribe([&](float v) { heard.push_back(v); });
    labeled->SetValue(7);
    EXPECT_EQ(label->text, "7.0%");
    EXPECT_EQ(heard, (std::vector<float>{7}));
    EXPECT_EQ(labeled->Value(), 7);
}

class ScrollAids : public Widgets {
protected:
    // Builds a view 300 high with content of the given height. The adapter is activated last, once
    // it knows both the scroll view and the scrollbar.
    void Build(float contentHeight) {
        auto* viewObject = Ui("View", nullptr, {400, 300});
        viewObject->AddComponent<EUI::Image>();
        scroll = viewObject->AddComponent<EUI::ScrollRect>();
        auto* contentObject = Ui("Content", viewObject->transform(), {400, contentHeight});
        content = static_cast<RectTransform*>(contentObject->transform());
        // Anchored and pivoted at the top, the content's y is the distance scrolled: 0 at the top,
        // contentHeight - 300 at the bottom.
        content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->viewport = static_cast<RectTransform*>(viewObject->transform());
        scroll->horizontal = false;
        auto* barObject = Ui("Bar", nullptr, {20, 300});
        bar = barObject->AddComponent<EUI::Scrollbar>();
        auto* adapterObject = Ui("Adapter");
        adapterObject->SetActive(false);
        adapter = adapterObject->AddComponent<ScrollViewAdapter>();
        adapter->_scrollRect = scroll;
        adapter->_scrollbar = bar;
        adapterObject->SetActive(true);
    }
    EUI::ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    EUI::Scrollbar* bar = nullptr;
    ScrollViewAdapter* adapter = nullptr;
};

TEST_F(ScrollAids, ExternalScrollbarFollowsAndDrivesTheView) {
    Build(900);
    Frame();
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    // The content can scroll by 900 - 300 = 600, so 300 is the middle and the bar reads 0.5.
    content->SetAnchoredPosition({0, 300});  // halfway
    Frame();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    // The bar runs the opposite way to the view's normalised position: 1 on the bar is 0 in the
    // view, with the content moved by the full 600.
    bar->SetValue(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
}

TEST_F(ScrollAids, ScrollbarHiddenWhenContentFits) {
    // The content is 0.005 higher than the view, an overflow small enough to be treated as
    // fitting.
    Build(300.005f);
    Frame();
    EXPECT_FALSE(adapter->IsScrollBarNeeded());
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(ScrollAids, AutoScrollStopsAtTheBottomAndPausesForDrags) {
    // Only 20 units can be scrolled, so the end is reached within the few seconds simulated here.
    Build(320);
    auto* autoObject = scroll->gameObject();
    auto* autoScroll = autoObject->AddComponent<Marvane::AutoScrollRectY>();
    autoScroll->_scrollRect = scroll;
    autoScroll->_autoScrollSpeed = 5;
    // Called by hand because the object was already active when the component was added, before
    // its scroll view was set.
    autoScroll->OnEnable();
    Frames(2, 0.1f);
    EXPECT_GT(content->anchoredPosition.y, 0);
    EUI::PointerEventData data;
    autoScroll->OnBeginDrag(data);
    float held = content->anchoredPosition.y;
    Frames(3, 0.1f);
    EXPECT_EQ(content->anchoredPosition.y, held);
    autoScroll->OnEndDrag(data);
    Frames(10, 0.1f);  // 1 s of the 3 s pause
    EXPECT_EQ(content->anchoredPosition.y, held);
    // One second of the pause has passed, so it ends 2 s into these 3 s and the last second
    // scrolls to the bottom.
    Frames(30, 0.1f);
    EXPECT_FALSE(autoScroll->IsScrolling());  // reached the bottom and stopped
    // The stop comes within 0.001 of the bottom, so an exact 0 can't be expected.
    EXPECT_LE(scroll->verticalNormalizedPosition(), 0.001f + 1e-4f);
    float end = content->anchoredPosition.y;
    Frames(5, 0.1f);
    EXPECT_EQ(content->anchoredPosition.y, end);
}

TEST_F(Widgets, OneFingerOwnsTheDrag) {
    auto* viewObject = Ui("View", nullptr, {400, 300});
    viewObject->AddComponent<EUI::Image>();
    viewObject->SetActive(false);
    auto* scroll = viewObject->AddComponent<Tools::UI::OneTouchScrollRect>();
    auto* content = static_cast<RectTransform*>(Ui("Content", viewObject->transform(), {400, 900})->transform());
    content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->viewport = static_cast<RectTransform*>(viewObject->transform());
    scroll->horizontal = false;
    viewObject->SetActive(true);
    EUI::EventSystem::PointerDown(0, {960, 500});
    EUI::EventSystem::PointerMove(0, {960, 600});
    // The content follows the finger one to one: from 500 to 600 is 100 units.
    EXPECT_NEAR(content->anchoredPosition.y, 100, 1e-3f);
    EUI::EventSystem::PointerDown(1, {1000, 500});  // a second finger
    EUI::EventSystem::PointerMove(1, {1000, 700});
    EXPECT_NEAR(content->anchoredPosition.y, 100, 1e-3f);  // it does not move the content
    // The first finger keeps the drag after the second has come down: 650 - 500 = 150, with
    // nothing added from the other's 200.
    EUI::EventSystem::PointerMove(0, {960, 650});
    EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3f);
    // Both fingers are lifted so that no touch is carried over into a later test.
    EUI::EventSystem::PointerUp(0, {960, 650});
    EUI::EventSystem::PointerUp(1, {1000, 700});
}

TEST_F(Widgets, LinksOpenOnlyWebAddresses) {
    auto* go = Ui("Terms", nullptr, {1000, 100});
    auto* text = go->AddComponent<EUI::Text>();
    text->fontSize = 20;
    text->text = "<link=\"https://example.org/terms\">terms</link> <link=\"file:///etc/passwd\">file</link> "
                 "<link=\"javascript:alert(1)\">js</link>";
    go->AddComponent<OpenHyperlink>();
    // The text's top-left corner is at (460, 590); characters are 10 wide.
    EUI::EventSystem::Tap({460 + 20, 590 - 10});
    // Only visible characters take up width: "terms" covers 0 to 50, "file" 60 to 100 and "js" 110
    // to 130. The offsets 20, 80 and 120 therefore each hit one link, and only the web address may
    // be opened.
    EUI::EventSystem::Tap({460 + 80, 590 - 10});
    EUI::EventSystem::Tap({460 + 120, 590 - 10});
    EUI::EventSystem::Tap({460 + 300, 590 - 10});  // outside any link
    EXPECT_EQ(Engine::Application::OpenedURLs(), (std::vector<std::string>{"https://example.org/terms"}));
    EXPECT_TRUE(OpenHyperlink::IsWebAddress("HTTP://example.org"));
    EXPECT_FALSE(OpenHyperlink::IsWebAddress("https://"));
    EXPECT_FALSE(OpenHyperlink::IsWebAddress("httpsx://example.org"));
}

TEST_F(Widgets, TweensKillerStopsTheTweensOfItsTransformWithoutCompleting) {
    auto* go = Ui("Pulse");
    go->AddComponent<Marvane::TweensKiller>();
    bool completed = false;
    Tweening::DOScale(go->transform(), 2.0f, 1)->OnComplete([&] { completed = true; });
    Frame(0.5f);
    // Halfway through the tween the object is disabled. The scale stays where it was, above 1, the
    // completion callback is not run and no tween is left to kill.
    go->SetActive(false);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweening::TweenManager::KillByTarget(go->transform()), 0);
    EXPECT_GT(go->transform()->localScale().x, 1);
}

TEST_F(Widgets, BuildLabelUnderEverySafeAreaAndAboveEveryDialog) {
    auto* first = Marvane::BuildVersion::Create(dialogs->DialogsSafeArea()->transform());
    Frame();
    EXPECT_EQ(first->text->text, Marvane::ApplicationExtensions::ShortBuildInfo());
    Open(DialogTest::DialogTypeId::DebugDialog);
    // Being the last child puts the label above the dialog just opened, so it has to move back to
    // the end when a dialog is added.
    EXPECT_EQ(first->transform()->GetSiblingIndex(), first->transform()->parent()->childCount() - 1);
    // Loading the scene replaces the safe area, so it is fetched again below and the first label
    // is no longer used.
    engine->Scenes().LoadScene(SceneName);
    Frame();
    int labels = 0;
    for (auto* child : dialogs->DialogsSafeArea()->gameObject()->ChildObjects())
        if (child->GetComponent<Marvane::BuildVersion>()) ++labels;
    EXPECT_EQ(labels, 1);  // the new scene got its own
    Open(DialogTest::DialogTypeId::DebugDialog);
    auto* safe = dialogs->DialogsSafeArea()->transform();
    // The label of the new scene must also return to the last place after a dialog opens, as the
    // first one did.
    EXPECT_NE(safe->GetChild(safe->childCount() - 1)->gameObject()->GetComponent<Marvane::BuildVersion>(), nullptr);
}

}  // namespace
