/*
 * Remembers in PlayerPrefs which start of a calendar event was last reported for a player. Both
 * commands build the same key, and the check must run before the save, which overwrites the value
 * it compares with. Each keeps a reference to the event, which must outlive the command.
 */
#include "telemetry/CalendarEventStartCommands.h"

#include "backend/dto/CalendarEvent.h"
#include "platform/engine/PlayerPrefs.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

std::string CheckStartedEventCommand::Key(const DTO::CalendarEvent& calendarEvent, const std::string& backendPlayerId) {
    return backendPlayerId + "_" + std::string(Enumerators::EnumName(calendarEvent.Type())) + "_LastEvent";
}

void CheckStartedEventCommand::Execute() {
    std::string stored = Engine::PlayerPrefs::GetString(Key(_event, _playerId));
    Engine::WallTime start{};
    // The order matters: start is compared only after the stored text has parsed. A stored start
    // that is earlier or later than the event's counts as new; only an equal one does not.
    _isNewEvent = stored.empty() || !AnalyticsManager::ParseRoundTripTime(stored, start) || start != _event.GetStartDate();
}

void SaveStartedEventCommand::Execute() {
    Engine::PlayerPrefs::SetString(CheckStartedEventCommand::Key(_event, _playerId),
                                   AnalyticsManager::RoundTripTime(_event.GetStartDate()));
}

}  // namespace Marvane
