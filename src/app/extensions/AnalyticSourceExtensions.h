#pragma once

#include "app/Enumerators.h"

namespace Extensions {

class AnalyticSourceExtensions {
public:
    // The analytics source of currency credited by a calendar event's reward; None for events
    // without a source of their own.
    static Marvane::Enumerators::AnalyticsSource GetSource(Marvane::Enumerators::CalendarEventType type);
};

}  // namespace Extensions
