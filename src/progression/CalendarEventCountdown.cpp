/*
 * Chooses the next date that matters for one calendar event and keeps the base countdown running
 * towards it. CheckEvents is the centre: enabling, returning from a pause, a calendar update and a
 * finished count all lead there, and each time target and prefix are chosen anew. It does nothing
 * until Init has found the calendar. Results go out on two static events shared by all instances,
 * so listeners must look at the event type.
 */
#include "progression/CalendarEventCountdown.h"

#include <chrono>

#include "app/OptionalService.h"
#include "backend/dto/CalendarEvent.h"
#include "platform/engine/GameObject.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

Engine::Event<Enumerators::CalendarEventType>& CalendarEventCountdown::OnEventExpired() {
    // Never destroyed: subscribers may leave while the process exits.
    static auto* event = new Engine::Event<Enumerators::CalendarEventType>();
    return *event;
}

Engine::Event<Enumerators::CalendarEventType, bool>& CalendarEventCountdown::OnEventUpdated() {
    static auto* event = new Engine::Event<Enumerators::CalendarEventType, bool>();
    return *event;
}

void CalendarEventCountdown::Awake() {
    CountdownRealtime::Awake();
    Init();
}

void CalendarEventCountdown::Init() {
    // Dropping the old subscription first means a repeated Init leaves one handler, not two.
    StopListening();
    _calendar = OptionalService<CalendarEventsManager>();
    if (_calendar == nullptr) return;
    _updatedToken = _calendar->OnEventsUpdated.Subscribe(
        [this] {
            if (gameObject() && gameObject()->activeInHierarchy()) CheckEvents();
        },
        this);
}

void CalendarEventCountdown::OnEnable() { CheckEvents(); }

void CalendarEventCountdown::OnApplicationPause(bool paused) {
    if (!paused) CheckEvents();
}

void CalendarEventCountdown::OnDestroy() {
    StopListening();
    CountdownRealtime::OnDestroy();
}

void CalendarEventCountdown::StopListening() {
    // The stored pointer is used only while the service lookup still returns the same calendar;
    // one that was replaced or is gone is merely forgotten.
    if (_calendar != nullptr && _updatedToken != 0 && OptionalService<CalendarEventsManager>() == _calendar)
        _calendar->OnEventsUpdated.Unsubscribe(_updatedToken);
    _updatedToken = 0;
    _calendar = nullptr;
}

void CalendarEventCountdown::CheckEvents() {
    if (_calendar == nullptr) return;
    DTO::CalendarEvent* event = _calendar->Get(trackedEvent);
    if (event == nullptr) return;
    // The mark goes before the stop, so stopping here does not count as reaching zero.
    _isRunning = false;
    Stop();
    const bool wasComingSoon = _comingSoon;
    _comingSoon = event->IsStartingSoon();

    std::optional<Engine::WallTime> target;
    const char* prefix = nullptr;
    if (_comingSoon) {
        target = event->GetStartDate();
        prefix = "popup_countdown_starts_in";
    }
    // A running event overrides a start target set above. The flag enters both this test and the
    // target, so the two must change together.
    if (event->IsRunning(hideInAdvance)) {
        target = event->GetEndDate() - (hideInAdvance ? std::chrono::minutes(DTO::CalendarEvent::HIDE_IN_ADVANCE_MINUTES)
                                                      : std::chrono::minutes(0));
        prefix = "popup_countdown_ends_in";
    } else if (auto* season = dynamic_cast<DTO::SeasonEvent*>(event); season && season->CanClaimRewards()) {
        target = season->GetClaimRewardsEndDate();
        prefix = "popup_countdown_claim_rewards";
    }

    if (!target) {
        OnEventExpired().Raise(trackedEvent);
        return;
    }
    ChangePrefix(prefix, breakLine);
    // A target already past (a run the calendar cannot place) is not counted: marking it would
    // bring the finished count straight back here.
    if (*target > Engine::Time::UtcNow()) {
        _isRunning = true;
        StartCountdown(*target);
    }
    OnEventUpdated().Raise(trackedEvent, _comingSoon);
    // Only the step from starting soon to started gets here; later checks find the old flag
    // already false and do not ask again.
    if (wasComingSoon && !_comingSoon) _calendar->ShowEventsAtStartup();
}

void CalendarEventCountdown::CountdownFinishedHandler() {
    CountdownRealtime::CountdownFinishedHandler();
    // The mark is cleared before the new check, which sets it again only for a target still ahead.
    if (!_isRunning) return;
    _isRunning = false;
    CheckEvents();
}

}  // namespace Marvane
