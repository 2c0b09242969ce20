/*
 * Connects interface controls to their looks and to each other: buttons, toggles, tabs, sliders,
 * scroll views and links in text. Most classes subscribe to a control's change event, keep the
 * token, update texts, sprites or visibility in the handler, and unsubscribe when disabled or
 * destroyed. Where a handler writes back to the control that raised the event, or to its partner,
 * it uses a setter without notification so that the two do not answer each other endlessly. Timed
 * behaviour, such as the dots and the automatic scrolling, runs in coroutines started on enable
 * and stopped on disable.
 */
#include "app/widgets/InterfaceWidgets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "platform/binding/ValueAdapter.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Marvane {

void LoadingButton::Awake() { _btn = GetComponent<Engine::UI::Button>(); }

void LoadingButton::SetState(bool loading) {
    // The button is looked up here as well, so the state can be set before Awake has run.
    if (!_btn) _btn = GetComponent<Engine::UI::Button>();
    if (_btn) _btn->SetInteractable(!loading);
    for (auto* go : defaultState)
        if (go) go->SetActive(!loading);
    for (auto* go : loadingState)
        if (go) go->SetActive(loading);
}

}  // namespace Marvane

namespace Marvane::UI {

void LoadingDotsAnimation::OnEnable() { _dotsAnimCor = StartCoroutine(Animate()); }

void LoadingDotsAnimation::OnDisable() { StopCoroutine(_dotsAnimCor); }

Engine::Routine LoadingDotsAnimation::Animate() {
    static const char* const cycle[] = {".", "..", "..."};
    // The index runs 0, 1, 2, 0 and so on, and starts at 0 with each new routine, so every enable
    // begins with a single dot.
    for (int i = 0;; i = (i + 1) % 3) {
        if (auto* text = GetComponent<Engine::UI::Text>()) text->text = cycle[i];
        co_await Engine::WaitForSeconds(_delay);
    }
}

}  // namespace Marvane::UI

// ---- CustomToggle -------------------------------------------------------------------------

bool CustomToggle::IsToggleOn() const { return _toggle && _toggle->isOn(); }

// Works only once Awake has found the toggle; before that the callback is dropped. Passing this as
// the owner lets OnDestroy remove all such callbacks together, since no token is handed to the
// caller.
void CustomToggle::AddListener(std::function<void(bool)> callback) {
    if (_toggle && callback) _toggle->onValueChanged.Subscribe(std::move(callback), this);
}

void CustomToggle::Awake() {
    _toggle = GetComponent<Engine::UI::Toggle>();
    if (!_toggle) return;
    Engine::Ref<CustomToggle> self(this);
    _switchToken = _toggle->onValueChanged.Subscribe([self](bool on) {
        if (auto* t = self.Get()) t->OnSwitch(on);
    });
}

void CustomToggle::OnDestroy() {
    if (_toggle && _toggle->IsAlive()) {
        // The component's own handler was subscribed without an owner, so it goes by token; the
        // callbacks from AddListener go by owner.
        _toggle->onValueChanged.Unsubscribe(_switchToken);
        _toggle->onValueChanged.UnsubscribeOwner(this);
    }
}

namespace UI::Components::Toggles {

// The look is not touched here: the toggle's change event reaches the handler set in Awake, which
// calls OnSwitch and from there VisualizeToggleChanges.
void ButtonBasedCustomToggle::SwitchTo(bool isOn) {
    if (_toggle) _toggle->SetIsOn(isOn);
}

void ButtonBasedCustomToggle::VisualizeToggleChanges(bool isOn) {
    Engine::Color color = isOn ? activeIconColor : disableIconColor;
    if (text) text->color = color;
    if (icon) icon->color = color;
    if (backgroundImage) backgroundImage->sprite = isOn ? backgroundActiveSprite : backgroundDefaultSprite;
}

}  // namespace UI::Components::Toggles

// ---- SwitchToggle -------------------------------------------------------------------------

