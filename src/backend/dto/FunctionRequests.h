/*
 * Request bodies for claiming rewards, upgrading karts and starting matches, plus one small player
 * data record. Each type lists its JSON members in a static JsonMembers tuple. The quest,
 * achievement and event claims hold an enumeration value privately and expose it to JSON as text
 * through a getter and setter pair, while the other records map their public members directly.
 */
#pragma once

#include <optional>
#include <string>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "platform/json/JsonRecord.h"

// The request records of the game's own backend functions.
namespace Marvane::DTO {

// Sends the objective by its name; holds it as the enumeration value.
class ClaimQuestRequest {
public:
    ClaimQuestRequest() = default;
    // In the initializer the outer `objective` is the member and the inner one the parameter that
    // hides it. The constructor is explicit, so a bare objective does not turn into a request
    // unnoticed.
    explicit ClaimQuestRequest(Enumerators::QuestObjective objective) : objective(objective) {}

    std::string Objective() const { return std::string(Enumerators::EnumName(objective)); }
    // Parses a value name; a text that names no objective leaves the value as it was.
    void SetObjective(std::string name) { Enumerators::TryParseEnum(name, false, objective); }
    Enumerators::QuestObjective GetObjective() const { return objective; }

    static constexpr auto JsonMembers() {
        // Property goes through the two accessors instead of a member pointer, which is how a
        // private enumeration travels as a name.
        return std::make_tuple(
            JsonRecords::Property("Objective", &ClaimQuestRequest::Objective, &ClaimQuestRequest::SetObjective));
    }

private:
    // Value-initialised, so a request built without an objective holds the enumeration's zero
    // value rather than an undefined one.
    Enumerators::QuestObjective objective{};
};

// Same scheme as ClaimQuestRequest, but for achievement objectives; the JSON key is "Objective" in
// both, so the body alone does not tell the two kinds apart.
class ClaimAchievementRequest {
public:
    ClaimAchievementRequest() = default;
    explicit ClaimAchievementRequest(Enumerators::AchievementObjective objective) : objective(objective) {}

    std::string Objective() const { return std::string(Enumerators::EnumName(objective)); }
    // The parse result is ignored: after an unknown name GetObjective still returns the earlier
    // value, so a caller that must detect bad text has to check it beforehand.
    void SetObjective(std::string name) { Enumerators::TryParseEnum(name, false, objective); }
    Enumerators::AchievementObjective GetObjective() const { return objective; }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Property("Objective", &ClaimAchievementRequest::Objective,
                                                     &ClaimAchievementRequest::SetObjective));
    }

private:
    Enumerators::AchievementObjective objective{};
};

// Claims the reward of one level in a calendar event. CatalogVersion and Level are plain members,
// while the event type is converted to and from its name.
class ClaimEventRewardRequest {
public:
    std::string CatalogVersion;
    int Level = 0;

    std::string EventType() const { return std::string(Enumerators::EnumName(eventType)); }
    void SetEventType(std::string name) { Enumerators::TryParseEnum(name, false, eventType); }
    Enumerators::CalendarEventType GetEventType() const { return eventType; }
    // Overload for code that already has the enumeration value; it skips the name parsing and
    // cannot fail.
    void SetEventType(Enumerators::CalendarEventType type) { eventType = type; }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        std::string (ClaimEventRewardRequest::*getter)() const = &ClaimEventRewardRequest::EventType;
        // SetEventType is overloaded, so its bare address would be ambiguous as a template
        // argument. The declared pointer type picks the text version, which matches the text
        // returned by the getter.
        void (ClaimEventRewardRequest::*setter)(std::string) = &ClaimEventRewardRequest::SetEventType;
        return std::make_tuple(Field("CatalogVersion", &ClaimEventRewardRequest::CatalogVersion),
                               Field("Level", &ClaimEventRewardRequest::Level),
                               JsonRecords::Property("EventType", getter, setter));
    }

private:
    Enumerators::CalendarEventType eventType{};
};

// Level alone does not identify the reward, because both rows have levels; BattlePassPaid selects
// the row and defaults to the one that is not the star pass.
struct ClaimBattlePassRewardRequest {
    std::string CatalogVersion;
    int Level = 0;
    // True for the star-pass row.
    bool BattlePassPaid = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("CatalogVersion", &ClaimBattlePassRewardRequest::CatalogVersion),
                               Field("Level", &ClaimBattlePassRewardRequest::Level),
                               Field("BattlePassPaid", &ClaimBattlePassRewardRequest::BattlePassPaid));
    }
};

// Kart and perks go as numbers; a missing perk as null.
struct KartUpgradeRequest {
    std::string CatalogVersion;
    Enumerators::KartId Kart{};
    // The two perks are independent, so one request can add, remove or do both. With AddPerk 7 and
    // RemovePerk unset, the body carries 7 and null.
    std::optional<Enumerators::Perk> AddPerk;
    std::optional<Enumerators::Perk> RemovePerk;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("CatalogVersion", &KartUpgradeRequest::CatalogVersion),
                               Field("Kart", &KartUpgradeRequest::Kart), Field("AddPerk", &KartUpgradeRequest::AddPerk),
                               Field("RemovePerk", &KartUpgradeRequest::RemovePerk));
    }
};

struct StartMatchRequest {
    bool Start = false;
    std::string DeviceId;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Start", &StartMatchRequest::Start), Field("DeviceId", &StartMatchRequest::DeviceId));
    }
};

// The player data "custom_value_to_date".
struct UserValueToDateData {
    int valueToDate = 0;

    // Declaring the constructor from int suppresses the implicit default one, so it is restored
    // here for code that builds an empty record and fills it afterwards.
    UserValueToDateData() = default;
    explicit UserValueToDateData(int value) : valueToDate(value) {}

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("valueToDate", &UserValueToDateData::valueToDate));
    }
};

}  // namespace Marvane::DTO
