#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"

namespace Engine {

// The engine's message kinds, in the engine's own numbering.
enum class LogType : std::uint8_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// The engine log. Colour marks ("<color=orange>...</color>") are kept as text: a headless
// sink writes them as they stand, so tests and log files can match them exactly.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    static void LogException(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Raised for every message after it is written to the console sink; (text, stack trace, type).
    static Event<const std::string&, const std::string&, LogType>& MessageReceived();

    // Console sink: on by default; tests may silence it. Lines go to stderr as "[Type] text".
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
    // Lowest type written to the console, in severity order Log < Warning < Error/Assert/Exception.
    static void SetConsoleMinimum(LogType type);
    // Where console lines go; null restores stderr. Tests point it at a temporary file.
    static void SetConsoleStream(std::FILE* stream);
};

}  // namespace Engine
