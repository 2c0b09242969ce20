#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine::UI {

class Text;

// A choice among text options. A press steps to the next option (after the last, the first);
// `captionText` shows the chosen one.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    Event<int> onValueChanged;
    Text* captionText = nullptr;

    const std::vector<std::string>& options() const { return _options; }
    // The value is kept when it is still an option's index, else it becomes 0.
    void SetOptions(std::vector<std::string> options);
    int value() const { return _value; }
    // Clamped to the options; raises onValueChanged when the value changed.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }

    void OnPointerClick(PointerEventData& data) override;

private:
    void Set(int value, bool notify);
    void ShowCaption();
    std::vector<std::string> _options;
    int _value = 0;
};

}  // namespace Engine::UI
