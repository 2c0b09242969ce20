#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace MarvaneTest {

inline std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// "yyyy-MM-dd HH:mm", UTC, as the calendar of events writes its dates.
inline std::string CalendarDate(std::int64_t unix) {
    std::time_t time = static_cast<std::time_t>(unix);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

}  // namespace MarvaneTest
