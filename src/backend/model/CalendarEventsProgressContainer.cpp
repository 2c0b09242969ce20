/*
 * Keeps the points and claimed rewards of the seasonal event passes in memory and turns points
 * into levels. Update replaces the whole list when a newer version arrives, while Add and
 * Substract change only the copy in memory. Every read of points goes through Record, which
 * creates what is missing, so even a query can add an entry. Level questions combine those points
 * with the thresholds of a season event, either passed in by the caller or looked up in the
 * calendar service, and leave the arithmetic to EventPassLevels.
 */
#include "backend/model/CalendarEventsProgressContainer.h"

#include <string>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"
#include "progression/CalendarEventsManager.h"

namespace Model {

namespace {
Marvane::CalendarEventsManager* Calendar() { return Marvane::OptionalService<Marvane::CalendarEventsManager>(); }
}  // namespace

void CalendarEventsProgressContainer::Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion) {
    // An equal version is skipped as well: with 7 remembered, 7 is ignored and 8 is taken. Taking
    // 7 again would overwrite points added locally since the first take.
    if (_lastVersion && *_lastVersion >= dataVersion) {
        Engine::Debug::Log("CALENDAR_EVENTS->Didn't update data. Curr: " + std::to_string(dataVersion) +
                           ", last: " + std::to_string(*_lastVersion) + " ");
        return;
    }
    // Remembered before parsing, so a record that fails to parse is not tried again under the same
    // version; the progress held before stays in place.
    _lastVersion = dataVersion;
    GameBackend::Json record;
    bool present = false;
    Marvane::DTO::CalendarEventRewardsList parsed;
    std::string error;
    if (ParseStoredRecord(userData, KEY, record, present) &&
        Marvane::DTO::CalendarEventRewardsList::Read(record, parsed, error)) {
        ProgressData = std::move(parsed);
        Engine::Debug::Log("CALENDAR_EVENTS->Updated! Version = " + std::to_string(dataVersion));
        if (auto* calendar = Calendar()) {
            // An entry goes only when the calendar holds a season event of its type and reports
            // the entry expired for it. Without a calendar or a matching event nothing can be
            // judged, so the entry stays.
            std::erase_if(ProgressData->Collection, [calendar](const auto& entry) {
                auto* event = calendar->GetAs<Marvane::DTO::SeasonEvent>(entry.first);
                return event != nullptr && entry.second.IsExpired(*event);
            });
        }
    } else if (!present) {
        Engine::Debug::Log("UserData doesn't contain 'calendarEvents' key ");
    } else if (!error.empty()) {
        Engine::Debug::LogWarning("Stored record 'calendarEvents' does not fit: " + error);
    }
    if (!ProgressData) ProgressData.emplace();
}

// Creates the list when no update has come yet, so points can be added or read before the first
// take.
Marvane::DTO::SeasonEventRewards& CalendarEventsProgressContainer::Record(CalendarEventType type) {
    if (!ProgressData) ProgressData.emplace();
    return ProgressData->Get(type);
}

void CalendarEventsProgressContainer::Add(std::int32_t amount, CalendarEventType type) {
    auto& record = Record(type);
    record.Count += amount;
    Engine::Debug::Log("CALENDAR_EVENTS->Added locally " + std::to_string(amount) + ". Type " +
                       std::string(Marvane::Enumerators::EnumName(type)) + ", points " + std::to_string(record.Count));
}

void CalendarEventsProgressContainer::Substract(std::int32_t amount, CalendarEventType type) {
    Record(type).Count -= amount;
}

std::int32_t CalendarEventsProgressContainer::GetTotalPoints(CalendarEventType type) { return Record(type).Count; }

LevelInfo CalendarEventsProgressContainer::GetLevelInfo(CalendarEventType type) {
    auto* calendar = Calendar();
    auto* event = calendar != nullptr ? calendar->GetAs<Marvane::DTO::SeasonEvent>(type) : nullptr;
    if (event == nullptr) return {};
    // With thresholds 100, 250, 500 and 300 points the result is level 2, 50 points into it and
    // 250 between its threshold and the next.
    return EventPassLevels::Info(GetTotalPoints(type), event->eventPassLevelPoints);
}

int CalendarEventsProgressContainer::GetLevel(const Marvane::DTO::SeasonEvent& seasonEvent) {
    return EventPassLevels::GetLevel(GetTotalPoints(seasonEvent.Type()), seasonEvent.eventPassLevelPoints);
}

int CalendarEventsProgressContainer::GetLevelBasePoints(const Marvane::DTO::SeasonEvent& seasonEvent, int level) const {
    return EventPassLevels::GetLevelBasePoints(level, seasonEvent.eventPassLevelPoints);
}

int CalendarEventsProgressContainer::GetLevelPoints(const Marvane::DTO::SeasonEvent& seasonEvent, int level) {
    return EventPassLevels::GetLevelPoints(GetTotalPoints(seasonEvent.Type()), level, seasonEvent.eventPassLevelPoints);
}

int CalendarEventsProgressContainer::GetNextLevelXpDifference(const Marvane::DTO::SeasonEvent& seasonEvent,
                                                              int level) const {
    return EventPassLevels::GetNextLevelXpDifference(level, seasonEvent.eventPassLevelPoints);
}

bool CalendarEventsProgressContainer::HasUnclaimedReward(const Marvane::DTO::CalendarEvent& evnt) {
    const auto* season = dynamic_cast<const Marvane::DTO::SeasonEvent*>(&evnt);
    if (season == nullptr || evnt.IsStartingSoon()) return false;
    // The level rests on the calendar's event of this type; when the calendar has none it is 0,
    // the loop below does not run and the answer is false.
    int level = GetLevelInfo(evnt.Type()).Level;
    const auto& record = Record(evnt.Type());
    std::string name(Marvane::Enumerators::EnumName(evnt.Type()));
    int levels = static_cast<int>(season->eventPassLevelPoints.size());
    for (int l = 1; l <= levels && l <= level; ++l) {
        if (!record.ClaimedItems.contains(name + "_" + std::to_string(l))) return true;
    }
    return false;
}

}  // namespace Model
