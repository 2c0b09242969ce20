/*
 * Splits a span into days, hours, minutes and seconds and joins the parts that are above zero,
 * leaving out the finer ones once larger ones are present.
 */
#include "app/extensions/TimeSpanExtensions.h"

namespace Extensions {

std::string TimeSpanExtensions::ToPrettyFormat(Ticks span) {
    if (span == Ticks::zero()) return "0S";

    using namespace std::chrono;
    std::int64_t days = duration_cast<duration<std::int64_t, std::ratio<86400>>>(span).count();
    // The remainder removes whole days: 25 hours give 1 day and 1 hour.
    std::int64_t hours = duration_cast<std::chrono::hours>(span).count() % 24;
    std::int64_t minutes = duration_cast<std::chrono::minutes>(span).count() % 60;
    std::int64_t seconds = duration_cast<std::chrono::seconds>(span).count() % 60;

    std::string text;
    if (days > 0) text += std::to_string(days) + "D ";
    if (hours > 0) text += std::to_string(hours) + "H ";
    // Days suppress minutes even when the hours are 0, so 1 day and 10 minutes gives "1D ".
    if (minutes > 0 && !(days > 0)) text += std::to_string(minutes) + "M ";
    if (seconds > 0 && !(days > 0) && !(hours > 0)) text += std::to_string(seconds) + "S ";
    return text;
}

}  // namespace Extensions
