#pragma once

#include <string>
#include <string_view>

namespace Extensions {

class StringExtensions {
public:
    // True for none or an empty text.
    static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
    static bool IsNullOrEmpty(const std::string* text) { return text == nullptr || text->empty(); }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }

    // Reads a decimal 32-bit integer the way item ids carry numbers: optional blanks around it, an
    // optional sign, then digits only. False (out untouched) for anything else or out of range.
    static bool TryParseInt(std::string_view text, int& out);
};

}  // namespace Extensions
