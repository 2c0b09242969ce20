#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "backend/BackendError.h"
#include "backend/commands/BaseCommand.h"
#include "backend/staticdata/LeaderboardStaticData.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model::Leaderboards {

// "leaderboard_data": the continent whose board the player is on, and that board's version when stored.
struct UserLeaderboardData {
    std::optional<ContinentCode> LeaderboardContinent;
    std::int32_t Version = 0;
};

// Stores the player's leaderboard continent; with `updateVersion` it first reads that board's
// current version and stores that instead of `version` (a failed read stores nothing).
class SendUserLeaderboardDataToServerCommand {
public:
    SendUserLeaderboardDataToServerCommand(ContinentCode continentCode, bool updateVersion, std::int32_t version)
        : _continent(continentCode), _updateVersion(updateVersion), _version(version) {}
    void Execute();

    static std::string RecordText(const UserLeaderboardData& data);

private:
    ContinentCode _continent;
    bool _updateVersion;
    std::int32_t _version;
};

// Reads the player's position on the stored continent's board and reports whether the board's
// version moved on from the stored one. A failed read is logged and never reported.
class CheckUserLeaderboardContinentCommand {
public:
    using NeedUpdate = std::function<void(bool needUpdate, const GameBackend::GetLeaderboardAroundPlayerResult& result)>;

    CheckUserLeaderboardContinentCommand(UserLeaderboardData userLeaderboardData, NeedUpdate onNeedUpdate)
        : _data(userLeaderboardData), _onNeedUpdate(std::move(onNeedUpdate)) {}
    void Execute();

private:
    UserLeaderboardData _data;
    NeedUpdate _onNeedUpdate;
};

}  // namespace Model::Leaderboards

namespace Marvane::Contexts::GlobalLeaderboard {
class GlobalLeaderboardState;
}

namespace Model::Commands::UserCommands::LeaderboardCommands {

using ::Model::Leaderboards::ContinentCode;
using ::Model::StaticDatas::Leaderboards::LeaderboardStaticData;
using ::Model::StaticDatas::Leaderboards::LeaderboardTypeId;

// A board's entry of the title data "Leaderboards_PROD1": its version and how many top places of
// the continent's board a season rewards.
struct Leaderboard {
    std::int32_t Version = 0;
    std::int32_t RewardedPositions = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Version", &Leaderboard::Version),
                               Field("RewardedPositions", &Leaderboard::RewardedPositions));
    }
};
// "Leaderboards_PROD1": continent code (by name) -> its entry.
using LeaderboardsByContinent = std::map<std::string, Leaderboard>;
inline constexpr const char TITLEDATA_LEADERBOARDS[] = "Leaderboards_PROD1";
// None when the text is not such a record.
std::optional<LeaderboardsByContinent> ReadLeaderboardsByContinent(const std::string& text);

// Time left in a board's season.
struct LeaderboardScheduleData {
    explicit LeaderboardScheduleData(std::chrono::microseconds timeToReset) : TimeToReset(timeToReset) {}
    std::chrono::microseconds TimeToReset;
};

// Adds a match's trophies to one of the player's boards. Runs on the match server, through the
// server interface: the write names the player and the match session, and the backend takes it
// only for a player whose ticket was checked for that session; no ticket or token travels.
class UpdateLeaderboardPoints : public BaseUserCommand {
public:
    UpdateLeaderboardPoints(::Model::User& user, LeaderboardTypeId id, int points, std::string matchSessionId = {});
    void Execute() override;
    // The board written; none for a kind outside the three.
    const LeaderboardStaticData* Definition() const { return _sd ? &*_sd : nullptr; }

private:
    std::optional<LeaderboardStaticData> _sd;
    std::int32_t _points;
    std::string _matchSessionId;
};

// Raises one place counter ("WasAtFirstPlace", "WasAtSecondPlace" or "WasAtThirdPlace") of a
// player of the match by one: the match server reads the three through the server interface and
// writes the named one back increased (a missing one counts as 0). Failures are only logged.
class RaisePlaceCounter : public BaseUserCommand {
public:
    static const std::vector<std::string>& PlaceCounters();