void SwitchToggle::Awake() {
    _toggle = GetComponent<Engine::UI::Toggle>();
    // The authored position must be read before any slide moves the handle, because both end
    // points are derived from it.
    if (uiHandleRectTran) _handlePosition = uiHandleRectTran->anchoredPosition;
    Engine::Ref<SwitchToggle> self(this);
    if (_toggle)
        _toggleToken = _toggle->onValueChanged.Subscribe([self](bool on) {
            if (auto* s = self.Get()) s->SwitchTo(on);
        });
    _localizationManager = Marvane::ServiceLocator::Get<Marvane::LocalizationManager>();
    if (_localizationManager)
        _languageToken = _localizationManager->LanguageChanged.Subscribe([self] {
            // Label texts are fetched again at each language change; SetLabels leaves them alone
            // when localizeOnOff is off or there is no manager.
            if (auto* s = self.Get()) s->SetLabels();
        });
    SetLabels();
}

void SwitchToggle::SetLabels() {
    if (!localizeOnOff || !_localizationManager) return;
    if (onText) onText->text = _localizationManager->GetTranslation("settings_controls_on");
    if (offText) offText->text = _localizationManager->GetTranslation("settings_controls_off");
}

void SwitchToggle::Switch(bool state, float duration) {
    // Switch also runs as the handler of this toggle's own change event, so the value is set
    // silently to avoid raising that event again.
    if (_toggle) _toggle->SetIsOnWithoutNotify(state);
    if (!uiHandleRectTran) {
        // With no handle there is no slide to wait for, so the look changes at once.
        ShowState(state);
        return;
    }
    // Both coordinates are negated: a handle authored at (20, 0) rests at (-20, 0) when off. This
    // relies on the anchored position being measured from the middle of the track.
    Engine::Vector2 target = state ? _handlePosition : -_handlePosition;
    Engine::Ref<SwitchToggle> self(this);
    // An earlier slide is ended first, so that quick switching does not leave two tweens pulling
    // the handle to opposite ends.
    Tweening::TweenManager::KillByTarget(uiHandleRectTran);
    Tweening::DOAnchorPos(uiHandleRectTran, target, duration)->SetEase(Tweening::Ease::InOutBack).OnComplete([self, state] {
        if (auto* s = self.Get()) s->ShowState(state);
    });
}

void SwitchToggle::ShowState(bool state) {
    if (backgroundImage) backgroundImage->sprite = state ? backgroundActiveSprite : backgroundDefaultSprite;
    if (handleImage) handleImage->sprite = state ? handleActiveSprite : handleDefaultSprite;
    if (onText) onText->gameObject()->SetActive(state);
    if (offText) offText->gameObject()->SetActive(!state);
}

void SwitchToggle::OnDestroy() {
    if (_toggle && _toggle->IsAlive()) _toggle->onValueChanged.Unsubscribe(_toggleToken);
    // The manager is held as a plain pointer and is used here only while the service locator still
    // exists, which matters during shutdown.
    if (_localizationManager && Marvane::ServiceLocator::Exists()) _localizationManager->LanguageChanged.Unsubscribe(_languageToken);
}

// ---- Tabs ---------------------------------------------------------------------------------

namespace Marvane {

// The content is stored before the check for a missing control, so an item without one can still
// be shown and hidden by its group.
TabsItem::TabsItem(Engine::Transform* toggle, Engine::Transform* content) {
    if (content) _content = content->gameObject();
    if (!toggle) return;
    _button = toggle->gameObject()->GetComponent<Engine::UI::Button>();
    _toggle = toggle->gameObject()->GetComponent<Engine::UI::Toggle>();
    if (Engine::Transform* a = toggle->Find("Active")) _active = a->gameObject();
    if (Engine::Transform* i = toggle->Find("Inactive")) _inactive = i->gameObject();
    // A button takes precedence when the control has both, and the destructor tests in the same
    // order because one token serves either. The handlers capture this directly, which is why the
    // destructor has to unsubscribe and copying is deleted.
    if (auto* button = _button.Get())
        _token = button->onClick.Subscribe([this] { OnClick.Raise(this); });
    else if (auto* t = _toggle.Get())
        _token = t->onValueChanged.Subscribe([this](bool) { OnClick.Raise(this); });
}

TabsItem::~TabsItem() {
    if (auto* button = _button.Get()) button->onClick.Unsubscribe(_token);
    else if (auto* t = _toggle.Get()) t->onValueChanged.Unsubscribe(_token);
}

void TabsItem::SetActive(bool value) {
    if (auto* c = _content.Get()) c->SetActive(value);
    if (auto* a = _active.Get()) a->SetActive(value);
    if (auto* i = _inactive.Get()) i->SetActive(!value);
}

// An item without content is never active, whatever its "Active" child shows.
bool TabsItem::IsActive() const {
    auto* c = _content.Get();
    return c && c->activeSelf();
}

// The group keeps the pointer without owning the item, so the item must stay alive while the group
// uses it.
void TabsGroup::Add(TabsItem* item) {
    if (!item) return;
    _tabs.push_back(item);
    item->OnClick.Subscribe([this](TabsItem* clicked) { OnItemClicked(clicked); }, this);
}

void TabsGroup::SetActiveTab(int index) {
    for (std::size_t i = 0; i < _tabs.size(); ++i) _tabs[i]->SetActive(static_cast<int>(i) == index);
}

int TabsGroup::ActiveTab() const {
    for (std::size_t i = 0; i < _tabs.size(); ++i)
        if (_tabs[i]->IsActive()) return static_cast<int>(i);
    return -1;
}

void TabsGroup::OnItemClicked(TabsItem* item) {
    int index = -1;
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        _tabs[i]->SetActive(_tabs[i] == item);
        if (_tabs[i] == item) index = static_cast<int>(i);
    }
    // Raised after the loop, so listeners already find the new tab shown and the others hidden.
    // Clicking the second of three tabs reports 1.
    OnTabSelected.Raise(index);
}

}  // namespace Marvane

