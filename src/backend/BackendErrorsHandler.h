#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/BackendError.h"
#include "platform/engine/Event.h"

namespace Marvane {

class LocalizationManager;
class NotificationManager;

// The one place where failures of the game's backend functions are handled centrally: every
// failed client call is logged, a failed purchase or claim opens an error popup, and six
// functions whose loss would leave the player's state stale are repeated on a growing back-off
// (short: 2, 5, 10 s; medium: 4, 12, 20 s; then 29 s and the steps again) until a call of that
// function succeeds. At most one repeat per function is pending or in flight. Waits count real
// time, unaffected by the game's time scale.
//
// A logout drops every pending repeat: a repeat never goes out for a player who has left.
class BackendErrorsHandler {
public:
    // The wait after the last step of either schedule, in seconds.
    static constexpr float REPEAT_INTERVAL = 29.0f;

    // One pending repeat.
    struct BackendErrorItem {
        std::function<void()> function;
        std::string functionName;
        // Seconds left before the repeat.
        float timeout = 0;
        // Position in the schedule; -1 after the 29-second wait.
        int timeoutIndex = 0;
        // True from the moment the repeat is sent until its outcome arrives.
        bool waitingForResponse = false;
        // The function client's session when the failure came.
        std::uint64_t sessionEpoch = 0;
    };

    BackendErrorsHandler() = default;
    ~BackendErrorsHandler();
    BackendErrorsHandler(const BackendErrorsHandler&) = delete;
    BackendErrorsHandler& operator=(const BackendErrorsHandler&) = delete;

    // Takes the popup stack and the localisation service from the registry, and listens to the
    // function client's failures and successes.
    void Init();

    // Logs the failure; a failed purchase or claim opens its error popup; a repeated function
    // gets (or keeps) its pending repeat.
    void OnError(const std::string& functionName, const BackendError& error, const std::function<void()>& function);
    // Cancels the pending repeat of this function, whoever's call succeeded.
    void OnSuccess(const std::string& functionName);
    void StopTracking(const std::string& functionName) { OnSuccess(functionName); }
    // The per-frame countdown; subscribed to the per-frame tick only while a repeat is pending.
    void Update();

    // The per-frame tick the countdown follows: the application root's OnUpdate unless set here.
    void UseUpdateEvent(Engine::Event<>* tick) { _tick = tick; }
    const std::vector<BackendErrorItem>& Errors() const { return _errors; }
    bool IsTicking() const { return _tickToken != 0; }

    // The localisation key of the error popup a failure of this function opens; empty for none.
    static std::string PopupKeyOf(const std::string& functionName);

private:
    void ShowErrorPopup(const std::string& key);
    const std::vector<float>& ScheduleOf(const std::string& functionName) const;
    bool IsRepeated(const std::string& functionName) const;
    Engine::Event<>* Tick() const;
    void SubscribeTick();
    void UnsubscribeTick();

    std::vector<float> _lowTimeouts{2.0f, 5.0f, 10.0f};
    std::vector<float> _mediumTimeouts{4.0f, 12.0f, 20.0f};
    std::vector<std::string> _repeatList{"FocusReport",       "GetAchievementsProgress", "GetPersonalizedStoreItems",
                                         "GetQuestsProgress", "PlayerDisconnected",      "NewPlayerCreated"};
    std::vector<BackendErrorItem> _errors;
    NotificationManager* _notificationManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;

    Engine::Event<>* _tick = nullptr;
    Engine::Event<>* _tickSubscribedTo = nullptr;
    Engine::EventToken _tickToken = 0;
    Engine::EventToken _errorToken = 0;
    Engine::EventToken _successToken = 0;
    Engine::EventToken _disposingToken = 0;
};

}  // namespace Marvane
