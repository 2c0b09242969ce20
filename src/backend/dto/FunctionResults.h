/*
 * Records returned for quests, achievements, single-player servers, perks, the personal store and
 * found matches. The top-level results derive from EmptyResult, while the nested parts, such as
 * QuestProgress or MatchmakingMember, are plain structs. JsonMembers in a derived record hides the
 * one of its base, so inherited data is read only if the derived tuple names it or appends the
 * base tuple, as PersonalizedStore does.
 */
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/BackendError.h"
#include "backend/dto/ExpiringRewards.h"
#include "backend/dto/HostedBackendRecords.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonRecord.h"

// The result records of the game's own backend functions (each derives from EmptyResult).
namespace Marvane::DTO {

// Target and rewards of one quest. It travels inside QuestProgress, so each quest carries its own
// limits next to its progress. Rewards left out of the data keep their initial 0.
struct QuestConfiguration {
    int MaxProgress = 0;
    int RewardSC = 0;
    int RewardBS = 0;
    int RewardEaster = 0;
    int RewardThanksgiving = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = QuestConfiguration;
        return std::make_tuple(Field("MaxProgress", &T::MaxProgress), Field("RewardSC", &T::RewardSC),
                               Field("RewardBS", &T::RewardBS), Field("RewardEaster", &T::RewardEaster),
                               Field("RewardThanksgiving", &T::RewardThanksgiving));
    }
};

// Progress and Claimed are separate facts: reaching Configuration.MaxProgress does not set Claimed
// in this record.
struct QuestProgress {
    int Progress = 0;
    QuestConfiguration Configuration;
    bool Claimed = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Progress", &QuestProgress::Progress),
                               Field("Configuration", &QuestProgress::Configuration),
                               Field("Claimed", &QuestProgress::Claimed));
    }
};

// The player's daily quests; keys that name no objective are skipped with a warning.
struct QuestProgressList : EmptyResult {
    std::map<Enumerators::QuestObjective, QuestProgress> Collection;
    // Starts at the default WallTime, which lies before now, so a list that was never filled
    // reports itself as expired.
    Engine::WallTime Expires{};

    // True when Expires is earlier than now (UTC).
    bool IsExpired() const { return Expires < Engine::Time::UtcNow(); }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Collection", &QuestProgressList::Collection),
                               Field("Expires", &QuestProgressList::Expires));
    }
};

struct AchievementConfiguration {
    int MaxProgress = 0;
    int RewardHC = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("MaxProgress", &AchievementConfiguration::MaxProgress),
                               Field("RewardHC", &AchievementConfiguration::RewardHC));
    }
};

// Unlike QuestProgress, the claim state is a number, ClaimedLevel, instead of a flag; it starts at
// 0.
struct AchievementProgress {
    int Progress = 0;
    AchievementConfiguration Configuration;
    int ClaimedLevel = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Progress", &AchievementProgress::Progress),
                               Field("Configuration", &AchievementProgress::Configuration),
                               Field("ClaimedLevel", &AchievementProgress::ClaimedLevel));
    }
};

// Has no expiry, in contrast to QuestProgressList, so nothing here makes achievement progress
// lapse.
struct AchievementProgressList : EmptyResult {
    std::map<Enumerators::AchievementObjective, AchievementProgress> Collection;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("Collection", &AchievementProgressList::Collection));
    }
};

// Ticket and Server are held by value, so neither can be null. A part that was not filled shows
// only through its empty texts, such as TicketId or ServerId.
struct SingleplayerServerResponse : EmptyResult {
    MatchmakingTicket Ticket;
    MultiplayerServer Server;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Ticket", &SingleplayerServerResponse::Ticket),
                               Field("Server", &SingleplayerServerResponse::Server));
    }
};

// The perks bought for one kart; read from perk numbers or perk names.
struct UserKartPerksData : EmptyResult {
    // A set, so a perk listed twice, even once by number and once by name, is kept once: 3, 5, 3
    // gives {3, 5}. Iteration follows the enumeration values, not the order of the input.
    std::set<Enumerators::Perk> purchasedPerks;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("purchasedPerks", &UserKartPerksData::purchasedPerks));
    }
};

// The player's personal daily deals.
struct PersonalizedStore : ExpiringRewards {
    // The member has the same name as its type, which is why the type is written with its
    // Enumerators qualifier here and in the initial value.
    Enumerators::ShopCategory ShopCategory = Enumerators::ShopCategory::None;
    // Store item id of a deal slot -> id of the catalogue item offered in it.
    std::map<std::string, std::string> ActualItems;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        // The base tuple is appended instead of repeated, so a member added to
        // ExpiringRewards::JsonMembers is picked up here too. The order is ShopCategory,
        // ActualItems, ClaimedItems, Count, Expires.
        return std::tuple_cat(std::make_tuple(Field("ShopCategory", &PersonalizedStore::ShopCategory),
                                              Field("ActualItems", &PersonalizedStore::ActualItems)),
                              ExpiringRewards::JsonMembers());
    }

    // Same category, expiry, and the same offered and claimed entries.
    bool operator==(const PersonalizedStore& other) const {
        // Count is not compared: two stores that differ only in Count, say 0 and 4, are equal. A
        // member added to this record has to be added here as well if it should make stores
        // differ.
        return ShopCategory == other.ShopCategory && Expires == other.Expires && ActualItems == other.ActualItems &&
               ClaimedItems == other.ClaimedItems;
    }
};

// A MatchmakingPlayer with a team: the same entity and attributes, plus the TeamId assigned in the
// match. Attributes is optional, so a member without any differs from one with an empty object.
struct MatchmakingMember {
    EntityKey Entity;
    std::string TeamId;
    std::optional<MatchmakingPlayerAttributes> Attributes;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Entity", &MatchmakingMember::Entity), Field("TeamId", &MatchmakingMember::TeamId),
                               Field("Attributes", &MatchmakingMember::Attributes));
    }
};

// A found match; the functions answer null while none has been found.
struct MatchmakingMatch : EmptyResult {
    std::string SessionId;
    std::vector<MatchmakingMember> Members;
    // Qualified with DTO because the member takes the name of its type.
    DTO::ServerDetails ServerDetails;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("SessionId", &MatchmakingMatch::SessionId),
                               Field("Members", &MatchmakingMatch::Members),
                               Field("ServerDetails", &MatchmakingMatch::ServerDetails));
    }
};

}  // namespace Marvane::DTO
