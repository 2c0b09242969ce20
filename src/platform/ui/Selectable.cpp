/*
 * Decides when widgets respond to presses and keeps each toggle group down to one lit toggle.
 * Grouped toggles sit in one process-wide list, which holds a toggle only while it has a group;
 * group logic scans that list and filters by group pointer. The public toggle setters and clicks
 * funnel into Set, which calls itself on siblings to switch them off.
 */
#include "platform/ui/Selectable.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Engine::UI {

namespace {
std::vector<Toggle*>& AllToggles() {
    static std::vector<Toggle*> list;
    return list;
}
}  // namespace

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) _pressed = true;
}

// Clears without asking IsInteractable, so a widget locked in mid-press does not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

Toggle::~Toggle() { std::erase(AllToggles(), this); }

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving first keeps the toggle from being listed twice when it changes group. A toggle that
    // joins while on wins: the others are switched off, with events.
    std::erase(AllToggles(), this);
    _group = group;
    if (group) {
        AllToggles().push_back(this);
        if (_isOn)
            for (Toggle* other : AllToggles())
                if (other != this && other->_group == group && other->IsAlive() && other->_isOn) other->Set(false, true);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (value == _isOn) return;
    if (!value && _group && !_group->allowSwitchOff && notify) {
        bool anotherOn = false;
        for (Toggle* other : AllToggles())
            if (other != this && other->_group == _group && other->_isOn) anotherOn = true;
        if (!anotherOn) return;  // the group keeps one toggle on
    }
    // Written before the siblings are touched: with A on and B being set, A's own Set(false, true)
    // must find B on, or the keep-one rule above would refuse to release A.
    _isOn = value;
    if (graphic) graphic->SetEnabled(value);
    if (value && _group)
        for (Toggle* other : AllToggles())
            if (other != this && other->_group == _group && other->IsAlive() && other->_isOn) other->Set(false, notify);
    // Siblings switched off above have raised their false by now, so listeners hear the old toggle
    // go off before the new one goes on.
    if (notify) onValueChanged.Raise(value);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

}  // namespace Engine::UI
