/*
 * Holds the player's battle-pass record, replaces it once its season is over and answers level and
 * star-pass questions from it. Update takes versioned user data, and UpdateExpirationStatus judges
 * the record against the calendar's BattlePass event. A fresh record made before the calendar was
 * read gets its dates later through a one-time subscription. Add and Substract change the local
 * record and raise OnChanged without saving anything themselves.
 */
#include "backend/model/BattlePassProgressContainer.h"

#include <string>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"
#include "progression/CalendarEventsManager.h"

namespace Model {

using Marvane::DTO::BattlePassEvent;
using Marvane::DTO::BattlePassRewards;
using Marvane::DTO::SeasonEvent;

void BattlePassProgressContainer::Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion) {
    // Looked up on first use and tried again on later updates while it is still null; this happens
    // even when the data is then ignored as old.
    if (_calendar == nullptr) _calendar = Marvane::OptionalService<Marvane::CalendarEventsManager>();
    // Only a strictly newer version is taken: after version 7, both 7 and 5 are ignored and 8 is
    // read. This keeps late or repeated answers from overwriting local changes.
    if (_lastVersion && *_lastVersion >= dataVersion) {
        Engine::Debug::Log("BATTLE_PASS->Didn't update data. Curr: " + std::to_string(dataVersion) +
                           ", last: " + std::to_string(*_lastVersion) + " ");
        return;
    }
    _lastVersion = dataVersion;
    GameBackend::Json record;
    bool present = false;
    BattlePassRewards parsed;
    std::string error;
    // Read runs only when the stored text has parsed, so `error` is filled only by a record that
    // does not fit. On failure the held record is not overwritten by `parsed`.
    if (ParseStoredRecord(userData, KEY, record, present) && JsonRecords::Read(record, parsed, error)) {
        ProgressData = parsed;
        // Runs before OnChanged, so listeners see a record already checked against the current
        // season.
        UpdateExpirationStatus();
        OnChanged.Raise(*this);
        Engine::Debug::Log("BATTLE_PASS-> Update: BattleStars = " + std::to_string(ProgressData->Count) +
                           ", version = " + std::to_string(dataVersion));
    } else if (!present) {
        Engine::Debug::Log("BATTLE_PASS->UserData doesn't contain 'battlePass' key ");
    } else if (!error.empty()) {
        Engine::Debug::LogWarning("Stored record 'battlePass' does not fit: " + error);
    }
    // Also covers the paths where nothing was read: without a record this creates an empty one,
    // and true means it was replaced and may still need its dates.
    if (UpdateExpirationStatus()) SubscribeToCalendar();
}

const BattlePassEvent* BattlePassProgressContainer::PassEvent() const {
    return _calendar != nullptr ? _calendar->GetAs<BattlePassEvent>(Marvane::Enumerators::CalendarEventType::BattlePass)
                                : nullptr;
}

// Returns true when the record was replaced. Without a pass event a held record cannot be judged
// and is kept. In either case ProgressData has a value afterwards, which CanPurchaseStarPass
// relies on.
bool BattlePassProgressContainer::UpdateExpirationStatus() {
    const BattlePassEvent* pass = PassEvent();
    if (ProgressData && (pass == nullptr || !ProgressData->IsExpired(*pass))) return false;
    ProgressData = BattlePassRewards{};
    // Left at the earliest date, a fresh record would count as expired until the next calendar
    // read and be replaced again, dropping the stars added to it meanwhile.
    if (pass != nullptr && pass->IsRunning(false)) {
        ProgressData->Expires = pass->GetEndDate();
        ProgressData->SeasonNumber = pass->GetCurrentSeasonNumber();
    }
    return true;
}