    RaisePlaceCounter(::Model::User& user, std::string statistic, std::string matchSessionId);
    void Execute() override;
    // The value written back after a read that found `read` (0 for none).
    static std::int32_t Raised(const GameBackend::GetPlayerStatisticsResult& read, const std::string& statistic);

private:
    std::string _statistic;
    std::string _matchSessionId;
};

// The top 50 of a board with names and avatars, its version and next reset. A failed read is
// logged and reaches `onError` (when given).
class GetLeaderboardPositionsDataCommand : public BaseCommand {
public:
    static constexpr int MAX_RESULTS = 50;
    using Result = std::function<void(const GameBackend::GetLeaderboardResult&)>;

    GetLeaderboardPositionsDataCommand(const LeaderboardStaticData& sd, Result onResult,
                                       std::function<void(const std::string&)> onError = {})
        : _sd(sd), _onResult(std::move(onResult)), _onError(std::move(onError)) {}
    void Execute() override;

private:
    LeaderboardStaticData _sd;
    Result _onResult;
    std::function<void(const std::string&)> _onError;
};

// The signed-in player's own entry of a board (the board's current version with it).
class GetLeaderboardMinePositionsDataCommand : public BaseCommand {
public:
    using Result = std::function<void(const GameBackend::GetLeaderboardAroundPlayerResult&)>;

    GetLeaderboardMinePositionsDataCommand(const LeaderboardStaticData& sd, Result onResult,
                                           std::function<void(const std::string&)> onError)
        : _sd(sd), _onResult(std::move(onResult)), _onError(std::move(onError)) {}
    void Execute() override;

private:
    LeaderboardStaticData _sd;
    Result _onResult;
    std::function<void(const std::string&)> _onError;
};

// The player's 0-based place in the previous season's top 50 of a board, -1 when not among them,
// when the read fails, or at once when the board has had no earlier season (version 0).
class GetLeaderboardRewardRankCommand : public BaseCommand {
public:
    GetLeaderboardRewardRankCommand(std::string sdName, const Marvane::Contexts::GlobalLeaderboard::GlobalLeaderboardState& state,
                                    std::string myBackendPlayerId, std::function<void(int)> onResult);
    void Execute() override;

private:
    std::string _sdName;
    std::int32_t _version;
    std::string _myBackendPlayerId;
    std::function<void(int)> _onResult;
};

// The time left in a board's season, from its last version's activation and its reset frequency;
// none for a board reset by hand. A failed read is logged, without a callback.
class GetLeaderboardScheduleDataCommand : public BaseCommand {
public:
    using Result = std::function<void(std::optional<LeaderboardScheduleData>)>;

    GetLeaderboardScheduleDataCommand(const LeaderboardStaticData& sd, Result onSuccess)
        : _sd(sd), _onSuccess(std::move(onSuccess)) {}
    void Execute() override;
    // The season's end after `start` by the frequency; none for a manual one.
    static std::optional<Engine::WallTime> SeasonEnd(Engine::WallTime start,
                                                     ::Model::StaticDatas::Leaderboards::LeaderboardResetFrequencyTypeId frequency);

private:
    LeaderboardStaticData _sd;
    Result _onSuccess;
};

// The continent, among the player's profile locations, where the player holds the most points;
// none when every read gave 0 or failed, and at once for no locations.
class DefineLeaderboardContinentCommand : public BaseCommand {
public:
    DefineLeaderboardContinentCommand(std::vector<GameBackend::LocationModel> userLocations,
                                      std::function<void(std::optional<ContinentCode>)> onResult)
        : _userLocations(std::move(userLocations)), _onResult(std::move(onResult)) {}
    void Execute() override;
    // The continent code of a location's two-letter text; none when it names none.
    static std::optional<ContinentCode> ContinentOf(const std::string& code);

private:
    std::vector<GameBackend::LocationModel> _userLocations;
    std::function<void(std::optional<ContinentCode>)> _onResult;
};

}  // namespace Model::Commands::UserCommands::LeaderboardCommands
