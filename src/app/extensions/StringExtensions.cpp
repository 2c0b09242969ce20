/*
 * Parses a whole text as a decimal int: it trims blanks and a plus sign itself, then leaves minus
 * sign, digits and range check to std::from_chars.
 */
#include "app/extensions/StringExtensions.h"

#include <charconv>

namespace Extensions {

bool StringExtensions::TryParseInt(std::string_view text, int& out) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus, so the plus is removed here; the check below then
    // refuses "++5" and "+-5".
    bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return false;

    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must use up the text: "12a" reads 12 but stops early and fails.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace Extensions
