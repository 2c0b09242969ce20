/*
 * Keeps a list of notifications on the device as JSON text in PlayerPrefs. A notification is
 * copied into a plain record, the records are written as one array under one key, and on the way
 * back they are checked and can be copied onto a notification again. A new field therefore has to
 * be added to the record's constructor, CopyTo, ToJson and FromJson alike, or it is lost on the
 * way. Reading fails as a whole when one record does not read.
 */
#include "telemetry/LocalNotificationRecords.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"

#include "platform/engine/PlayerPrefs.h"

namespace Marvane::Notifications {

PendingNotification::PendingNotification(std::unique_ptr<ILocalNotification> notification)
    : _notification(std::move(notification)) {
    // Tests the member, not the parameter, which is already empty after the move. Past this point
    // the wrapper starts out with a notification.
    if (!_notification) throw std::invalid_argument("PendingNotification needs a notification");
}

namespace Data {

SerializableLocalNotification::SerializableLocalNotification(const ILocalNotification& n)
    : Id(n.Id),
      Type(n.Type),
      Title(n.Title),
      Body(n.Body),
      Subtitle(n.Subtitle),
      Data(n.Data),
      Group(n.Group),
      BadgeNumber(n.BadgeNumber),
      ShouldAutoCancel(n.ShouldAutoCancel),
      DeliveryTime(n.DeliveryTime),
      Scheduled(n.Scheduled),
      SmallIcon(n.SmallIcon),
      LargeIcon(n.LargeIcon) {}

// Every field is overwritten, including with none, so values the target held before do not survive
// where the record has nothing.
void SerializableLocalNotification::CopyTo(ILocalNotification& n) const {
    n.Id = Id;
    n.Type = Type;
    n.Title = Title;
    n.Body = Body;
    n.Subtitle = Subtitle;
    n.Data = Data;
    n.Group = Group;
    n.BadgeNumber = BadgeNumber;
    n.ShouldAutoCancel = ShouldAutoCancel;
    n.DeliveryTime = DeliveryTime;
    n.Scheduled = Scheduled;
    n.SmallIcon = SmallIcon;
    n.LargeIcon = LargeIcon;
}

}  // namespace Data

namespace {

using Json = nlohmann::ordered_json;
using Data::SerializableLocalNotification;

// Keeps "not set" apart from a set but empty value: none becomes null, while 0 and "" are written
// as they are.
template <typename T>
Json OrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Reads an optional member: absent or null gives none; any other type than the expected fails.
bool ReadText(const nlohmann::json& record, const char* key, std::optional<std::string>& out) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Only JSON integers are taken, so 3.0 fails although its value is whole. The range is tested on
// 64 bits before narrowing, so 2147483648 fails too.
bool ReadInt(const nlohmann::json& record, const char* key, std::optional<std::int32_t>& out) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    auto value = it->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// The target is a plain bool, so an absent or null member leaves the record's default in place.
bool ReadBool(const nlohmann::json& record, const char* key, bool& out) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

std::string LocalNotificationsSerializer::ToJson(const std::vector<SerializableLocalNotification>& records) {
    // The ordered JSON type keeps the members in the order given below instead of sorting them by
    // name.
    Json list = Json::array();
    for (const auto& r : records) {
        list.push_back(Json{{"Id", OrNull(r.Id)},
                            {"Type", OrNull(r.Type)},
                            {"Title", OrNull(r.Title)},
                            {"Body", OrNull(r.Body)},
                            {"Subtitle", OrNull(r.Subtitle)},
                            {"Data", OrNull(r.Data)},
                            {"Group", OrNull(r.Group)},
                            {"BadgeNumber", OrNull(r.BadgeNumber)},
                            {"ShouldAutoCancel", r.ShouldAutoCancel},
                            {"DeliveryTime", r.DeliveryTime ? Json(Mobile::FormatLocalTime(*r.DeliveryTime)) : Json(nullptr)},
                            {"Scheduled", r.Scheduled},
                            {"SmallIcon", OrNull(r.SmallIcon)},
                            {"LargeIcon", OrNull(r.LargeIcon)}});
    }
    // dump() throws on text that is not valid UTF-8, so the records' strings have to be valid.
    return list.dump();
}

// Gives either the full list or an empty one: records is cleared at the start and again when a
// record fails, so callers never see part of a list.
bool LocalNotificationsSerializer::FromJson(const std::string& text, std::vector<SerializableLocalNotification>& records,
                                            std::string& error) {
    records.clear();
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > MaxStoredBytes) {
        error = "the stored list is larger than " + std::to_string(MaxStoredBytes) + " bytes";
        return false;
    }
    auto json = BoundedJson::Parse(text);
    if (!json.is_array()) {
        error = "the stored list is not a JSON array";
        return false;
    }
    for (const auto& item : json) {
        SerializableLocalNotification r;
        std::optional<std::string> delivery;
        // The chain stops at the first member that fails, and is_object() comes first because the
        // readers look members up by key. The time is read as text here and converted afterwards.
        bool ok = item.is_object() && ReadInt(item, "Id", r.Id) && ReadInt(item, "Type", r.Type) &&
                  ReadText(item, "Title", r.Title) && ReadText(item, "Body", r.Body) &&
                  ReadText(item, "Subtitle", r.Subtitle) && ReadText(item, "Data", r.Data) &&
                  ReadText(item, "Group", r.Group) && ReadInt(item, "BadgeNumber", r.BadgeNumber) &&
                  ReadBool(item, "ShouldAutoCancel", r.ShouldAutoCancel) && ReadText(item, "DeliveryTime", delivery) &&
                  ReadBool(item, "Scheduled", r.Scheduled) && ReadText(item, "SmallIcon", r.SmallIcon) &&
                  ReadText(item, "LargeIcon", r.LargeIcon);
        if (ok && delivery) {
            Mobile::NotificationTime at;
            // Parsed into a local, so r gets a delivery time only when the text is a valid one. A
            // record without the member keeps none and is still accepted.
            ok = Mobile::ParseLocalTime(*delivery, at);
            if (ok) r.DeliveryTime = at;
        }
        if (!ok) {
            // The number of records read so far is the zero-based index of the failing one: with
            // two already read, the third gives "record 2 does not read". The message must be
            // built before the list is cleared.
            error = "record " + std::to_string(records.size()) + " does not read";
            records.clear();
            return false;
        }
        records.push_back(std::move(r));
    }
    return true;
}

// Replaces the whole stored list. An empty vector is stored as "[]", which Deserialize gives back
// as an empty list and not as none.
void LocalNotificationsSerializer::Serialize(const std::vector<SerializableLocalNotification>& records) const {
    Engine::PlayerPrefs::SetString(NotificationsPrefs, ToJson(records));
}

// Has three outcomes: true with none when nothing was ever stored, true with a list when it reads,
// and false with none and a message in error when it does not. Callers must test both the result
// and the optional.
bool LocalNotificationsSerializer::Deserialize(std::optional<std::vector<SerializableLocalNotification>>& records,
                                               std::string& error) const {
    records.reset();
    if (!Engine::PlayerPrefs::HasKey(NotificationsPrefs)) return true;
    // A separate list is filled first, so records stays none if reading fails.
    std::vector<SerializableLocalNotification> list;
    if (!FromJson(Engine::PlayerPrefs::GetString(NotificationsPrefs), list, error)) return false;
    records = std::move(list);
    return true;
}

}  // namespace Marvane::Notifications
