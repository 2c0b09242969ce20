#pragma once

#include <string>
#include <string_view>

namespace Engine::Detail {

// The one escaping table behind `LogLine` and `LogText`: control characters (below 0x20, 0x7f
// and the two-byte UTF-8 forms of U+0080..U+009F) become "\n", "\r", "\t", "\xHH" or "\u00HH".
// `doubleBackslash` also doubles a backslash, for text whose escapes must read back unambiguously.
std::string EscapeLogControls(std::string_view text, bool doubleBackslash);

}  // namespace Engine::Detail
