/*
 * Maps a calendar event type to an analytics source with one stateless switch. Four types have a
 * source, and the default branch sends every other value, including any added to the enumeration
 * later, to None.
 */
#include "app/extensions/AnalyticSourceExtensions.h"

namespace Extensions {

using Marvane::Enumerators::AnalyticsSource;
using Marvane::Enumerators::CalendarEventType;

AnalyticsSource AnalyticSourceExtensions::GetSource(CalendarEventType type) {
    switch (type) {
        case CalendarEventType::BattlePass: return AnalyticsSource::StarPass;
        case CalendarEventType::Christmas: return AnalyticsSource::ChristmasEvent;
        case CalendarEventType::Thanksgiving: return AnalyticsSource::ThanksgivingEvent;
        case CalendarEventType::Easter: return AnalyticsSource::EasterEvent;
        default: return AnalyticsSource::None;
    }
}

}  // namespace Extensions
