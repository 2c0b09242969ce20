#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class MatchStarted;

class IMatchStartedListener {
public:
    virtual ~IMatchStartedListener() = default;
    virtual void OnEvent(const MatchStarted& evnt) = 0;
};

// Host to clients: start the round, with the calendar events active in this match.
class MatchStarted final : public NetworkEvent, public EventForms<MatchStarted, true, false, std::string_view> {
public:
    static constexpr int TypeIdValue = 16;
    enum PropertyIndex : int { ActiveEventsProperty };

    MatchStarted();
    static const TypeDescriptor& StaticDescriptor();

    // The active calendar event numbers, separated by blanks; UTF-8, at most 4096 bytes.
    const std::string& ActiveEvents() const { return TextValue(ActiveEventsProperty); }
    void SetActiveEvents(std::string_view value) { SetTextValue(ActiveEventsProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(std::string_view activeEvents);
};

}  // namespace Marvane
