#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Outside text (request bodies, ids, names, tags, packet payloads) made safe for one log line:
// control characters (below 0x20, 0x7f and the two-byte UTF-8 forms of U+0080..U+009F) become
// "\n", "\r", "\t" or "\xHH" / "\u00HH", and a backslash is doubled, so a line read back tells an
// escape from the same characters sent as text. Everything else, other UTF-8 included, is kept.
std::string LogText(std::string_view text);

}  // namespace Engine
