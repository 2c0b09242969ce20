#pragma once

#include <memory>
#include <string>

#include "app/Enumerators.h"

namespace Model {
class User;
}
namespace Marvane::DTO {
class CalendarEvent;
}

namespace Marvane {

// One queued announcement.
struct EventPopupItem {
    Enumerators::CalendarEventType eventType = Enumerators::CalendarEventType::None;
    std::shared_ptr<DTO::CalendarEvent> calendarEvent;
};

// The day an event was last announced to a player, among the preferences under
// "{backendPlayerId}_{event type number}_event". The day is written as an ISO 8601 date of the
// UTC calendar ("2026-01-31"), never in a device culture's form, so it reads back the same on
// every device.
class CalendarEventsSaver {
public:
    // Stores today's UTC date for the item's event and saves the preferences. Nothing without a user.
    void Save(const ::Model::User* user, const EventPopupItem& item) const;
    // The stored day is today's UTC date. A missing or unreadable day (a culture-formatted one
    // too) counts as not shown today; so does a missing user.
    bool IsShownToday(const ::Model::User* user, const DTO::CalendarEvent& event) const;

    static std::string Key(const ::Model::User& user, Enumerators::CalendarEventType type);
    // Today's UTC date as "yyyy-MM-dd".
    static std::string Today();
};

}  // namespace Marvane
