#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Time.h"

namespace Mobile {

// A notification's delivery time as the device's local clock reads it (Engine::Time::LocalNow).
using NotificationTime = Engine::WallTime;

// The ISO 8601 text of a local time with the device's current UTC offset, "2026-01-01T13:00:00+01:00".
std::string FormatLocalTime(NotificationTime local);
// Reads an ISO 8601 date-time ("Z", an offset or none, which counts as local) into the device's
// local clock; false for anything else.
bool ParseLocalTime(std::string_view text, NotificationTime& local);

enum class NotificationStyle { None = 0, NoSound = 2, Default = 3, Popup = 4 };
enum class PrivacyMode { Secret = -1, Private = 0, Public = 1 };

// A channel the device files notifications under.
struct LocalNotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    bool ShowsBadge = true;
    bool ShowLights = false;
    bool Vibrates = true;
    bool HighPriority = false;
    NotificationStyle Style = NotificationStyle::Popup;
    PrivacyMode Privacy = PrivacyMode::Public;
    std::optional<std::vector<std::int32_t>> VibrationPattern;

    LocalNotificationChannel(std::string id, std::string name, std::string description)
        : Id(std::move(id)), Name(std::move(name)), Description(std::move(description)) {}
    // The pattern is given in the device's 64-bit form and kept as 32-bit values.
    LocalNotificationChannel(std::string id, std::string name, std::string description, bool showsBadge,
                             bool showLights, bool vibrates, bool highPriority, NotificationStyle style,
                             PrivacyMode privacy, std::optional<std::vector<std::int64_t>> vibrationPattern);
};

// A device notification as the game fills it. Absent texts stay none (written as null).
struct ILocalNotification {
    std::optional<std::int32_t> Id;
    std::optional<std::int32_t> Type;
    std::optional<std::string> Title;
    std::optional<std::string> Body;
    std::optional<std::string> Subtitle;
    std::optional<std::string> Data;
    std::optional<std::string> Group;
    std::optional<std::int32_t> BadgeNumber;
    bool ShouldAutoCancel = false;
    std::optional<NotificationTime> DeliveryTime;
    // Set by the device once it has accepted the notification.
    bool Scheduled = false;
    std::optional<std::string> SmallIcon;
    std::optional<std::string> LargeIcon;
};

// The device's local-notification service.
class IMobileNotificationsPlatform {
public:
    virtual ~IMobileNotificationsPlatform() = default;

    // Registers a channel; the first one registered becomes the default channel.
    virtual void RegisterChannel(const LocalNotificationChannel& channel) = 0;
    virtual std::unique_ptr<ILocalNotification> CreateNotification() = 0;
    // Hands it to the device: under its id, or under a new id written back into it.
    virtual void ScheduleNotification(ILocalNotification& notification) = 0;
    virtual void CancelNotification(std::int32_t id) = 0;
    virtual void DismissNotification(std::int32_t id) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void DismissAllDisplayedNotifications() = 0;
    // The notification that opened the program, if any.
    virtual std::unique_ptr<ILocalNotification> GetLastNotification() = 0;

    // A notification arrived while the program runs.
    Engine::Event<const ILocalNotification&> NotificationReceived;
};

// The desktop's notifications: the device schedule lives in "notifications.json" in a folder
// (scheduled and delivered lists, the registered channels), so it outlives the process as a
// phone's schedule does. A scheduled notification whose time has passed is delivered (moved to
// the delivered list) by the next operation or by DeliverDue.
class DesktopNotificationsPlatform : public IMobileNotificationsPlatform {
public:
    struct Entry {
        std::int32_t id = 0;
        std::string channel;
        std::string title;
        std::string body;
        std::string deliveryTime;  // ISO 8601 with offset; empty when none was given
    };

    explicit DesktopNotificationsPlatform(std::filesystem::path folder);

    void RegisterChannel(const LocalNotificationChannel& channel) override;
    std::unique_ptr<ILocalNotification> CreateNotification() override;
    void ScheduleNotification(ILocalNotification& notification) override;
    void CancelNotification(std::int32_t id) override;
    void DismissNotification(std::int32_t id) override;
    void CancelAllScheduledNotifications() override;
    void DismissAllDisplayedNotifications() override;
    std::unique_ptr<ILocalNotification> GetLastNotification() override { return nullptr; }

    // Moves every scheduled notification whose time has come to the delivered list; returns how many.
    int DeliverDue();
    std::vector<Entry> ScheduledEntries() const;
    std::vector<Entry> DeliveredEntries() const;
    std::vector<std::string> Channels() const;
    std::filesystem::path FilePath() const { return _folder / "notifications.json"; }

private:
    struct State {
        std::vector<std::string> channels;
        std::vector<Entry> scheduled;
        std::vector<Entry> delivered;
    };
    State Load() const;
    void Save(const State& state) const;
    static int DeliverDue(State& state);

    std::filesystem::path _folder;
};

}  // namespace Mobile
