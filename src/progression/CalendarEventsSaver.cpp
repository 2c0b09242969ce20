/*
 * Keeps one preference string per player and event type holding the UTC day of the last
 * announcement. Save writes today's text and IsShownToday compares the stored text with today's,
 * so both go through Key and Today and must keep agreeing on the format.
 */
#include "progression/CalendarEventsSaver.h"

#include <chrono>
#include <cstdio>

#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"

namespace Marvane {

// Player "p7" and type number 3 give "p7_3_event". Renumbering the enum would detach the days
// already stored.
std::string CalendarEventsSaver::Key(const ::Model::User& user, Enumerators::CalendarEventType type) {
    return user.backendPlayerId + "_" + std::to_string(static_cast<int>(type)) + "_event";
}

std::string CalendarEventsSaver::Today() {
    // Flooring drops the time of day, so the text changes at UTC midnight.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(Engine::Time::UtcNow())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

void CalendarEventsSaver::Save(const ::Model::User* user, const EventPopupItem& item) const {
    if (user == nullptr) return;
    Engine::PlayerPrefs::SetString(Key(*user, item.eventType), Today());
    Engine::PlayerPrefs::Save();
}

bool CalendarEventsSaver::IsShownToday(const ::Model::User* user, const DTO::CalendarEvent& event) const {
    if (user == nullptr) return false;
    // Only the exact form written above counts; whatever else is stored is no day.
    return Engine::PlayerPrefs::GetString(Key(*user, event.Type())) == Today();
}

}  // namespace Marvane
