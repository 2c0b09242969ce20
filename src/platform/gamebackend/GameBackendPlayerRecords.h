/*
 * Plain data records that carry one player's data between the game and the hosted backend,
 * requests going out and results coming back. A record does no work itself: its static
 * `JsonMembers` returns a tuple pairing JSON keys with member pointers, and the JSON layer takes
 * the record's layout from that tuple. Records nest by value, so a smaller part such as a profile
 * or a statistic is declared before the records that hold it. Numbers and flags start at zero or
 * false and optionals start empty, so a freshly built record has no indeterminate member. The
 * combined info gathers in one reply parts that also have requests of their own here, such as user
 * data and statistics.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gamebackend/GameBackendRecords.h"

// The hosted game backend's per-player records: the combined player info, player data and
// read-only data, statistics, profile and leaderboards.
namespace GameBackend {

// One stored record of player data or read-only data; `Value` is the record's JSON text.
struct UserDataRecord {
    // JSON held inside a JSON string, so it takes a second parse after the reply itself is read: a
    // record {"a":1} arrives here as those seven characters, not as an object.
    std::string Value;
    // When the record was last written; empty if no time was given, which is not the same as an
    // early time.
    std::optional<Engine::WallTime> LastUpdated;
    std::string Permission;

    // The quoted key is the name in the JSON and the member pointer is where the value lives.
    // Renaming the C++ member leaves the format alone, while changing the string changes it. A
    // member left out of the tuple is not described to the JSON layer at all. The return type is
    // deduced, so this can't be called until the struct is complete, for example from a static
    // initializer inside it.
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = UserDataRecord;
        return std::make_tuple(Field("Value", &T::Value), Field("LastUpdated", &T::LastUpdated),
                               Field("Permission", &T::Permission));
    }
};

using UserDataMap = std::map<std::string, UserDataRecord>;

// Selects the optional parts of a profile. With the defaults it asks for none of them, so a caller
// turns on what it needs.
struct PlayerProfileViewConstraints {
    bool ShowCreated = false;
    bool ShowLocations = false;
    bool ShowValuesToDate = false;
    // The key ends in "Usd" here but in "USD" in the profile that comes back. JSON keys are
    // case-sensitive, so the two spellings must stay as they are.
    bool ShowTotalValueToDateInUsd = false;
    // Needed by a read that wants the driver suit number, since the game keeps that number in the
    // avatar address.
    bool ShowAvatarUrl = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = PlayerProfileViewConstraints;
        return std::make_tuple(Field("ShowCreated", &T::ShowCreated), Field("ShowLocations", &T::ShowLocations),
                               Field("ShowValuesToDate", &T::ShowValuesToDate),
                               Field("ShowTotalValueToDateInUsd", &T::ShowTotalValueToDateInUsd),
                               Field("ShowAvatarUrl", &T::ShowAvatarUrl));
    }
};

// Which parts of the player the combined info carries. No key lists: every key comes back.
struct GetPlayerCombinedInfoRequestParams {
    bool GetUserAccountInfo = false;
    bool GetUserData = false;
    bool GetUserReadOnlyData = false;
    bool GetUserInventory = false;
    bool GetUserVirtualCurrency = false;
    bool GetPlayerProfile = false;
    // Goes together with `GetPlayerProfile`: that flag asks for the profile, and this says which
    // fields it should carry. Left empty, no field choice is stated.
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
    bool GetPlayerStatistics = false;
    bool GetTitleData = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetPlayerCombinedInfoRequestParams;
        return std::make_tuple(Field("GetUserAccountInfo", &T::GetUserAccountInfo), Field("GetUserData", &T::GetUserData),
                               Field("GetUserReadOnlyData", &T::GetUserReadOnlyData),
                               Field("GetUserInventory", &T::GetUserInventory),
                               Field("GetUserVirtualCurrency", &T::GetUserVirtualCurrency),
                               Field("GetPlayerProfile", &T::GetPlayerProfile),
                               Field("ProfileConstraints", &T::ProfileConstraints),
                               Field("GetPlayerStatistics", &T::GetPlayerStatistics),
                               Field("GetTitleData", &T::GetTitleData));
    }
};

// The player's account as seen within this title. Its `Created` is separate from the `Created` of
// the whole account in `UserAccountInfo`.
struct UserTitleInfo {
    std::optional<std::string> DisplayName;
    std::optional<Engine::WallTime> Created;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("DisplayName", &UserTitleInfo::DisplayName),
                               Field("Created", &UserTitleInfo::Created));
    }
};

// Linked outside accounts, as the account info carries them; a part is absent when not linked.
struct UserGoogleInfo {
    std::optional<std::string> GoogleId;
    std::optional<std::string> GoogleName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("GoogleId", &UserGoogleInfo::GoogleId),
                               Field("GoogleName", &UserGoogleInfo::GoogleName));
    }
};

struct UserAppleIdInfo {
    std::optional<std::string> AppleSubjectId;

    static constexpr auto JsonMembers() {
        // A single field is still wrapped in a tuple, so one-member records have the same shape
        // for the JSON layer as larger ones.
        return std::make_tuple(JsonRecords::Field("AppleSubjectId", &UserAppleIdInfo::AppleSubjectId));
    }
};

struct UserCustomIdInfo {
    std::optional<std::string> CustomId;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("CustomId", &UserCustomIdInfo::CustomId));
    }
};

struct UserFacebookInfo {
    std::optional<std::string> FacebookId;
    std::optional<std::string> FullName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("FacebookId", &UserFacebookInfo::FacebookId),
                               Field("FullName", &UserFacebookInfo::FullName));
    }
};

// Who the player is and which sign-in methods are attached. Test the optional part before reading
// an id inside it, then test the id too, because it is optional in its own right: `GoogleInfo` may
// be present with no `GoogleId`.
struct UserAccountInfo {
    std::string PlayerId;
    std::optional<Engine::WallTime> Created;
    std::optional<UserTitleInfo> TitleInfo;
    std::optional<UserGoogleInfo> GoogleInfo;
    std::optional<UserAppleIdInfo> AppleAccountInfo;
    std::optional<UserCustomIdInfo> CustomIdInfo;
    std::optional<UserFacebookInfo> FacebookInfo;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = UserAccountInfo;
        return std::make_tuple(Field("PlayerId", &T::PlayerId), Field("Created", &T::Created),
                               Field("TitleInfo", &T::TitleInfo), Field("GoogleInfo", &T::GoogleInfo),
                               Field("AppleAccountInfo", &T::AppleAccountInfo), Field("CustomIdInfo", &T::CustomIdInfo),
                               Field("FacebookInfo", &T::FacebookInfo));
    }
};

// Continent and country as the backend's two-letter codes ("EU", "DE").
struct LocationModel {
    // Plain strings rather than optionals, so a missing code can only show as empty text.
    std::string ContinentCode;
    std::string CountryCode;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("ContinentCode", &LocationModel::ContinentCode),
                               Field("CountryCode", &LocationModel::CountryCode));
    }
};

// What the player has paid to date in one currency, in its smallest unit.
struct ValueToDateModel {
    std::string Currency;
    // Counted in the smallest unit, so 1299 in a currency with cents is 12.99. The 32-bit range
    // ends at 4294967295, or 42949672.95 in such a currency. Use a wider type when adding amounts
    // up, and don't add entries of different currencies.
    std::uint32_t TotalValue = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Currency", &ValueToDateModel::Currency),
                               Field("TotalValue", &ValueToDateModel::TotalValue));
    }
};

// The profile as far as it was asked for. Everything but the id is optional, which keeps "not
// returned" apart from a real value: an empty `Locations` optional says nothing about the player,
// while a present list of size zero says that there are none.
struct PlayerProfileModel {
    std::string PlayerId;
    std::optional<Engine::WallTime> Created;
    std::optional<std::vector<LocationModel>> Locations;
    std::optional<std::vector<ValueToDateModel>> ValuesToDate;
    std::optional<std::uint32_t> TotalValueToDateInUSD;
    // Holds the driver suit number the game stores through `UpdateAvatarUrlRequest`, so don't
    // assume the text is the address of an image.
    std::optional<std::string> AvatarUrl;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = PlayerProfileModel;
        return std::make_tuple(Field("PlayerId", &T::PlayerId), Field("Created", &T::Created),
                               Field("Locations", &T::Locations), Field("ValuesToDate", &T::ValuesToDate),
                               Field("TotalValueToDateInUSD", &T::TotalValueToDateInUSD),
                               Field("AvatarUrl", &T::AvatarUrl));
    }
};

// One statistic as read back. `Value` is signed and may be below zero; `Version` tells which
// period of the statistic the value belongs to, so values of different versions are not directly
// comparable.
struct StatisticValue {
    std::string StatisticName;
    std::int32_t Value = 0;
    std::uint32_t Version = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = StatisticValue;
        return std::make_tuple(Field("StatisticName", &T::StatisticName), Field("Value", &T::Value),
                               Field("Version", &T::Version));
    }
};

// The parts of a combined info; a part not asked for stays empty. Inventory and wallet are
// plain collections, so a new account reads as holding nothing.
struct GetPlayerCombinedInfoResultPayload {
    std::optional<UserAccountInfo> AccountInfo;
    // A sorted map: it iterates in key order, not in the order of the reply, and holds one record
    // per key.
    std::optional<UserDataMap> UserData;
    // Stands outside the optional map, so 0 is also what it reads when the user data was not
    // returned. Check `UserData` before relying on the version; the same goes for the read-only
    // pair below.
    std::uint32_t UserDataVersion = 0;
    std::optional<UserDataMap> UserReadOnlyData;
    std::uint32_t UserReadOnlyDataVersion = 0;
    std::vector<ItemInstance> UserInventory;
    // Keeps the currencies in the order of the reply, unlike the sorted maps around it. Amounts
    // are unsigned, so subtracting a price larger than the balance wraps around to a huge number;
    // compare first.
    CurrencyAmounts UserVirtualCurrency;
    std::optional<PlayerProfileModel> PlayerProfile;
    std::optional<std::vector<StatisticValue>> PlayerStatistics;
    std::optional<TextMap> TitleData;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetPlayerCombinedInfoResultPayload;
        return std::make_tuple(Field("AccountInfo", &T::AccountInfo), Field("UserData", &T::UserData),
                               Field("UserDataVersion", &T::UserDataVersion),
                               Field("UserReadOnlyData", &T::UserReadOnlyData),
                               Field("UserReadOnlyDataVersion", &T::UserReadOnlyDataVersion),
                               Field("UserInventory", &T::UserInventory),
                               Field("UserVirtualCurrency", &T::UserVirtualCurrency),
                               Field("PlayerProfile", &T::PlayerProfile),
                               Field("PlayerStatistics", &T::PlayerStatistics), Field("TitleData", &T::TitleData));
    }
};

// Wraps the choices in an object of their own, as the JSON nests them under
// "InfoRequestParameters". A default-built request has every flag off and so asks for no part.
struct GetPlayerCombinedInfoRequest {
    GetPlayerCombinedInfoRequestParams InfoRequestParameters;

    static constexpr auto JsonMembers() {
        return std::make_tuple(
            JsonRecords::Field("InfoRequestParameters", &GetPlayerCombinedInfoRequest::InfoRequestParameters));
    }
};

struct GetPlayerCombinedInfoResult {
    std::string PlayerId;
    GetPlayerCombinedInfoResultPayload InfoResultPayload;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("PlayerId", &GetPlayerCombinedInfoResult::PlayerId),
                               Field("InfoResultPayload", &GetPlayerCombinedInfoResult::InfoResultPayload));
    }
};

// Carries no player id, so it concerns the signed-in player. An empty optional and a present but
// empty list are different values: only the first stands for every key.
struct GetUserDataRequest {
    // None reads every key.
    std::optional<std::vector<std::string>> Keys;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("Keys", &GetUserDataRequest::Keys));
    }
};

struct GetUserDataResult {
    // Not optional, unlike the map in the combined info, so a player with no records simply gives
    // an empty map.
    UserDataMap Data;
    std::uint32_t DataVersion = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Data", &GetUserDataResult::Data),
                               Field("DataVersion", &GetUserDataResult::DataVersion));
    }
};

// Writes and removals travel in one request. To remove only, leave `Data` empty and fill
// `KeysToRemove`.
struct UpdateUserDataRequest {
    // Key -> the record's JSON text.
    TextMap Data;
    std::optional<std::vector<std::string>> KeysToRemove;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Data", &UpdateUserDataRequest::Data),
                               Field("KeysToRemove", &UpdateUserDataRequest::KeysToRemove));
    }
};

struct UpdateUserDataResult {
    // The version of the player's data after the write, comparable with the `DataVersion` of a
    // read to see whether a held copy is out of date.
    std::uint32_t DataVersion = 0;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("DataVersion", &UpdateUserDataResult::DataVersion));
    }
};

struct GetPlayerStatisticsRequest {
    // None reads every statistic of the player.
    std::optional<std::vector<std::string>> StatisticNames;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("StatisticNames", &GetPlayerStatisticsRequest::StatisticNames));
    }
};

struct GetPlayerStatisticsResult {
    std::vector<StatisticValue> Statistics;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("Statistics", &GetPlayerStatisticsResult::Statistics));
    }
};

// One value to write. There is no version member, so a write can't pick an older period of the
// statistic. `Value` is a signed 32-bit number, so a larger score has to be brought into range
// before it is stored here.
struct StatisticUpdate {
    std::string StatisticName;
    std::int32_t Value = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("StatisticName", &StatisticUpdate::StatisticName),
                               Field("Value", &StatisticUpdate::Value));
    }
};

struct UpdatePlayerStatisticsRequest {
    // A list, so several statistics can go in one request.
    std::vector<StatisticUpdate> Statistics;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("Statistics", &UpdatePlayerStatisticsRequest::Statistics));
    }
};

struct UpdatePlayerStatisticsResult {
    // The empty tuple marks a reply with nothing to read, while still giving the type the
    // `JsonMembers` that the other records have.
    static constexpr auto JsonMembers() { return std::make_tuple(); }
};

// One row of a board, shared by the top-of-board read and the read around a player. `Position`
// counts from 0, so the rank to show is `Position` + 1: position 0 is shown as 1st, position 9 as
// 10th.
struct PlayerLeaderboardEntry {
    std::string PlayerId;
    std::optional<std::string> DisplayName;
    std::int32_t StatValue = 0;
    // 0 at the top of the board.
    std::int32_t Position = 0;
    // The profile fields asked for; the top-of-board read gives the avatar address.
    std::optional<PlayerProfileModel> Profile;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = PlayerLeaderboardEntry;
        return std::make_tuple(Field("PlayerId", &T::PlayerId), Field("DisplayName", &T::DisplayName),
                               Field("StatValue", &T::StatValue), Field("Position", &T::Position),
                               Field("Profile", &T::Profile));
    }
};

// Has neither a player id nor a version: the rows are those around the signed-in player, on the
// current version of the board.
struct GetLeaderboardAroundPlayerRequest {
    std::string StatisticName;
    // Empty leaves the number of rows to the backend.
    std::optional<std::int32_t> MaxResultsCount;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("StatisticName", &GetLeaderboardAroundPlayerRequest::StatisticName),
                               Field("MaxResultsCount", &GetLeaderboardAroundPlayerRequest::MaxResultsCount));
    }
};

struct GetLeaderboardAroundPlayerResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    // The statistic's current version (its season).
    std::uint32_t Version = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Leaderboard", &GetLeaderboardAroundPlayerResult::Leaderboard),
                               Field("Version", &GetLeaderboardAroundPlayerResult::Version));
    }
};

// One period of a statistic. The two times are separate optionals, so a version that is planned
// but not yet active can have the scheduled time without the actual one.
struct PlayerStatisticVersion {
    std::string StatisticName;
    std::uint32_t Version = 0;
    // When the version became (or is planned to become) the current one.
    std::optional<Engine::WallTime> ActivationTime;
    std::optional<Engine::WallTime> ScheduledActivationTime;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("StatisticName", &PlayerStatisticVersion::StatisticName),
                               Field("Version", &PlayerStatisticVersion::Version),
                               Field("ActivationTime", &PlayerStatisticVersion::ActivationTime),
                               Field("ScheduledActivationTime", &PlayerStatisticVersion::ScheduledActivationTime));
    }
};

struct GetPlayerStatisticVersionsRequest {
    std::string StatisticName;

    static constexpr auto JsonMembers() {
        return std::make_tuple(
            JsonRecords::Field("StatisticName", &GetPlayerStatisticVersionsRequest::StatisticName));
    }
};

struct GetPlayerStatisticVersionsResult {
    // Each entry repeats the statistic's name, although the request names just one.
    std::vector<PlayerStatisticVersion> StatisticVersions;

    static constexpr auto JsonMembers() {
        return std::make_tuple(
            JsonRecords::Field("StatisticVersions", &GetPlayerStatisticVersionsResult::StatisticVersions));
    }
};

// The top of a board: entries from `StartPosition` (0 at the top), of the version asked for (the
// current one without).
struct GetLeaderboardRequest {
    std::string StatisticName;
    // Zero-based like an entry's `Position`, so pages follow on without a gap: with 50 rows a
    // page, the starts are 0, 50 and 100.
    std::int32_t StartPosition = 0;
    std::optional<std::int32_t> MaxResultsCount;
    // Signed here but unsigned in the results, so handing back a version taken from a result needs
    // a conversion. Set to 0 it asks for version 0; only an empty optional means the current one.
    std::optional<std::int32_t> Version;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetLeaderboardRequest;
        return std::make_tuple(Field("StatisticName", &T::StatisticName), Field("StartPosition", &T::StartPosition),
                               Field("MaxResultsCount", &T::MaxResultsCount), Field("Version", &T::Version));
    }
};

// When an older version was asked for, `Version` names that one while `NextReset` still speaks of
// the current one, so the two don't describe the same period.
struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    // The version read.
    std::uint32_t Version = 0;
    // When the board's current version ends; none for a board without resets.
    std::optional<Engine::WallTime> NextReset;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetLeaderboardResult;
        return std::make_tuple(Field("Leaderboard", &T::Leaderboard), Field("Version", &T::Version),
                               Field("NextReset", &T::NextReset));
    }
};

// The match server's read of statistics of one player of its match.
struct ServerGetPlayerStatisticsRequest {
    // Names the player explicitly, which the player's own request doesn't, because the caller here
    // is the match server and not the player. The id is the one that the session ticket check
    // returns.
    std::string PlayerId;
    // None reads every statistic of the player.
    std::optional<std::vector<std::string>> StatisticNames;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("PlayerId", &ServerGetPlayerStatisticsRequest::PlayerId),
                               Field("StatisticNames", &ServerGetPlayerStatisticsRequest::StatisticNames));
    }
};

// The match server's statistics write for one player of its match.
struct ServerUpdatePlayerStatisticsRequest {
    std::string PlayerId;
    // The same update type as in the player's own write, so the signed 32-bit range applies here
    // too.
    std::vector<StatisticUpdate> Statistics;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("PlayerId", &ServerUpdatePlayerStatisticsRequest::PlayerId),
                               Field("Statistics", &ServerUpdatePlayerStatisticsRequest::Statistics));
    }
};

}  // namespace GameBackend
