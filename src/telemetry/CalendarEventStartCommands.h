#pragma once

#include <string>

namespace Marvane {

namespace DTO {
class CalendarEvent;
}

// Whether this player was already told about the current start of a calendar event: the device
// keeps, per player and event type ("{player}_{type name}_LastEvent"), the start last reported, in
// the invariant round-trip form, so the comparison is exact. A text of any other form (an older
// culture-formatted one) counts as no report.
class CheckStartedEventCommand {
public:
    CheckStartedEventCommand(const DTO::CalendarEvent& calendarEvent, std::string backendPlayerId)
        : _event(calendarEvent), _playerId(std::move(backendPlayerId)) {}
    void Execute();
    // True until Execute found the same start stored.
    bool IsNewEvent() const { return _isNewEvent; }
    static std::string Key(const DTO::CalendarEvent& calendarEvent, const std::string& backendPlayerId);

private:
    const DTO::CalendarEvent& _event;
    std::string _playerId;
    bool _isNewEvent = true;
};

// Stores the event's start as the one last reported for the player.
class SaveStartedEventCommand {
public:
    SaveStartedEventCommand(const DTO::CalendarEvent& calendarEvent, std::string backendPlayerId)
        : _event(calendarEvent), _playerId(std::move(backendPlayerId)) {}
    void Execute();

private:
    const DTO::CalendarEvent& _event;
    std::string _playerId;
};

}  // namespace Marvane
