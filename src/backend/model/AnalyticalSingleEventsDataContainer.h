#pragma once

#include <optional>
#include <string>

#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// One-shot analytics markers by event name, stored whole as "analytical_single_events"
// ({"SingleEventsData": {name: value}}).
class AnalyticalSingleEventsDataContainer {
public:
    static constexpr const char KEY[] = "analytical_single_events";

    // Reads the stored record; without one (or with one that does not parse) the markers are empty.
    void Update(const GameBackend::UserDataMap& userData);
    bool AnalyticalEventExsits(const std::string& eventName) const { return _events.contains(eventName); }
    std::optional<GameBackend::Json> GetEventData(const std::string& eventName) const;
    // Sets the entry, then stores the whole record.
    void SendAnalyticalEvent(const std::string& key, GameBackend::Json value);
    void UpdateEventsOnBackend();

private:
    GameBackend::Json _events = GameBackend::Json::object();
};

}  // namespace Model