void BattlePassProgressContainer::SubscribeToCalendar() {
    // A calendar already read gave the fresh record its dates; only wait when none was read yet.
    if (_calendar == nullptr || _calendar->HasReadEvents() || _waitingForCalendar) return;
    // Set until the calendar answers, so repeated updates do not add a second handler.
    _waitingForCalendar = true;
    // Subscribe returns the token only after the handler has been built, so the handler shares a
    // holder that is filled in afterwards and can then remove itself.
    auto token = std::make_shared<Engine::EventToken>(0);
    // The handler may outlive this container; the weak pointer lets it notice that and leave
    // `this` untouched.
    std::weak_ptr<int> alive = _alive;
    Marvane::CalendarEventsManager* calendar = _calendar;
    *token = calendar->OnEventsUpdated.Subscribe([this, alive, calendar, token] {
        calendar->OnEventsUpdated.Unsubscribe(*token);
        if (!alive.expired()) OnCalendarUpdated();
    });
}

void BattlePassProgressContainer::OnCalendarUpdated() {
    _waitingForCalendar = false;
    const BattlePassEvent* pass = PassEvent();
    // A current record that arrived meanwhile keeps its own dates.
    if (pass == nullptr || !pass->IsRunning(false) || !ProgressData || !ProgressData->IsExpired(*pass)) return;
    // Only the dates are written, so stars added while waiting for the calendar stay in Count.
    ProgressData->Expires = pass->GetEndDate();
    ProgressData->SeasonNumber = pass->GetCurrentSeasonNumber();
}

// Refreshes the record first, so a purchase from a past season does not block buying the pass in
// the current one. Without a running pass the answer is false.
bool BattlePassProgressContainer::CanPurchaseStarPass() {
    UpdateExpirationStatus();
    const BattlePassEvent* pass = PassEvent();
    if (pass == nullptr || !pass->IsRunning(false)) return false;
    return !ProgressData->starPassPurchased || Engine::Time::UtcNow() > ProgressData->Expires;
}

LevelInfo BattlePassProgressContainer::GetLevelInfo() {
    const BattlePassEvent* pass = PassEvent();
    if (pass == nullptr) return {};
    // The level is computed from the stars and the event's own thresholds, so it is not stored and
    // cannot drift from Count.
    return EventPassLevels::Info(Stars(), pass->eventPassLevelPoints);
}

int BattlePassProgressContainer::GetLevel(const SeasonEvent& seasonEvent) const {
    return EventPassLevels::GetLevel(Stars(), seasonEvent.eventPassLevelPoints);
}

// Depends on the event's thresholds alone, unlike GetLevel and GetLevelPoints, which also use the
// player's stars.
int BattlePassProgressContainer::GetLevelBasePoints(const SeasonEvent& seasonEvent, int level) const {
    return EventPassLevels::GetLevelBasePoints(level, seasonEvent.eventPassLevelPoints);
}

int BattlePassProgressContainer::GetLevelPoints(const SeasonEvent& seasonEvent, int level) const {
    return EventPassLevels::GetLevelPoints(Stars(), level, seasonEvent.eventPassLevelPoints);
}

int BattlePassProgressContainer::GetNextLevelXpDifference(const SeasonEvent& seasonEvent, int level) const {
    return EventPassLevels::GetNextLevelXpDifference(level, seasonEvent.eventPassLevelPoints);
}

// Works before any Update by starting from an empty record. The next accepted Update that reads a
// stored record replaces the local sum with the stored Count.
void BattlePassProgressContainer::Add(std::int32_t amount) {
    if (!ProgressData) ProgressData = BattlePassRewards{};
    ProgressData->Count += amount;
    OnChanged.Raise(*this);
    Engine::Debug::Log("BATTLE_PASS->Added locally " + std::to_string(amount) +
                       ". BattleStars = " + std::to_string(ProgressData->Count));
}

void BattlePassProgressContainer::Substract(std::int32_t amount) {
    if (!ProgressData) ProgressData = BattlePassRewards{};
    ProgressData->Count -= amount;
    OnChanged.Raise(*this);
}

}  // namespace Model
