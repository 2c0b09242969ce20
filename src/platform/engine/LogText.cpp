/*
 * Escapes control characters so that a text stays on one log line; LogLine and LogText share the
 * same routine and differ only in whether a backslash is doubled.
 */
#include "platform/engine/LogText.h"

#include "platform/engine/LogEscape.h"

namespace Engine {

namespace Detail {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// In UTF-8, U+0080..U+009F are the byte 0xc2 followed by 0x80..0x9f. The pair c2 a9 is a printable
// character and is kept, as is a lone 0xc2 at the end of the text.
bool IsC1Control(std::string_view text, std::size_t at) {
    if (static_cast<unsigned char>(text[at]) != 0xc2 || at + 1 >= text.size()) return false;
    auto next = static_cast<unsigned char>(text[at + 1]);
    return next >= 0x80 && next <= 0x9f;
}

bool NeedsEscape(std::string_view text, std::size_t at, bool doubleBackslash) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the `<
    // 0x20` test.
    auto c = static_cast<unsigned char>(text[at]);
    return c < 0x20 || c == 0x7f || (doubleBackslash && c == '\\') || IsC1Control(text, at);
}

}  // namespace

std::string EscapeLogControls(std::string_view text, bool doubleBackslash) {
    std::size_t first = 0;
    while (first < text.size() && !NeedsEscape(text, first, doubleBackslash)) ++first;
    if (first == text.size()) return std::string(text);

    std::string out(text.substr(0, first));
    out.reserve(text.size() + 16);
    for (std::size_t i = first; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (IsC1Control(text, i)) {
            auto next = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xf];
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\' && doubleBackslash) {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace Detail

// A real newline becomes "\n", while a typed backslash and n become "\\n", so the two stay
// distinct.
std::string LogText(std::string_view text) { return Detail::EscapeLogControls(text, true); }

}  // namespace Engine
