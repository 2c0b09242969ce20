#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Enumerators.h"
#include "backend/dto/SeasonEventRewards.h"

namespace Marvane::DTO {

// "calendarEvents": the player's record per season event type. Stored keys are the type names;
// a number is read too, and a key that is neither is skipped with a warning.
struct CalendarEventRewardsList {
    std::map<Enumerators::CalendarEventType, SeasonEventRewards> Collection;

    // The type's record; a missing one is added empty, expiring at `claimEndDate` (the epoch when none).
    SeasonEventRewards& Get(Enumerators::CalendarEventType type, std::optional<Engine::WallTime> claimEndDate = {});

    // Reads the stored text's object; an absent or null "Collection" reads as empty. False with
    // `error` when a record does not fit.
    static bool Read(const nlohmann::json& json, CalendarEventRewardsList& out, std::string& error);
};

}  // namespace Marvane::DTO
