#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "netschema/WireEnums.h"

namespace Marvane {

// The victory points of one kill, per kill event, in the order the events were counted.
class VictoryPointsForKillItem {
public:
    using Entry = std::pair<KillEventTypeId, int>;

    VictoryPointsForKillItem() = default;
    explicit VictoryPointsForKillItem(std::vector<Entry> events) : _events(std::move(events)) {}

    // Event -> points; each event at most once.
    const std::vector<Entry>& Events() const { return _events; }
    // The points of one event; none when the kill has no such event.
    std::optional<int> Get(KillEventTypeId type) const {
        for (const auto& [event, points] : _events) {
            if (event == type) return points;
        }
        return std::nullopt;
    }
    // The sum of every event's points.
    int Total() const {
        int total = 0;
        for (const auto& entry : _events) total += entry.second;
        return total;
    }

private:
    std::vector<Entry> _events;
};

}  // namespace Marvane
