#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

// The one door for JSON that comes from outside (request bodies, backend replies, title data,
// stored records, packet payloads). A text nesting deeper than MaxDepth is refused before it is
// parsed: a few hundred kilobytes of brackets would otherwise build a tree whose millions of
// small allocations stay in the heap long after the text is refused.
namespace BoundedJson {

// Deepest nesting of lists and objects taken; every record the game and the stand-in read
// stays far below it.
inline constexpr int MaxDepth = 64;

// True when no list or object of `text` lies more than `maxDepth` levels deep (brackets inside
// strings do not count). Says nothing of whether the text is JSON otherwise.
bool NestsWithin(std::string_view text, int maxDepth = MaxDepth);

// The parsed value, or a discarded one (is_discarded()) for a text that is not JSON or nests
// deeper than MaxDepth. Never throws.
nlohmann::json Parse(std::string_view text);
// The same, keeping the order in which the text lists each object's members.
nlohmann::ordered_json ParseOrdered(std::string_view text);

}  // namespace BoundedJson