// ---- LabeledSlider ------------------------------------------------------------------------


float LabeledSlider::Value() const { return _slider ? _slider->value() : 0.0f; }

void LabeledSlider::SetValue(float value) {
    if (_slider) _slider->SetValue(value);
}

std::string LabeledSlider::Label(float value) const { return Binding::FormatFloat(value, _valueFormat) + _valuePostfix; }

void LabeledSlider::Awake() {
    if (!_slider) return;
    // The slider field is public and may be reassigned, so the one subscribed to is remembered for
    // OnDestroy.
    _listened = _slider;
    Engine::Ref<LabeledSlider> self(this);
    _token = _slider->onValueChanged.Subscribe([self](float v) {
        LabeledSlider* s = self.Get();
        if (!s) return;
        // The label is written before the event is passed on, so listeners see text that matches
        // the value.
        if (s->_value) s->_value->text = s->Label(v);
        s->OnValueChanged.Raise(v);
    });
}

// The change event alone would leave the label stale until the first movement, so each enable
// writes the current value. With the default format and postfix "%", 3 reads "3.0%".
void LabeledSlider::OnEnable() {
    if (_slider && _value) _value->text = Label(_slider->value());
}

void LabeledSlider::OnDestroy() {
    if (auto* slider = _listened.Get()) slider->onValueChanged.Unsubscribe(_token);
}

// ---- ScrollViewAdapter --------------------------------------------------------------------

void ScrollViewAdapter::OnEnable() {
    // Scroll view and bar run in opposite directions, hence the 1 - value both ways: a scroll
    // position of 0.25 puts the bar at 0.75. The bar is set without notification, which breaks the
    // circle between the two handlers. In Horizontal mode both handlers do nothing.
    Engine::Ref<ScrollViewAdapter> self(this);
    _listenedScroll = _scrollRect;
    _listenedBar = _scrollbar;
    if (_scrollRect)
        _scrollToken = _scrollRect->onValueChanged.Subscribe([self](Engine::Vector2 p) {
            auto* a = self.Get();
            if (a && a->_scrollbar && a->_scrollBarDirection == ScrollBarDirection::Vertical)
                a->_scrollbar->SetValueWithoutNotify(1 - p.y);
        });
    if (_scrollbar)
        _barToken = _scrollbar->onValueChanged.Subscribe([self](float v) {
            auto* a = self.Get();
            if (a && a->_scrollRect && a->_scrollBarDirection == ScrollBarDirection::Vertical)
                a->_scrollRect->SetVerticalNormalizedPosition(1 - v);
        });
}

// Unsubscribes from the objects remembered in OnEnable, not from the public fields, which may have
// been changed since.
void ScrollViewAdapter::OnDisable() {
    if (auto* scroll = _listenedScroll.Get()) scroll->onValueChanged.Unsubscribe(_scrollToken);
    if (auto* bar = _listenedBar.Get()) bar->onValueChanged.Unsubscribe(_barToken);
    _listenedScroll.Reset();
    _listenedBar.Reset();
    _scrollToken = _barToken = 0;
}

