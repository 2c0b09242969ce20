#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "platform/gamebackend/GameBackendEventRecords.h"

namespace Marvane {

class AnalyticsManager;

// The events raised while they could not be sent (offline, signed out, the backend out of
// reach): player events and telemetry, each list in order of arrival, in memory only. Each list
// keeps at most kMaxPerList requests; a newer one drops the oldest, with one warning until the
// list has been emptied again.
class PostponedEventsPool {
public:
    static constexpr std::size_t kMaxPerList = 500;

    explicit PostponedEventsPool(AnalyticsManager& owner) : _owner(&owner) {}

    void AddPlayerEvent(GameBackend::WriteClientPlayerEventRequest request);
    void AddTelemetry(GameBackend::WriteEventsRequest request);
    // Sends every pooled player event, then every pooled telemetry request, oldest first. A send
    // the backend could not take (out of reach, or the player's token refused) is pooled again;
    // any other failure is logged and dropped.
    void SendPostponedEvents();

    const std::deque<GameBackend::WriteClientPlayerEventRequest>& PlayerEvents() const { return _playerEvents; }
    const std::deque<GameBackend::WriteEventsRequest>& Telemetry() const { return _telemetry; }
    bool Empty() const { return _playerEvents.empty() && _telemetry.empty(); }

private:
    template <typename T>
    void Add(std::deque<T>& list, T request, bool& warned, const char* what);

    AnalyticsManager* _owner;
    std::deque<GameBackend::WriteClientPlayerEventRequest> _playerEvents;
    std::deque<GameBackend::WriteEventsRequest> _telemetry;
    bool _playerOverflowWarned = false;
    bool _telemetryOverflowWarned = false;
};

}  // namespace Marvane
