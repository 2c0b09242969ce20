#pragma once

#include "app/Enumerators.h"
#include "app/widgets/Countdowns.h"
#include "platform/engine/Event.h"

namespace Marvane {

class CalendarEventsManager;

// Counts down to what comes next for one calendar event: its start while it starts soon
// ("popup_countdown_starts_in"), its end while it runs ("popup_countdown_ends_in", a minute early
// with hideInAdvance), or for a pass event the end of its claim window
// ("popup_countdown_claim_rewards"). Every countdown reports on the shared static events; the
// moment an event it tracks stops being about to start, the day's announcements are asked for.
class CalendarEventCountdown : public CountdownRealtime {
public:
    // An event with nothing left to count to.
    static Engine::Event<Enumerators::CalendarEventType>& OnEventExpired();
    // A new target was set; the flag tells a start from an end.
    static Engine::Event<Enumerators::CalendarEventType, bool>& OnEventUpdated();

    Enumerators::CalendarEventType trackedEvent = Enumerators::CalendarEventType::None;
    bool hideInAdvance = true;
    bool breakLine = false;

    bool ComingSoon() const { return _comingSoon; }
    bool IsCounting() const { return _isRunning; }

    // Takes the calendar service and follows its list.
    void Init();
    void CheckEvents();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

protected:
    void CountdownFinishedHandler() override;

private:
    void StopListening();

    CalendarEventsManager* _calendar = nullptr;
    Engine::EventToken _updatedToken = 0;
    bool _comingSoon = false;
    bool _isRunning = false;
};

}  // namespace Marvane
