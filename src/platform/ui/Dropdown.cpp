/*
 * Keeps a chosen index and mirrors its option text into the caption; clicks and setters meet in
 * Set.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/ui/Text.h"

namespace Engine::UI {

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    // Falling back to 0 does not raise onValueChanged.
    if (_value < 0 || _value >= static_cast<int>(_options.size())) _value = 0;
    ShowCaption();
}

void Dropdown::Set(int value, bool notify) {
    // With no options, last is 0, so clamp still gets a valid range.
    const int last = std::max(0, static_cast<int>(_options.size()) - 1);
    value = std::clamp(value, 0, last);
    if (value == _value) return;
    _value = value;
    ShowCaption();
    if (notify) onValueChanged.Raise(_value);
}

void Dropdown::ShowCaption() {
    if (captionText && _value < static_cast<int>(_options.size())) captionText->text = _options[_value];
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable() || _options.empty()) return;
    // With three options, index 2 steps to 3 % 3 = 0.
    Set((_value + 1) % static_cast<int>(_options.size()), true);
}

}  // namespace Engine::UI
