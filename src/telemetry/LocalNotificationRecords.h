#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mobile/LocalNotifications.h"

namespace Marvane::Notifications {

using Mobile::ILocalNotification;
using Mobile::IMobileNotificationsPlatform;
using Mobile::LocalNotificationChannel;
using Mobile::NotificationStyle;
using Mobile::PrivacyMode;

// A notification the reminder service has handed to the device (or restored from the stored list).
class PendingNotification {
public:
    // Refuses a missing notification (a programming error).
    explicit PendingNotification(std::unique_ptr<ILocalNotification> notification);

    ILocalNotification& Notification() const { return *_notification; }
    // Set on notifications restored from the stored list: the device no longer has them, so the
    // next pause hands those still ahead to it again.
    bool Reschedule = false;

private:
    std::unique_ptr<ILocalNotification> _notification;
};

namespace Data {

// The stored form of a notification: the same thirteen properties, all writable.
struct SerializableLocalNotification {
    std::optional<std::int32_t> Id;
    std::optional<std::int32_t> Type;
    std::optional<std::string> Title;
    std::optional<std::string> Body;
    std::optional<std::string> Subtitle;
    std::optional<std::string> Data;
    std::optional<std::string> Group;
    std::optional<std::int32_t> BadgeNumber;
    bool ShouldAutoCancel = false;
    std::optional<Mobile::NotificationTime> DeliveryTime;
    bool Scheduled = false;
    std::optional<std::string> SmallIcon;
    std::optional<std::string> LargeIcon;

    SerializableLocalNotification() = default;
    explicit SerializableLocalNotification(const ILocalNotification& notification);

    // Fills a device notification with these properties.
    void CopyTo(ILocalNotification& notification) const;
};

}  // namespace Data

template <typename T>
struct SerializableNotificationsListData {
    std::vector<T> notifications;
    explicit SerializableNotificationsListData(std::vector<T> list) : notifications(std::move(list)) {}
};

// The stored list in the local preference "LocalNotifications": a JSON array of records.
class LocalNotificationsSerializer {
public:
    static constexpr std::uint8_t Version = 1;
    static constexpr const char* NotificationsPrefs = "LocalNotifications";
    // A stored text longer than this is not read (the list holds a few dozen records at most).
    static constexpr std::size_t MaxStoredBytes = 256 * 1024;

    void Serialize(const std::vector<Data::SerializableLocalNotification>& records) const;
    // The stored list into `records` (none when the preference is absent); false, with `error`,
    // when its text does not read.
    bool Deserialize(std::optional<std::vector<Data::SerializableLocalNotification>>& records, std::string& error) const;

    static std::string ToJson(const std::vector<Data::SerializableLocalNotification>& records);
    // False (with `error`) for a text that is not an array of records.
    static bool FromJson(const std::string& text, std::vector<Data::SerializableLocalNotification>& records,
                         std::string& error);
};

}  // namespace Marvane::Notifications
