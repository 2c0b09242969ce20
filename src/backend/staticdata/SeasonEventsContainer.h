/*
 * Keeps the pictures and text colours of calendar event seasons as JSON-readable records, and
 * finds the one for an event type and season number. The static data loader fills the container
 * from "seasonevents.json"; Get then searches it on each call, with no index to keep in step.
 */
#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// Puts the colour in an object of its own, so a text entry nests one level deeper: {"primaryText":
// {"color": {"r": 1, "g": 0.5, "b": 0}}}.
struct SeasonEventsTextColor {
    Engine::Color color = Engine::Color::White();

    static constexpr auto JsonMembers() { return std::make_tuple(JsonRecords::Field("color", &SeasonEventsTextColor::color)); }
};

// The look of one season of a season event: its illustration and text colours.
struct SeasonEventsContainerData {
    Marvane::Enumerators::CalendarEventType type = Marvane::Enumerators::CalendarEventType::None;
    Engine::UI::SpriteRef popupIllustration;
    int seasonNumber = 0;
    SeasonEventsTextColor primaryText;
    SeasonEventsTextColor secondaryText;
    SeasonEventsTextColor timerText;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = SeasonEventsContainerData;
        return std::make_tuple(Field("type", &T::type), Field("popupIllustration", &T::popupIllustration),
                               Field("seasonNumber", &T::seasonNumber), Field("primaryText", &T::primaryText),
                               Field("secondaryText", &T::secondaryText), Field("timerText", &T::timerText));
    }
};

struct SeasonEventsContainer {
    std::vector<SeasonEventsContainerData> seasonEvents;

    // The entry of that event and season; none without one.
    const SeasonEventsContainerData* Get(Marvane::Enumerators::CalendarEventType type, int season) const {
        // Both keys must match, and the first match wins if a pair occurs twice. The result points
        // into the vector, so it must not be kept across a change or reload of seasonEvents.
        for (const auto& entry : seasonEvents)
            if (entry.type == type && entry.seasonNumber == season) return &entry;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("seasonEvents", &SeasonEventsContainer::seasonEvents));
    }
};

}  // namespace Model::StaticDatas
