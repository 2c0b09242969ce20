/*
 * Keeps one rewards record per calendar event type, adding records on demand and parsing the
 * stored JSON into the map. Read fills a separate result and moves it into the caller's object
 * only after the last record has parsed, so a failed read leaves the old contents in place.
 */
#include "backend/dto/CalendarEventRewardsList.h"

#include <charconv>

#include "app/TypeName.h"

namespace Marvane::DTO {

// The reference points into Collection and stays valid while other types are added. `claimEndDate`
// matters only for a missing record; one already held keeps its expiry.
SeasonEventRewards& CalendarEventRewardsList::Get(Enumerators::CalendarEventType type,
                                                  std::optional<Engine::WallTime> claimEndDate) {
    auto it = Collection.find(type);
    if (it != Collection.end()) return it->second;
    SeasonEventRewards record;
    record.Expires = claimEndDate.value_or(Engine::WallTime{});
    return Collection.emplace(type, record).first->second;
}

bool CalendarEventRewardsList::Read(const nlohmann::json& json, CalendarEventRewardsList& out, std::string& error) {
    if (!json.is_object()) {
        error = "expected an object";
        return false;
    }
    CalendarEventRewardsList result;
    const nlohmann::json* collection = JsonRecords::FindMember(json, "Collection");
    if (collection != nullptr && !collection->is_null()) {
        if (!collection->is_object()) {
            error = "Collection: expected an object";
            return false;
        }
        for (auto it = collection->begin(); it != collection->end(); ++it) {
            Enumerators::CalendarEventType type{};
            const std::string& key = it.key();
            int number = 0;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
            // from_chars stops at the first character it cannot use, so "12ab" yields 12; the end
            // check keeps such a key from counting as a number.
            bool isNumber = ec == std::errc() && end == key.data() + key.size();
            if (isNumber) {
                type = static_cast<Enumerators::CalendarEventType>(number);
                // The cast accepts any int, so a number without an enumerator name is refused
                // here.
                isNumber = !Enumerators::EnumName(type).empty();
            }
            if (!isNumber && !Enumerators::TryParseEnum(key, false, type)) {
                JsonRecords::WarnUnknownKey(key, FullTypeName<Enumerators::CalendarEventType>());
                continue;
            }
            SeasonEventRewards record;
            std::string inner;
            if (!JsonRecords::Read(it.value(), record, inner)) {
                error = "Collection: " + key + ": " + inner;
                return false;
            }
            // A type stored under both its name and its number shares one entry; the key read
            // later wins.
            result.Collection[type] = record;
        }
    }
    out = std::move(result);
    return true;
}

}  // namespace Marvane::DTO
