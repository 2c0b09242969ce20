/*
 * Reads the reminder asset from a JSON file into typed rows that are looked up by notification
 * type. Load fetches the text and logs failures, while FromJson does the checking and builds the
 * rows. Reading is all or nothing: the first bad row or text discards the whole asset and leaves a
 * message in error. Optional members that are absent keep the defaults of their structs.
 */
#include "telemetry/LocalNotificationData.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"

#include "platform/engine/Log.h"

namespace Marvane::Notifications::Data {

// Every value other than PlayerReturn is named DailyReminder, so a new type needs its own case
// here and in FromJson, which matches the same two names.
const char* ValueName(LocalNotificationType type) {
    return type == LocalNotificationType::PlayerReturn ? "PlayerReturn" : "DailyReminder";
}

// FromJson does not refuse two rows of one type; the first is the one found. The pointer leads
// into the vector, so it holds only while the asset lives and its rows are not changed.
const LocalNotificationScriptableItem* LocalNotificationScriptableObject::Find(LocalNotificationType type) const {
    for (const auto& row : Notifications)
        if (row.Type == type) return &row;
    return nullptr;
}

namespace {

// An absent key succeeds and leaves out untouched, but null fails, unlike in ReadString. The value
// is read as 64 bits first, so 2147483648 is refused instead of being cut to a negative number.
bool ReadInt32(const nlohmann::json& object, const char* key, std::int32_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number_integer()) return false;
    auto value = it->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ReadString(const nlohmann::json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::shared_ptr<LocalNotificationScriptableObject> LocalNotificationScriptableObject::FromJson(const std::string& text,
                                                                                             std::string& error) {
    auto json = BoundedJson::Parse(text);
    // find is called only on an object, and the next test checks rows against end() before looking
    // into it. An empty list is accepted and gives an asset without rows.
    auto rows = json.is_object() ? json.find("Notifications") : json.end();
    if (!json.is_object() || rows == json.end() || !rows->is_array()) {
        error = "expected an object with a \"Notifications\" list";
        return nullptr;
    }
    auto asset = std::make_shared<LocalNotificationScriptableObject>();
    for (const auto& row : *rows) {
        LocalNotificationScriptableItem item;
        std::string type;
        // A row without a "Type" passes this test with an empty string and is then refused below
        // as an unknown type.
        if (!row.is_object() || !ReadString(row, "Type", type)) {
            error = "a row is not an object with a \"Type\"";
            return nullptr;
        }
        if (type == "PlayerReturn") {
            item.Type = LocalNotificationType::PlayerReturn;
        } else if (type == "DailyReminder") {
            item.Type = LocalNotificationType::DailyReminder;
        } else {
            error = "unknown notification type \"" + type + "\"";
            return nullptr;
        }
        // A row without "DeliveryTime" keeps Hours, Minutes and Day at 0. If the member is present
        // it must be an object, though each of its numbers may be left out.
        if (auto time = row.find("DeliveryTime"); time != row.end()) {
            if (!time->is_object() || !ReadInt32(*time, "Hours", item.DeliveryTime.Hours) ||
                !ReadInt32(*time, "Minutes", item.DeliveryTime.Minutes) ||
                !ReadInt32(*time, "Day", item.DeliveryTime.Day)) {
                error = type + ": \"DeliveryTime\" needs integer Hours, Minutes and Day";
                return nullptr;
            }
        }
        // Created anew for each row, so two rows may use the same ID but two texts of one row may
        // not. A text without "ID" counts as 0, so a second such text in the row is refused as a
        // duplicate.
        std::set<std::int32_t> ids;
        if (auto texts = row.find("Notifications"); texts != row.end()) {
            if (!texts->is_array()) {
                error = type + ": \"Notifications\" must be a list";
                return nullptr;
            }
            for (const auto& entry : *texts) {
                LocalNotificationDataModel model;
                if (!entry.is_object() || !ReadInt32(entry, "ID", model.ID) ||
                    !ReadString(entry, "TitleTextID", model.TitleTextID) ||
                    !ReadString(entry, "DescriptionTextID", model.DescriptionTextID) ||
                    !ReadString(entry, "LargeIconID", model.LargeIconID) ||
                    !ReadString(entry, "SmallIconID", model.SmallIconID)) {
                    error = type + ": a text does not read";
                    return nullptr;
                }
                // The id tells the notifications of a row apart on the device.
                if (!ids.insert(model.ID).second) {
                    error = type + ": text ID " + std::to_string(model.ID) + " appears twice";
                    return nullptr;
                }
                item.Notifications.push_back(std::move(model));
            }
        }
        asset->Notifications.push_back(std::move(item));
    }
    return asset;
}

std::shared_ptr<LocalNotificationScriptableObject> LocalNotificationScriptableObject::Load(
    const std::filesystem::path& folder) {
    std::filesystem::path path = folder / (std::string(AssetName) + ".json");
    std::ifstream in(path, std::ios::binary);
    // A missing file is only a warning, while a file that does not read is logged as an error
    // below. Callers get null in both cases.
    if (!in) {
        Engine::Debug::LogWarning(std::string("No ") + AssetName + " asset at " + path.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto asset = FromJson(text.str(), error);
    // The asset name is put before the parser's message, as in "LocalNotificationData:
    // DailyReminder: text ID 3 appears twice".
    if (!asset) Engine::Debug::LogError(std::string(AssetName) + ": " + error);
    return asset;
}

}  // namespace Marvane::Notifications::Data
