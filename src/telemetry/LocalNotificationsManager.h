#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/IService.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "telemetry/LocalNotificationData.h"
#include "telemetry/LocalNotificationRecords.h"

namespace Marvane {

// The reminders the device shows while the player is away: when the game is paused it schedules
// one player-return reminder and a daily series (one text a day); when the player comes back it
// cancels the device's schedule and brings its own list up to date. A check every 60 s moves
// delivered reminders into a history that keeps the texts rotating. Nothing is scheduled at a
// quiet hour (before 09:00 or from 22:00): such a time moves to the morning.
class LocalNotificationsManager : public Marvane::IService {
public:
    using PlatformFactory = std::function<std::unique_ptr<Notifications::IMobileNotificationsPlatform>()>;
    using Type = Notifications::Data::LocalNotificationType;

    // Without a factory the device's own notifications are used (on the desktop: "notifications.json"
    // in the data folder).
    explicit LocalNotificationsManager(PlatformFactory factory = {});
    ~LocalNotificationsManager() override;

    void Init() override;
    void Dispose() override;

    // The code every notification of a type carries: |hash of the type's value name|.
    static std::int32_t TypeCode(Type type);
    static std::int32_t DecodeNotificationID(Type type, std::int32_t id) { return id - TypeCode(type); }

    // Hands a notification to the device; the caller adds the returned wrapper to the active list.
    std::unique_ptr<Notifications::PendingNotification> ScheduleNotification(
        std::unique_ptr<Notifications::ILocalNotification> notification);
    std::unique_ptr<Notifications::ILocalNotification> CreateNotification();
    void CancelNotification(std::int32_t id);
    void CancelAllNotifications();
    void DismissNotification(std::int32_t id);
    void DismissAllNotifications();
    std::unique_ptr<Notifications::ILocalNotification> GetLastNotification();
    void ClearCurrentNotifications();
    void ClearPreviousNotifications();

    // The pause and focus handlers the application root's events drive.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool hasFocus);

    bool Initialized() const { return _initialized; }
    Notifications::IMobileNotificationsPlatform* Platform() const { return _platform.get(); }
    const std::vector<std::unique_ptr<Notifications::PendingNotification>>& CurrentActiveNotifications() const {
        return _active;
    }
    const std::vector<Notifications::Data::SerializableLocalNotification>& PreviousNotifications() const {
        return _previousNotifications;
    }
    bool CheckRunning() const;
    // Tests: the texts asset in place of the packaged one (none: no texts at all).
    void SetNotificationsData(std::shared_ptr<Notifications::Data::LocalNotificationScriptableObject> data);

    bool AutoGeneration = false;
    Engine::Event<const Notifications::PendingNotification&> LocalNotificationDelivered;
    Engine::Event<const Notifications::PendingNotification&> LocalNotificationExpired;

    // The delivery time for a delay of `hours` and `minutes` and `day` days, at the local time `now`.
    static Mobile::NotificationTime GetNotificationAdaptedTime(Mobile::NotificationTime now, std::int32_t hours,
                                                               std::int32_t minutes, std::int32_t day);

private:
    void InitializeChannels();
    void UpdatePlayerReturnNotification();
    void UpdateDailyReminders();
    void AddNotification(const Notifications::Data::LocalNotificationDataModel* text, std::int32_t hours,
                         std::int32_t minutes, std::int32_t day, Type type);
    const Notifications::Data::LocalNotificationDataModel* PickRotated(
        const Notifications::Data::LocalNotificationScriptableItem& row, Type type);
    const Notifications::Data::LocalNotificationDataModel* NextShuffled(
        const Notifications::Data::LocalNotificationScriptableItem& row, Type type);
    void ClearExpiredNotifications();
    void RestoreActiveFromStored();
    void SaveStored();
    void RescheduleRestored();
    void StartCheck();
    void StopCheck();
    Engine::Routine CheckRoutine();
    bool HasActiveOfType(Type type) const;
    bool LogIfNotInitialized() const;
    std::string Translate(const std::string& key, const char* fallback) const;

    PlatformFactory _factory;
    std::unique_ptr<Notifications::IMobileNotificationsPlatform> _platform;
    std::vector<std::unique_ptr<Notifications::PendingNotification>> _active;
    std::vector<Notifications::Data::SerializableLocalNotification> _serializableNotifications;
    std::vector<Notifications::Data::SerializableLocalNotification> _previousNotifications;
    std::map<Type, std::deque<std::int32_t>> _shuffledNotifications;
    Notifications::LocalNotificationsSerializer _serializer;
    std::shared_ptr<Notifications::Data::LocalNotificationScriptableObject> _notificationsDataSO;
    bool _dataOverridden = false;
    bool _initialized = false;
    Engine::RoutineHandle _check;
    Engine::EventToken _focusToken = 0;
    Engine::EventToken _pauseToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
