#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gamebackend/GameBackendEventRecords.h"

namespace Marvane {

class AnalyticsManager;

// The events raised while they could not be sent (offline, signed out, the backend out of
// reach): player events and telemetry, each list in order of arrival, in memory only. Each
// request carries the number it was raised with, so one that comes back after a failed send
// takes its place among the others again. Each list keeps at most kMaxPerList requests; a newer
// one drops the oldest, with one warning until the list has been emptied again.
class PostponedEventsPool {
public:
    static constexpr std::size_t kMaxPerList = 500;

    template <typename T>
    struct Entry {
        std::uint64_t number = 0;
        T request;
    };
    using PlayerEventEntry = Entry<GameBackend::WriteClientPlayerEventRequest>;
    using TelemetryEntry = Entry<GameBackend::WriteEventsRequest>;

    explicit PostponedEventsPool(AnalyticsManager& owner) : _owner(&owner) {}

    void AddPlayerEvent(PlayerEventEntry entry);
    void AddTelemetry(TelemetryEntry entry);
    // Sends every pooled player event, then every pooled telemetry request, oldest first, one
    // after the other. A send the backend could not take (out of reach, or the player's token
    // refused) is pooled again; any other failure is logged and dropped. A flush still running
    // is not started twice.
    void SendPostponedEvents();
    // Drops the pooled events of the lists named.
    void Forget(bool telemetry, bool playerEvents);
    bool Sending() const { return _sending; }

    const std::deque<PlayerEventEntry>& PlayerEvents() const { return _playerEvents; }
    const std::deque<TelemetryEntry>& Telemetry() const { return _telemetry; }
    bool Empty() const { return _playerEvents.empty() && _telemetry.empty(); }

private:
    template <typename T>
    void Add(std::deque<T>& list, T entry, bool& warned, const char* what);

    AnalyticsManager* _owner;
    std::deque<PlayerEventEntry> _playerEvents;
    std::deque<TelemetryEntry> _telemetry;
    bool _sending = false;
    std::shared_ptr<std::function<void()>> _flushStep;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    bool _playerOverflowWarned = false;
    bool _telemetryOverflowWarned = false;
};

}  // namespace Marvane
