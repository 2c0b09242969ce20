/*
 * Sends each message to two sinks: a console stream, then the MessageReceived listeners. The
 * public log calls all pass through Write, which escapes the text once so both sinks see the same
 * line. One shared state holds the filter, the stream and the listeners; the console settings are
 * atomics, so Write reads them without locking. Filtering affects the console alone.
 */
#include "platform/engine/Log.h"

#include "platform/engine/LogEscape.h"
#include "platform/engine/LogLine.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Engine {

namespace {

struct LogState {
    std::atomic<bool> consoleEnabled{true};
    std::atomic<int> consoleMinimum{0};
    std::atomic<std::FILE*> stream{nullptr};  // null: stderr
    std::mutex consoleMutex;
    Event<const std::string&, const std::string&, LogType> messageReceived;
};

// Built on first use, so code that logs during static initialisation already finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

// Severity rank for the console filter: Log < Warning < Error, Assert and Exception.
int Severity(LogType type) {
    switch (type) {
        case LogType::Log: return 0;
        case LogType::Warning: return 1;
        default: return 2;
    }
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    // Reached only by a value outside the enum.
    return "Log";
}

std::string LogLine(std::string_view message) { return Detail::EscapeLogControls(message, false); }

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }
void Debug::LogException(std::string_view message) { Write(LogType::Exception, message); }

// Only the console write is locked: the hook runs on the caller's thread, outside the lock, so a
// handler may log again without deadlocking.
void Debug::Write(LogType type, std::string_view message) {
    LogState& state = State();
    std::string text = LogLine(message);
    // With the minimum set to Warning (rank 1), a Log message (0) is dropped and an Error (2) is
    // printed; listeners still get both.
    if (state.consoleEnabled.load() && Severity(type) >= state.consoleMinimum.load()) {
        std::string line;
        // The longest prefix, "[Exception] ", takes 12 characters and the newline one more, so 16
        // avoids a second allocation.
        line.reserve(text.size() + 16);
        line += '[';
        line += LogTypeName(type);
        line += "] ";
        line += text;
        line += '\n';
        std::lock_guard<std::mutex> lock(state.consoleMutex);
        std::FILE* out = state.stream.load();
        if (out == nullptr) out = stderr;
        // The finished line goes out in one call under the lock, so lines from different threads
        // do not mix.
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
    }
    static const std::string noStackTrace;
    state.messageReceived.Raise(text, noStackTrace, type);
}

Event<const std::string&, const std::string&, LogType>& Debug::MessageReceived() { return State().messageReceived; }

void Debug::SetConsoleEnabled(bool enabled) { State().consoleEnabled.store(enabled); }
bool Debug::ConsoleEnabled() { return State().consoleEnabled.load(); }
void Debug::SetConsoleMinimum(LogType type) { State().consoleMinimum.store(Severity(type)); }

// Taking the lock waits for a write in progress, so once this returns no further line goes to the
// previous stream.
void Debug::SetConsoleStream(std::FILE* stream) {
    std::lock_guard<std::mutex> lock(State().consoleMutex);
    State().stream.store(stream);
}

}  // namespace Engine
