#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Button;
class Image;
class Scrollbar;
class Slider;
class Text;
class Toggle;
}  // namespace Engine::UI

namespace Marvane {

class LocalizationManager;

// A button with a loading look: while loading it is not interactable and shows `loadingState`
// instead of `defaultState`. Callers wire their own actions to the button.
class LoadingButton : public Engine::Component {
public:
    std::vector<Engine::GameObject*> defaultState;
    std::vector<Engine::GameObject*> loadingState;
    void Awake() override;
    void SetState(bool loading);
    bool WantsUpdate() const override { return false; }

private:
    Engine::UI::Button* _btn = nullptr;
};

}  // namespace Marvane

namespace Marvane::UI {

// ".", "..", "...", "." ... every `_delay` seconds while its object is shown.
class LoadingDotsAnimation : public Engine::Component {
public:
    float _delay = 1;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine Animate();
    Engine::RoutineHandle _dotsAnimCor;
};

}  // namespace Marvane::UI

// Base of toggles with a custom look: follows the toggle on the same object.
class CustomToggle : public Engine::Component {
public:
    Engine::RectTransform* uiHandleRectTran = nullptr;

    bool IsToggleOn() const;
    // Forwards every value change of the toggle.
    void AddListener(std::function<void(bool)> callback);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

protected:
    virtual void OnSwitch(bool isOn) {}
    virtual void VisualizeToggleChanges(bool isOn) {}
    Engine::UI::Toggle* _toggle = nullptr;

private:
    Engine::EventToken _switchToken = 0;
};

namespace UI::Components::Toggles {

class ButtonBasedCustomToggle : public CustomToggle {
public:
    Engine::UI::Image* backgroundImage = nullptr;
    Engine::UI::SpriteRef backgroundActiveSprite, backgroundDefaultSprite;
    Engine::UI::Image* icon = nullptr;
    Engine::Color activeIconColor = Engine::Color::White();
    Engine::Color disableIconColor = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    Engine::UI::Text* text = nullptr;

    // Sets the value with notification, so listeners and the look follow.
    void SwitchTo(bool isOn);

protected:
    void OnSwitch(bool isOn) override { VisualizeToggleChanges(isOn); }
    void VisualizeToggleChanges(bool isOn) override;
};

}  // namespace UI::Components::Toggles

// A sliding on/off switch. The handle's authored position is its "on" position; "off" is its
// mirror. Switch sets the value silently and slides there; the look follows when the slide ends.
class SwitchToggle : public Engine::Component {
public:
    Engine::RectTransform* uiHandleRectTran = nullptr;
    Engine::UI::Image* backgroundImage = nullptr;
    Engine::UI::Image* handleImage = nullptr;
    Engine::UI::SpriteRef backgroundActiveSprite, backgroundDefaultSprite, handleActiveSprite, handleDefaultSprite;
    Engine::UI::Text* onText = nullptr;
    Engine::UI::Text* offText = nullptr;
    bool localizeOnOff = true;

    Engine::UI::Toggle* Toggle() const { return _toggle; }
    void SwitchTo(bool state) { Switch(state, 0.4f); }
    void Switch(bool state, float duration = 0.4f);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void SetLabels();
    void ShowState(bool state);
    Engine::UI::Toggle* _toggle = nullptr;
    Engine::Vector2 _handlePosition;
    Marvane::LocalizationManager* _localizationManager = nullptr;
    Engine::EventToken _toggleToken = 0, _languageToken = 0;
};

namespace Marvane {

class TabsItem;

// A row of tabs: clicking one shows its content and hides the others' (raised also for the tab
// already shown).
class TabsGroup {
public:
    Engine::Event<int> OnTabSelected;
    void Add(TabsItem* item);
    // Without raising OnTabSelected; an index outside the list hides all.
    void SetActiveTab(int index);
    // Index of the first item whose content is shown, or -1.
    int ActiveTab() const;
    const std::vector<TabsItem*>& Tabs() const { return _tabs; }

private:
    void OnItemClicked(TabsItem* item);
    std::vector<TabsItem*> _tabs;
};

class TabsItem {
public:
    // The tab's control (its button or toggle, and its "Active" and "Inactive" children) and its content.
    TabsItem(Engine::Transform* toggle, Engine::Transform* content);
    ~TabsItem();
    TabsItem(const TabsItem&) = delete;
    TabsItem& operator=(const TabsItem&) = delete;

    Engine::Event<TabsItem*> OnClick;
    void SetActive(bool value);
    bool IsActive() const;

private:
    Engine::Ref<Engine::GameObject> _content, _active, _inactive;
    Engine::Ref<Engine::UI::Button> _button;
    Engine::Ref<Engine::UI::Toggle> _toggle;
    Engine::EventToken _token = 0;
};

}  // namespace Marvane

// A slider with a value label: "{0:F1}" of the value followed by the postfix.
class LabeledSlider : public Engine::Component {
public:
    Engine::Event<float> OnValueChanged;
    Engine::UI::Text* _value = nullptr;
    Engine::UI::Slider* _slider = nullptr;
    std::string _valuePostfix;
    std::string _valueFormat = "{0:F1}";

    float Value() const;
    void SetValue(float value);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    std::string Label(float value) const;
    Engine::EventToken _token = 0;
    Engine::Ref<Engine::UI::Slider> _listened;
};

// Lets a scroll view drive a scrollbar placed elsewhere (vertical only), and shows the bar only
// while the content is taller than the viewport.
class ScrollViewAdapter : public Engine::Component {
public:
    enum class ScrollBarDirection { Vertical = 0, Horizontal = 1 };
    ScrollBarDirection _scrollBarDirection = ScrollBarDirection::Vertical;
    Engine::UI::ScrollRect* _scrollRect = nullptr;
    Engine::UI::Scrollbar* _scrollbar = nullptr;

    bool IsScrollBarNeeded() const;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Engine::EventToken _scrollToken = 0, _barToken = 0;
    Engine::Ref<Engine::UI::ScrollRect> _listenedScroll;
    Engine::Ref<Engine::UI::Scrollbar> _listenedBar;
};

namespace Marvane {

// Scrolls a list or text upwards by itself, a fixed step per frame, until the bottom; a drag
// stops it and it resumes `_delayAfterDrag` seconds after the drag.
class AutoScrollRectY : public Engine::Component, public Engine::UI::IBeginDragHandler, public Engine::UI::IEndDragHandler {
public:
    float _autoScrollSpeed = 1;
    float _delayAfterDrag = 3;
    Engine::UI::ScrollRect* _scrollRect = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnBeginDrag(Engine::UI::PointerEventData& data) override;
    void OnEndDrag(Engine::UI::PointerEventData& data) override;
    bool IsScrolling() const { return _scrollCor.IsRunning(); }
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine Scroll(float delay);
    Engine::RoutineHandle _scrollCor;
};

}  // namespace Marvane

namespace Tools::UI {

// A scroll view that one finger drives: the first pointer to start a drag owns it until it
// ends; other fingers' drag starts are ignored and every drag step moves with the owner's data.
class OneTouchScrollRect : public Engine::UI::ScrollRect {
public:
    void OnBeginDrag(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnEndDrag(Engine::UI::PointerEventData& data) override;

private:
    bool _startDraging = false;
    int _owner = -1;
};

}  // namespace Tools::UI

// On a click, opens the link of its rich text under the pointer. Only http and https addresses
// are opened: the texts can come from downloaded content.
class OpenHyperlink : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void OnPointerClick(Engine::UI::PointerEventData& data) override;
    bool WantsUpdate() const override { return false; }
    static bool IsWebAddress(const std::string& id);
};
