/*
 * Guards the JSON parser with a linear scan of the brackets, which needs only a counter and no
 * recursion. Too deep a text and a malformed one both end as the same discarded value.
 */
#include "platform/json/BoundedJson.h"

namespace BoundedJson {

bool NestsWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash shields just the next character, so the quote in \" does not end the
            // string and a bracket after it stays uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                // An unbalanced close is the parser's to refuse.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return true;
}

nlohmann::json Parse(std::string_view text) {
    if (!NestsWithin(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
    // The null is an unused parser callback; the false turns exceptions off, so bad syntax yields
    // a discarded value.
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

nlohmann::ordered_json ParseOrdered(std::string_view text) {
    if (!NestsWithin(text)) return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace BoundedJson
