#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace Marvane {

// One reported event: its member name in the game's event list and its name on the backend.
struct AnalyticsEventItem {
    std::string eventType;
    std::string id;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("eventType", &AnalyticsEventItem::eventType), Field("id", &AnalyticsEventItem::id));
    }
};

// The names the backend receives the game's events under: the static data's "analytics.json".
struct AnalyticsSettings {
    std::vector<AnalyticsEventItem> eventItems;

    // The first row for that event; none when it has no row.
    const AnalyticsEventItem* GetAnalyticsEventItem(std::string_view eventType) const {
        for (const auto& item : eventItems) {
            if (item.eventType == eventType) return &item;
        }
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("eventItems", &AnalyticsSettings::eventItems));
    }

    // Read once from the static data folder; empty (every event unnamed) when it cannot be read.
    static const AnalyticsSettings& Current();
};

}  // namespace Marvane
