#pragma once

#include <string>
#include <string_view>

namespace Engine {

// A message as one log line, as every sink of the engine's log and of the match runtime's log
// gets it: control characters (below 0x20, 0x7f and U+0080..U+009F) become "\n", "\r", "\t",
// "\xHH" or "\u00HH", so text from outside (ids, names, payload texts, backend replies) can
// neither start a forged line nor drive a terminal. Text without control characters is kept as
// it is, and a line already made one is left alone.
std::string LogLine(std::string_view message);

}  // namespace Engine
