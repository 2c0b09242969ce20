/*
 * Holds one line of UTF-8 text that is edited only at its end, in whole characters. SetText and
 * SetTextWithoutNotify run a complete value through Filter, while Type adds to the existing text
 * and also consults onValidateInput; both paths ask Accepts about one character at a time. Changes
 * to _text go through Apply, which stores the text, copies it to textComponent and then raises
 * onValueChanged. Focus is a plain flag that Type and Backspace do not consult.
 */
#include "platform/ui/InputField.h"

#include <cctype>
#include <string_view>

namespace Engine::UI {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Cuts the text before each byte that is not a continuation byte, so the bytes 61 C3 A9 give "a"
// and then the two-byte "é". The first byte of a piece is taken unchecked, which means the loop
// moves on even over malformed input.
template <typename Fn>
void ForEachCharacter(const std::string& s, Fn&& fn) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 1;
        while (i + len < s.size() && IsContinuation(static_cast<unsigned char>(s[i + len]))) ++len;
        fn(s.substr(i, len));
        i += len;
    }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int InputField::CharacterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Judges a character only by the text before it, so the answer depends on the order of typing:
// under IntegerNumber "-5" passes whole, while "5-" loses its minus.
bool InputField::Accepts(ContentType type, const std::string& current, const std::string& c) {
    if (c.empty()) return false;
    if (c == "\n" || c == "\r") return false;  // one line only
    const bool ascii = c.size() == 1;
    const char ch = c[0];
    switch (type) {
        case ContentType::Standard: return true;
        case ContentType::IntegerNumber:
            if (!ascii) return false;
            if (IsDigit(ch)) return true;
            return ch == '-' && current.empty();
        case ContentType::DecimalNumber:
            if (!ascii) return false;
            if (IsDigit(ch)) return true;
            if (ch == '-') return current.empty();
            return ch == '.' && current.find('.') == std::string::npos;
        case ContentType::Alphanumeric: return ascii && (IsAsciiLetter(ch) || IsDigit(ch));
        case ContentType::Name:
            if (!ascii) return true;  // letters of other scripts
            if (IsAsciiLetter(ch)) return true;
            // A space may neither lead nor follow another space, so two spaces typed between words
            // become one.
            if (ch == ' ') return !current.empty() && current.back() != ' ';
            if (ch == '\'') return !current.empty() && current.back() != '\'' && current.back() != ' ';
            return false;
        case ContentType::EmailAddress: {
            if (!ascii) return false;
            if (IsAsciiLetter(ch) || IsDigit(ch)) return true;
            if (ch == '@') return current.find('@') == std::string::npos && !current.empty();
            // A dot may not come first, follow another dot or follow the '@': "a@.b" is reduced to
            // "a@b".
            if (ch == '.') return !current.empty() && current.back() != '.' && current.back() != '@';
            return std::string_view("!#$%&'*+-/=?^_`{|}~").find(ch) != std::string_view::npos;
        }
    }
    return false;
}

// Characters are tested against what has been kept so far, not against the raw value. Under
// DecimalNumber "1.2.3" becomes "1.23", and with a limit of 3 it becomes "1.2", since only kept
// characters count.
std::string InputField::Filter(const std::string& value) const {
    std::string out;
    int count = 0;
    ForEachCharacter(value, [&](const std::string& c) {
        if (characterLimit > 0 && count >= characterLimit) return;
        if (!Accepts(contentType, out, c)) return;
        out += c;
        ++count;
    });
    return out;
}

void InputField::Apply(std::string value, bool notify) {
    // An unchanged value stops here, so neither the text component nor the listeners are touched.
    if (value == _text) return;
    _text = std::move(value);
    if (textComponent) textComponent->text = _text;
    if (notify) onValueChanged.Raise(_text);
}

void InputField::SetText(const std::string& value) { Apply(Filter(value), true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Apply(Filter(value), false); }

void InputField::Type(const std::string& typed) {
    if (!IsInteractable()) return;
    // The edits collect in a copy, so one call raises onValueChanged at most once, however many
    // characters it adds.
    std::string next = _text;
    int count = CharacterCount(next);
    ForEachCharacter(typed, [&](const std::string& c) {
        if (characterLimit > 0 && count >= characterLimit) return;
        if (!Accepts(contentType, next, c)) return;
        // The callback's answer is appended without passing Accepts again, and it counts as one
        // character towards the limit.
        std::string accepted = onValidateInput ? onValidateInput(next, CharacterCount(next), c) : c;
        if (accepted.empty()) return;
        next += accepted;
        ++count;
    });
    Apply(std::move(next), true);
}

void InputField::Backspace() {
    if (_text.empty() || !IsInteractable()) return;
    std::string next = _text;
    // Steps back from the last byte to the start of its character: for 61 C3 A9 the index goes
    // from 2 to 1, and erasing from there leaves "a".
    std::size_t i = next.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(next[i]))) --i;
    next.erase(i);
    Apply(std::move(next), true);
}

void InputField::EndEdit() {
    // Cleared before the event, so listeners already see the field as unfocused.
    _focused = false;
    onEndEdit.Raise(_text);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) _focused = true;
}

}  // namespace Engine::UI