bool ScrollViewAdapter::IsScrollBarNeeded() const {
    if (!_scrollRect || !_scrollRect->content) return false;
    Engine::RectTransform* view = _scrollRect->viewRect();
    Engine::Vector3 corners[4];
    _scrollRect->content->GetWorldCorners(corners);
    float lo = 1e30f, hi = -1e30f;
    for (auto& c : corners) {
        // Corners are converted to the viewport's local space, so content and view heights are
        // compared in the same units even when the content is scaled.
        Engine::Vector3 p = view->InverseTransformPoint(c);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    // The small margin absorbs rounding: content 500 high in a 300 view needs the bar, while
    // 300.005 does not.
    return (hi - lo) - view->rect().height > 0.01f;
}

void ScrollViewAdapter::LateUpdate() {
    if (_scrollbar) _scrollbar->gameObject()->SetActive(IsScrollBarNeeded());
}

// ---- AutoScrollRectY ----------------------------------------------------------------------

namespace Marvane {

void AutoScrollRectY::OnEnable() { _scrollCor = StartCoroutine(Scroll(0)); }

void AutoScrollRectY::OnDisable() { StopCoroutine(_scrollCor); }

void AutoScrollRectY::OnBeginDrag(Engine::UI::PointerEventData&) { StopCoroutine(_scrollCor); }

void AutoScrollRectY::OnEndDrag(Engine::UI::PointerEventData&) {
    // Stopping first keeps a single routine alive, so steps are not applied twice per frame.
    StopCoroutine(_scrollCor);
    _scrollCor = StartCoroutine(Scroll(_delayAfterDrag));
}

Engine::Routine AutoScrollRectY::Scroll(float delay) {
    // The wait is part of the routine, so a new drag during it cancels the pending resume.
    if (delay > 0) co_await Engine::WaitForSeconds(delay);
    // The normalized position falls to 0 at the bottom, and the 0.001 margin ends the loop despite
    // rounding. The step is per frame, not per second: a speed of 1 moves 60 units a second at 60
    // frames per second.
    while (_scrollRect && _scrollRect->content && _scrollRect->verticalNormalizedPosition() - 0.001f > 0) {
        Engine::Transform* content = _scrollRect->content;
        content->SetLocalPosition(content->localPosition() + Engine::Vector3{0, _autoScrollSpeed, 0});
        co_await Engine::NextFrame();
    }
}

}  // namespace Marvane

// ---- OneTouchScrollRect -------------------------------------------------------------------

namespace Tools::UI {

void OneTouchScrollRect::OnBeginDrag(Engine::UI::PointerEventData& data) {
    if (_startDraging) return;
    _startDraging = true;
    _owner = data.pointerId;
    ScrollRect::OnBeginDrag(data);
}

void OneTouchScrollRect::OnDrag(Engine::UI::PointerEventData& data) {
    // A drag step with no drag in progress becomes a start, making its pointer the owner; the
    // content first follows on the next step.
    if (!_startDraging) {
        OnBeginDrag(data);
        return;
    }
    // Whichever finger moved, the owner's pointer drives the content.
    if (Engine::UI::PointerEventData* owner = Engine::UI::EventSystem::Current(_owner))
        ScrollRect::OnDrag(*owner);
    else
        ScrollRect::OnDrag(data);
}

void OneTouchScrollRect::OnEndDrag(Engine::UI::PointerEventData& data) {
    ScrollRect::OnEndDrag(data);
    _startDraging = false;
    _owner = -1;
}

}  // namespace Tools::UI

// ---- OpenHyperlink ------------------------------------------------------------------------

bool OpenHyperlink::IsWebAddress(const std::string& id) {
    auto startsWith = [&](const char* prefix) {
        std::size_t n = std::char_traits<char>::length(prefix);
        if (id.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(id[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

void OpenHyperlink::OnPointerClick(Engine::UI::PointerEventData& data) {
    auto* text = GetComponent<Engine::UI::Text>();
    if (!text) return;
    int index = text->FindIntersectingLink(data.position);
    // A negative index means that no link lies under the pointer, and it must not reach the lookup
    // below.
    if (index < 0) return;
    std::string id = text->Links()[static_cast<std::size_t>(index)].id;
    if (!IsWebAddress(id)) {
        Engine::Debug::LogWarning("Link refused (not an http or https address): " + id);
        return;
    }
    Engine::Application::OpenURL(id);
}
