/*
 * Checks the short text for a time span, which shows the largest nonzero unit and the one directly
 * below it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/extensions/TimeSpanExtensions.h"

using Extensions::TimeSpanExtensions;
using namespace std::chrono;

TEST(TimeSpanExtensions, PrettyFormatTable) {
    struct Case {
        duration<double> span;
        const char* expected;
    };
    // A zero second unit is left out and not replaced by a smaller one: 1 day and 20 minutes gives
    // just the day. Exactly zero has no trailing space, and negative spans give an empty text.
    const Case cases[] = {
        {seconds{0}, "0S"},
        {days{1} + hours{5} + minutes{3}, "1D 5H "},
        {hours{2} + minutes{10} + seconds{7}, "2H 10M "},
        {minutes{4} + seconds{9}, "4M 9S "},
        {seconds{30}, "30S "},
        {days{2}, "2D "},
        {hours{1}, "1H "},
        {duration<double>{59.9}, "59S "},
        {days{3} + seconds{59}, "3D "},
        {days{1} + minutes{20}, "1D "},
        {seconds{-30}, ""},
        {days{-1} - hours{2}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeSpanExtensions::ToPrettyFormat(c.span), c.expected) << c.span.count() << " s";
    }
}

TEST(TimeSpanExtensions, IntegralDurationsConvertExactly) {
    // 61999 ms is cut to 61 whole seconds, so it does not round up to 1M 2S.
    EXPECT_EQ(TimeSpanExtensions::ToPrettyFormat(milliseconds{61'999}), "1M 1S ");
    EXPECT_EQ(TimeSpanExtensions::ToPrettyFormat(hours{49}), "2D 1H ");
    EXPECT_EQ(TimeSpanExtensions::ToPrettyFormat(TimeSpanExtensions::Ticks{1}), "") << "nonzero but under a second";
}
