#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>

namespace Extensions {

class TimeSpanExtensions {
public:
    // Time spans count in 100-ns ticks; components are truncated toward zero.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    // Countdown text: "1D 5H ", "2H 10M ", "4M 9S ", "30S " (trailing blank kept); "0S" for a zero
    // span; the empty text for a negative one. Minutes are shown only without days, seconds only
    // without days and hours.
    static std::string ToPrettyFormat(Ticks span);

    template <typename Rep, typename Period>
    static std::string ToPrettyFormat(std::chrono::duration<Rep, Period> span) {
        return ToPrettyFormat(std::chrono::duration_cast<Ticks>(span));
    }
};

}  // namespace Extensions
