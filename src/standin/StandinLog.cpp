/*
 * Writes timestamped lines to stderr and adds the peer and elapsed time to the line that reports a
 * request's answer. A StandinRequestScope stores that context for its thread, and StandinLog picks
 * it up without the caller passing it.
 */
#include "standin/StandinLog.h"

#include <time.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/LogText.h"

namespace Standin {

namespace {

struct RequestContext {
    std::string peer;
    std::chrono::steady_clock::time_point start;
};

// One per thread, so requests answered in parallel do not see each other's peer; empty outside a
// scope.
thread_local std::optional<RequestContext> t_request;

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

const char* LevelName(StandinLogLevel level) {
    switch (level) {
        case StandinLogLevel::Warning: return "WARN";
        case StandinLogLevel::Error: return "ERROR";
        case StandinLogLevel::Info: break;
    }
    return "INFO";
}

// "POST /path -> 200" and its like: the line of the request being answered.
bool IsRequestLine(std::string_view line) {
    return (line.starts_with("POST /") || line.starts_with("GET /")) && line.find(" -> ") != std::string_view::npos;
}

}  // namespace

void StandinLog(std::string_view line, StandinLogLevel level) {
    static std::mutex lock;
    std::string text = UtcNow() + " " + LevelName(level) + " [standin] " + Engine::LogText(line);
    // Other lines logged during a request stay without peer and timing.
    if (t_request && IsRequestLine(line)) {
        // The steady clock keeps the duration right when the system time is changed.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_request->start).count();
        char took[48];
        std::snprintf(took, sizeof took, " in %.1f ms", ms);
        text += " from " + t_request->peer + took;
    }
    text += "\n";
    // Taken only once the text is complete, so the lock covers just the write and lines from
    // different threads do not mix.
    std::lock_guard guard(lock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

StandinRequestScope::StandinRequestScope(std::string peerIp, int peerPort) {
    t_request = RequestContext{Engine::LogText(peerIp) + ":" + std::to_string(peerPort), std::chrono::steady_clock::now()};
}

StandinRequestScope::~StandinRequestScope() { t_request.reset(); }

}  // namespace Standin
