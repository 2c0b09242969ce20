/*
 * Checks the mapping from calendar events to analytics sources with a table of pairs and a single
 * loop.
 */
#include <gtest/gtest.h>

#include <utility>

#include "app/extensions/AnalyticSourceExtensions.h"

using namespace Marvane::Enumerators;

TEST(AnalyticSourceExtensions, SourceOfEachCalendarEvent) {
    using Extensions::AnalyticSourceExtensions;
    // Events without a source of their own must give None rather than a neighbour's source.
    // BattlePass is the pair whose names differ, as it maps to StarPass.
    const std::pair<CalendarEventType, AnalyticsSource> cases[] = {
        {CalendarEventType::BattlePass, AnalyticsSource::StarPass},
        {CalendarEventType::Christmas, AnalyticsSource::ChristmasEvent},
        {CalendarEventType::Thanksgiving, AnalyticsSource::ThanksgivingEvent},
        {CalendarEventType::Easter, AnalyticsSource::EasterEvent},
        {CalendarEventType::None, AnalyticsSource::None},
        {CalendarEventType::TripleCoins, AnalyticsSource::None},
        {CalendarEventType::CrazyDeals, AnalyticsSource::None},
        {CalendarEventType::FridayBrawl, AnalyticsSource::None},
    };
    for (auto [event, source] : cases) {
        // The event name is added to the message because the loop shares one check for all rows.
        EXPECT_EQ(AnalyticSourceExtensions::GetSource(event), source) << EnumName(event);
    }
}
