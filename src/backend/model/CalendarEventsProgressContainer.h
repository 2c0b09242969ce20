#pragma once

#include <cstdint>
#include <optional>

#include "app/Enumerators.h"
#include "backend/dto/CalendarEventRewardsList.h"
#include "backend/model/LevelInfo.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// The player's progress in the seasonal event passes from the read-only record "calendarEvents":
// one record per event type, taken under the read-only version rule; points added locally last
// until a newer version arrives. Records expired for their calendar event are dropped on a take.
class CalendarEventsProgressContainer {
public:
    static constexpr const char KEY[] = "calendarEvents";
    using CalendarEventType = Marvane::Enumerators::CalendarEventType;

    // None until the first update.
    std::optional<Marvane::DTO::CalendarEventRewardsList> ProgressData;

    void Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion);
    void Add(std::int32_t amount, CalendarEventType type);
    void Substract(std::int32_t amount, CalendarEventType type);
    // The type's points (its record is added when missing).
    std::int32_t GetTotalPoints(CalendarEventType type);
    // Level, points into it and points to the next when the calendar holds a season event of
    // that type; zeros otherwise.
    LevelInfo GetLevelInfo(CalendarEventType type);
    int GetLevel(const Marvane::DTO::SeasonEvent& seasonEvent);
    int GetLevelBasePoints(const Marvane::DTO::SeasonEvent& seasonEvent, int level) const;
    int GetLevelPoints(const Marvane::DTO::SeasonEvent& seasonEvent, int level);
    int GetNextLevelXpDifference(const Marvane::DTO::SeasonEvent& seasonEvent, int level) const;
    // A season event that has begun and has a reached level whose free reward "{type}_{level}"
    // is not claimed yet.
    bool HasUnclaimedReward(const Marvane::DTO::CalendarEvent& evnt);
    // Forgets the remembered version (sign-in).
    void Reset() { _lastVersion.reset(); }
    std::optional<std::uint32_t> LastVersion() const { return _lastVersion; }

private:
    Marvane::DTO::SeasonEventRewards& Record(CalendarEventType type);

    std::optional<std::uint32_t> _lastVersion;
};

}  // namespace Model
