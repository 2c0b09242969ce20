#pragma once

#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// The editor's look of one calendar event: the banner the lobby tickets show for it and its
// pictures for the reward views.
struct CalendarEventSettings {
    Marvane::Enumerators::CalendarEventType type = Marvane::Enumerators::CalendarEventType::None;
    // The view template of the event's ticket banner; "" for none.
    std::string bannerTemplate;
    Engine::UI::SpriteRef icon;
    Engine::UI::SpriteRef rewardIcon;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CalendarEventSettings;
        return std::make_tuple(Field("type", &T::type), Field("bannerTemplate", &T::bannerTemplate),
                               Field("icon", &T::icon), Field("rewardIcon", &T::rewardIcon));
    }
};

struct CalendarEventsContainer {
    std::vector<CalendarEventSettings> events;

    // The settings of that event type; none without them.
    const CalendarEventSettings* Get(Marvane::Enumerators::CalendarEventType type) const {
        for (const auto& entry : events)
            if (entry.type == type) return &entry;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("events", &CalendarEventsContainer::events));
    }
};

}  // namespace Model::StaticDatas
