#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Marvane::Notifications::Data {

enum class LocalNotificationType { PlayerReturn = 0, DailyReminder = 1 };

const char* ValueName(LocalNotificationType type);

// The delay from the moment of scheduling. Hours and Minutes both 0 ask for a random time late
// in the morning of the scheduling day.
struct NotificationTime {
    std::int32_t Hours = 0;
    std::int32_t Minutes = 0;
    std::int32_t Day = 0;
};

// One text of a reminder row.
struct LocalNotificationDataModel {
    std::int32_t ID = 0;
    std::string TitleTextID;
    std::string DescriptionTextID;
    std::string LargeIconID;
    std::string SmallIconID;
};

// The schedule and texts of one reminder type.
struct LocalNotificationScriptableItem {
    LocalNotificationType Type = LocalNotificationType::PlayerReturn;
    NotificationTime DeliveryTime;
    std::vector<LocalNotificationDataModel> Notifications;
};

// The reminder texts asset "LocalNotificationData", one row per type.
struct LocalNotificationScriptableObject {
    static constexpr const char* AssetName = "LocalNotificationData";

    std::vector<LocalNotificationScriptableItem> Notifications;

    // The row of that type; none when the asset has no such row.
    const LocalNotificationScriptableItem* Find(LocalNotificationType type) const;

    // Reads the asset from JSON text; none, with `error`, for anything that is not one.
    static std::shared_ptr<LocalNotificationScriptableObject> FromJson(const std::string& text, std::string& error);
    // The asset from the packaged content ("<AssetName>.json" in the static data folder); none,
    // logged, when it is missing or does not read.
    static std::shared_ptr<LocalNotificationScriptableObject> Load(const std::filesystem::path& folder);
};

}  // namespace Marvane::Notifications::Data
