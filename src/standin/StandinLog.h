#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Standin {

enum class StandinLogLevel { Info, Warning, Error };

// Writes one line to standard error, "<UTC time, ISO 8601, ms> <LEVEL> [standin] <line>", whole
// even when worker threads log at once. Lines carry outside text (ids, names, regions, request
// members), so control characters are escaped: nothing a caller sends can end the line or forge
// another. A line logged while a request is answered on this thread that names the request
// ("POST /api/EndMatch -> 200") also gets its peer and how long it has taken so far.
void StandinLog(std::string_view line, StandinLogLevel level = StandinLogLevel::Info);

// The request this thread answers, for its log line; set for the length of one answer.
class StandinRequestScope {
public:
    StandinRequestScope(std::string peerIp, int peerPort);
    ~StandinRequestScope();
    StandinRequestScope(const StandinRequestScope&) = delete;
    StandinRequestScope& operator=(const StandinRequestScope&) = delete;
};

}  // namespace Standin
