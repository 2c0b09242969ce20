#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Engine::UI {

// A one-line text entry. Typed characters pass the content type's filter and the character
// limit (in characters, not bytes; 0 means none); text set from code is filtered the same way.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Text* textComponent = nullptr;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Sees each typed character (UTF-8) after the content type's filter, with the text so far and
    // the insertion index; returns the character to insert, or an empty text to drop it.
    std::function<std::string(const std::string& text, int index, const std::string& c)> onValidateInput;

    const std::string& text() const { return _text; }
    // Replaces the text (filtered) and raises onValueChanged when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // Types characters at the end, one by one through the filter, as the keyboard would.
    void Type(const std::string& typed);
    // Removes the last character.
    void Backspace();
    // Ends editing: raises onEndEdit with the text.
    void EndEdit();
    bool isFocused() const { return _focused; }

    void OnPointerClick(PointerEventData& data) override;

    // Whether `c` (one UTF-8 character) may follow `current` under `type`.
    static bool Accepts(ContentType type, const std::string& current, const std::string& c);
    static int CharacterCount(const std::string& text);

private:
    std::string Filter(const std::string& value) const;
    void Apply(std::string value, bool notify);
    std::string _text;
    bool _focused = false;
};

}  // namespace Engine::UI
