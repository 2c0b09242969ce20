#pragma once

#include <optional>

#include "app/Enumerators.h"
#include "match/KartKillProcessor.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace UI::BattleNotification {

// One request for toasts, as its sender fills it: a kill with its kinds, a loot box's points or
// a collected seasonal item.
struct BattleNotificationState {
    // The kart the event belongs to: the killer for kills, the own kart for loot boxes and event
    // items, none for the last-victim request.
    TarnwellKartPhysics::Kart* EventSource = nullptr;
    std::optional<Marvane::KartKillEventsParam> KartKillEventsParam;
    std::optional<int> BoxPoints;
    std::optional<Marvane::Enumerators::CalendarEventType> EventItemInteraction;
};

}  // namespace UI::BattleNotification
