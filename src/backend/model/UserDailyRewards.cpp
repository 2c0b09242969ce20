/*
 * Keeps the local copy of the daily trophy record in step with versioned payloads and tells
 * listeners when it changes. Update drops payloads that are not newer, and sends what it accepts
 * through Replace, which stays silent on equal content. Add changes the count directly, without
 * touching the version.
 */
#include "backend/model/UserDailyRewards.h"

#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"

namespace Model {

void UserDailyRewards::Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion) {
    // Both sides are widened to 64 bits so that the reset value -1 stays below version 0 instead
    // of turning into a huge unsigned number.
    if (static_cast<std::int64_t>(dataVersion) <= static_cast<std::int64_t>(_lastVersion)) {
        Engine::Debug::Log("DailyRewards didn't update data. Curr: " + std::to_string(dataVersion) + ", last: " +
                           std::to_string(_lastVersion) + " ");
        return;
    }
    // Remembered before parsing, so a payload that does not read is not tried again under the same
    // version.
    _lastVersion = static_cast<std::int32_t>(dataVersion);
    GameBackend::Json record;
    bool present = false;
    if (!ParseStoredRecord(userData, KEY, record, present)) {
        if (!present) Engine::Debug::Log("UserData doesn't contain trophiesRewards key ");
        Replace(TrophiesRewards{});
        if (!present) return;
    } else {
        TrophiesRewards parsed;
        std::string error;
        if (!JsonRecords::Read(record, parsed, error)) {
            Engine::Debug::LogWarning("Stored record 'trophiesRewards' does not fit: " + error);
            parsed = TrophiesRewards{};
        } else if (Engine::Time::UtcNow() >= parsed.Expires) {
            parsed = TrophiesRewards{};
        }
        Replace(parsed);
    }
    Engine::Debug::Log("DailyRewards update: TrophiesRewards = " + std::to_string(UserDailyRewardsData.Count) +
                       ", version = " + std::to_string(_lastVersion));
}

void UserDailyRewards::Replace(const TrophiesRewards& record) {
    // Equality is judged on the JSON form, so only members listed in JsonMembers can trigger the
    // event.
    if (JsonRecords::Write(record) == JsonRecords::Write(UserDailyRewardsData)) return;
    UserDailyRewardsData = record;
    OnDailyRewardsUpdated.Raise(UserDailyRewardsData);
}

void UserDailyRewards::Add(std::int32_t score) {
    UserDailyRewardsData.Count += score;
    OnDailyRewardsUpdated.Raise(UserDailyRewardsData);
}

}  // namespace Model
