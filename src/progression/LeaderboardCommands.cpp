/*
 * Sends leaderboard reads and writes to the backend and passes the answers to callbacks. A
 * command's Execute builds a request, copies what the reply will need into lambdas and returns; no
 * lambda captures `this`, so a command may be destroyed as soon as Execute returns. Most requests
 * pass through CheckEntityTokenAndDoAction first, while the place counters call the server
 * interface directly. Failed requests are logged, but only some commands also tell their caller,
 * so check the error path before waiting on a callback.
 */
#include "progression/LeaderboardCommands.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "backend/BackendHelper.h"
#include "backend/model/User.h"
#include "platform/engine/Time.h"
#include "progression/GlobalLeaderboardState.h"
#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Model::Leaderboards {

namespace {
// Both ways of saving in the command below use this key. Records already saved stay under the old
// text if it changes.
const char kKey[] = "leaderboard_data";
}

std::string SendUserLeaderboardDataToServerCommand::RecordText(const UserLeaderboardData& data) {
    GameBackend::Json record = GameBackend::Json::object();
    // The continent is saved as its enum number, so renumbering ContinentCode would change the
    // meaning of stored records. A missing continent is written as null, which keeps the member
    // present. Both branches are wrapped in Json because an int and nullptr share no common type.
    record["LeaderboardContinent"] = data.LeaderboardContinent
                                         ? GameBackend::Json(static_cast<int>(*data.LeaderboardContinent))
                                         : GameBackend::Json(nullptr);
    record["Version"] = data.Version;
    return record.dump();
}

void SendUserLeaderboardDataToServerCommand::Execute() {
    ContinentCode continent = _continent;
    // The caller already knows the version here, so the record is saved without reading the board.
    if (!_updateVersion) {
        PlayerDataWriter::Save(kKey, RecordText({continent, _version}));
        return;
    }
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([continent] {
        GameBackend::GetLeaderboardAroundPlayerRequest request;
        request.StatisticName = ContinentLeaderboardStatistic(continent);
        // A window of one entry around the player is the player's own entry. Only the board
        // version that comes with it is used here.
        request.MaxResultsCount = 1;
        GameBackend::GameBackendClient::GetLeaderboardAroundPlayer(
            request,
            [continent](const GameBackend::GetLeaderboardAroundPlayerResult& result) {
                PlayerDataWriter::Save(kKey, RecordText({continent, static_cast<std::int32_t>(result.Version)}));
            },
            [](const Marvane::BackendError& error) {
                Engine::Debug::LogError("Error on GetLeaderboardMinePos: " + error.ErrorMessage);
            });
    });
}

void CheckUserLeaderboardContinentCommand::Execute() {
    // Without a stored continent there is no board to compare with: the command ends here and the
    // callback is not called.
    if (!_data.LeaderboardContinent) return;
    GameBackend::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = ContinentLeaderboardStatistic(*_data.LeaderboardContinent);
    request.MaxResultsCount = 1;
    std::int32_t stored = _data.Version;
    NeedUpdate onNeedUpdate = _onNeedUpdate;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, stored, onNeedUpdate] {
        GameBackend::GameBackendClient::GetLeaderboardAroundPlayer(
            request,
            [stored, onNeedUpdate](const GameBackend::GetLeaderboardAroundPlayerResult& result) {
                // The test is for any difference, not for a higher number: stored 4 and read 5
                // gives true, 4 and 4 gives false, and a lower version also gives true. Comparing
                // in 64 bits avoids narrowing the backend's number first.
                if (onNeedUpdate) onNeedUpdate(static_cast<std::int64_t>(result.Version) != stored, result);
            },
            [](const Marvane::BackendError& error) {
                Engine::Debug::LogError("Error on GetLeaderboardMinePositionsDataCommand: " + error.ErrorMessage);
            });
    });
}

}  // namespace Model::Leaderboards

namespace Model::Commands::UserCommands::LeaderboardCommands {

namespace {

using ::Model::StaticDatas::Leaderboards::LeaderboardResetFrequencyTypeId;

}  // namespace

std::optional<LeaderboardsByContinent> ReadLeaderboardsByContinent(const std::string& text) {
    // The `false` turns parse exceptions off, so malformed text comes back as a discarded value,
    // which the next line turns into none. Valid JSON that is not an object is refused there too.
    auto json = JsonRecords::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    LeaderboardsByContinent record;
    std::string error;
    if (!JsonRecords::Read(json, record, error)) return std::nullopt;
    return record;
}

UpdateLeaderboardPoints::UpdateLeaderboardPoints(::Model::User& user, LeaderboardTypeId id, int points,
                                                 std::string matchSessionId)
    : BaseUserCommand(user), _points(points), _matchSessionId(std::move(matchSessionId)) {
    ::Model::StaticDatas::LeaderboardContainerStaticData boards;
    // The definition is copied once, at construction. When none is found _sd stays empty,
    // Definition() returns null and Execute sends nothing.
    if (const auto* sd = boards.Get(user, id)) _sd = *sd;
}

void UpdateLeaderboardPoints::Execute() {
    if (!_sd) return;
    GameBackend::ServerUpdatePlayerStatisticsRequest request;
    request.PlayerId = user.backendPlayerId;
    request.Statistics.push_back({_sd->Name(), _points});
    std::string session = _matchSessionId;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, session] {
        // No success callback is passed, so a caller hears nothing back; a failure shows only in
        // the log.
        GameBackend::GameBackendClient::ServerUpdatePlayerStatistics(
            request, session, nullptr,
            [](const Marvane::BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
    });
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& RaisePlaceCounter::PlaceCounters() {
    static const std::vector<std::string> names = {"WasAtFirstPlace", "WasAtSecondPlace", "WasAtThirdPlace"};
    return names;
}

// `statistic` has to be one of PlaceCounters(), since Execute reads just those. Any other name
// would be missing from the reply and so count as 0.
RaisePlaceCounter::RaisePlaceCounter(::Model::User& user, std::string statistic, std::string matchSessionId)
    : BaseUserCommand(user), _statistic(std::move(statistic)), _matchSessionId(std::move(matchSessionId)) {}

// A missing counter gives 1 and a stored 4 gives 5. Should a name appear twice, the last entry
// counts, as the loop runs to the end.
std::int32_t RaisePlaceCounter::Raised(const GameBackend::GetPlayerStatisticsResult& read, const std::string& statistic) {
    std::int32_t value = 0;
    for (const auto& entry : read.Statistics)
        if (entry.StatisticName == statistic) value = entry.Value;
    // At INT32_MAX the value stays where it is, because adding one would overflow a signed
    // integer.
    return value < INT32_MAX ? value + 1 : value;
}

void RaisePlaceCounter::Execute() {
    GameBackend::ServerGetPlayerStatisticsRequest read;
    read.PlayerId = user.backendPlayerId;
    read.StatisticNames = PlaceCounters();
    // Copies: the reply comes later, and the ticket-holding user stays on the match server only.
    std::string player = user.backendPlayerId;
    std::string name = user.Name;
    std::string statistic = _statistic;
    std::string session = _matchSessionId;
    // The write is sent from inside the read's reply, since the new value depends on the old one.
    // A failed read therefore writes nothing.
    GameBackend::GameBackendClient::ServerGetPlayerStatistics(
        read, session,
        [player, name, statistic, session](const GameBackend::GetPlayerStatisticsResult& result) {
            GameBackend::ServerUpdatePlayerStatisticsRequest write;
            write.PlayerId = player;
            write.Statistics.push_back({statistic, Raised(result, statistic)});
            GameBackend::GameBackendClient::ServerUpdatePlayerStatistics(
                write, session, nullptr, [name](const Marvane::BackendError& error) {
                    Engine::Debug::LogError("UpdatePlayerStatistics error for " + name + ": " + error.ErrorMessage);
                });
        },
        [name](const Marvane::BackendError& error) {
            Engine::Debug::LogError("GetPlayerStatistics error for " + name + ": " + error.ErrorMessage);
        });
}

void GetLeaderboardPositionsDataCommand::Execute() {
    GameBackend::GetLeaderboardRequest request;
    request.StatisticName = _sd.Name();
    // Positions count from 0, so with MAX_RESULTS at 50 this asks for positions 0 to 49.
    request.StartPosition = 0;
    request.MaxResultsCount = MAX_RESULTS;
    auto onResult = _onResult;
    auto onError = _onError;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, onResult, onError] {
        GameBackend::GameBackendClient::GetLeaderboard(
            request,
            [onResult](const GameBackend::GetLeaderboardResult& result) {
                // The callback may be an empty std::function, and calling one of those throws;
                // hence the test before each call.
                if (onResult) onResult(result);
            },
            [onError](const Marvane::BackendError& error) {
                Engine::Debug::LogError(error.ErrorMessage);
                if (onError) onError(error.ErrorMessage);
            });
    });
}

void GetLeaderboardMinePositionsDataCommand::Execute() {
    GameBackend::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = _sd.Name();
    request.MaxResultsCount = 1;
    auto onResult = _onResult;
    auto onError = _onError;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, onResult, onError] {
        GameBackend::GameBackendClient::GetLeaderboardAroundPlayer(
            request,
            [onResult](const GameBackend::GetLeaderboardAroundPlayerResult& result) {
                if (onResult) onResult(result);
            },
            [onError](const Marvane::BackendError& error) {
                Engine::Debug::LogError(error.ErrorMessage);
                // Failures have to be reported as well as logged:
                // DefineLeaderboardContinentCommand counts its open reads through these two
                // callbacks and would never finish if one stayed silent.
                if (onError) onError(error.ErrorMessage);
            });
    });
}

// Only the version is copied out of `state`, at construction. The state may change or go away
// before Execute, and a version set on it later is not seen.
GetLeaderboardRewardRankCommand::GetLeaderboardRewardRankCommand(
    std::string sdName, const Marvane::Contexts::GlobalLeaderboard::GlobalLeaderboardState& state,
    std::string myBackendPlayerId, std::function<void(int)> onResult)
    : _sdName(std::move(sdName)),
      _version(state.Version),
      _myBackendPlayerId(std::move(myBackendPlayerId)),
      _onResult(std::move(onResult)) {}

void GetLeaderboardRewardRankCommand::Execute() {
    auto onResult = _onResult;
    // Version 0 is the first season: there is no earlier one to have a rank in.
    if (_version == 0) {
        if (onResult) onResult(-1);
        return;
    }
    GameBackend::GetLeaderboardRequest request;
    request.StatisticName = _sdName;
    request.StartPosition = 0;
    request.MaxResultsCount = GetLeaderboardPositionsDataCommand::MAX_RESULTS;
    // Asks for the season before the cached one: version 3 reads version 2. The check for 0 above
    // keeps this from becoming -1.
    request.Version = _version - 1;
    std::string me = _myBackendPlayerId;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, me, onResult] {
        GameBackend::GameBackendClient::GetLeaderboard(
            request,
            [me, onResult](const GameBackend::GetLeaderboardResult& result) {
                // Positions start at 0, so first place is 0 and -1 is free to mean that the player
                // is not in the list.
                int rank = -1;
                for (const auto& entry : result.Leaderboard) {
                    if (entry.PlayerId == me) {
                        rank = entry.Position;
                        break;
                    }
                }
                if (onResult) onResult(rank);
            },
            [onResult](const Marvane::BackendError& error) {
                Engine::Debug::LogError(error.ErrorMessage);
                // A failed read gives the same -1 as an absent player, so the caller cannot tell
                // the two apart.
                if (onResult) onResult(-1);
            });
    });
}

std::optional<Engine::WallTime> GetLeaderboardScheduleDataCommand::SeasonEnd(Engine::WallTime start,
                                                                             LeaderboardResetFrequencyTypeId frequency) {
    using namespace std::chrono;
    // There is no default case, so a compiler that checks enum switches can point out a new
    // frequency left unhandled. A value outside the cases falls through to the throw at the end.
    switch (frequency) {
        case LeaderboardResetFrequencyTypeId::Manually:
            return std::nullopt;
        case LeaderboardResetFrequencyTypeId::Hourly:
            return start + hours(1);
        case LeaderboardResetFrequencyTypeId::Daily:
            return start + hours(24);
        case LeaderboardResetFrequencyTypeId::Weekly:
            return start + hours(24 * 7);
        case LeaderboardResetFrequencyTypeId::Monthly: {
            // Calendar dates carry no time of day, so the start is split into its day and the
            // rest; the rest is added back in the return below.
            auto day = floor<days>(start);
            year_month_day date{sys_days(day)};
            year_month_day next = date + months(1);
            // Adding a month keeps the day number, which may not exist in the next month. A start
            // on 31 January at 10:00 gives 31 February, which is not ok() and becomes the last day
            // of February, still at 10:00. Without this step the conversion to days would run on
            // into March.
            if (!next.ok()) next = next.year() / next.month() / last;
            return time_point_cast<microseconds>(sys_days(next) + (start - day));
        }
    }
    throw std::out_of_range("LeaderboardResetFrequencyTypeId");
}

void GetLeaderboardScheduleDataCommand::Execute() {
    GameBackend::GetPlayerStatisticVersionsRequest request;
    request.StatisticName = _sd.Name();
    auto onSuccess = _onSuccess;
    auto frequency = _sd.ResetFrequencyTypeId();
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, onSuccess, frequency] {
        GameBackend::GameBackendClient::GetPlayerStatisticVersions(
            request,
            [onSuccess, frequency](const GameBackend::GetPlayerStatisticVersionsResult& result) {
                // With no versions, or no start time below, the callback is not called at all. A
                // call with none is kept for boards that are reset by hand.
                if (result.StatisticVersions.empty()) return;
                // Takes the last entry as the current season, which relies on the reply listing
                // versions from oldest to newest.
                const auto& last = result.StatisticVersions.back();
                // The scheduled time comes first, so a late activation does not shift the season's
                // end: a daily board scheduled for 00:00 but activated at 00:03 still ends at
                // 00:00 the next day.
                auto start = last.ScheduledActivationTime ? last.ScheduledActivationTime : last.ActivationTime;
                if (!start) return;
                auto end = SeasonEnd(*start, frequency);
                if (!onSuccess) return;
                if (!end) {
                    onSuccess(std::nullopt);
                    return;
                }
                // The difference is passed on as it is, so an end that has already gone by gives a
                // negative time.
                onSuccess(LeaderboardScheduleData(*end - Engine::Time::UtcNow()));
            },
            [](const Marvane::BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
    });
}

std::optional<ContinentCode> DefineLeaderboardContinentCommand::ContinentOf(const std::string& code) {
    // Walks the enum by number, which needs its values to run from 0 without gaps and SA to be the
    // last. A continent added after SA would not be found until this bound is moved. The text has
    // to match the name exactly.
    for (int i = 0; i <= static_cast<int>(ContinentCode::SA); ++i) {
        auto continent = static_cast<ContinentCode>(i);
        if (::Model::Leaderboards::ContinentName(continent) == code) return continent;
    }
    return std::nullopt;
}

void DefineLeaderboardContinentCommand::Execute() {
    auto onResult = _onResult;
    // Nothing to read: the answer is none, at once.
    if (_userLocations.empty()) {
        if (onResult) onResult(std::nullopt);
        return;
    }
    // Shared by all the replies and owned through shared_ptr, because they can arrive after
    // Execute has returned.
    struct Search {
        // Starting from 0 with a strict comparison means a board with 0 points never wins. Replies
        // of 0, 120 and 80 pick the continent with 120; on a tie the reply that came first stays.
        std::int32_t bestValue = 0;
        std::optional<ContinentCode> best;
        std::size_t pending = 0;
    };
    auto search = std::make_shared<Search>();
    // Set to the full count before any read starts. Counting up inside the loop could reach zero
    // after the first reply if that one came at once, and report too early.
    search->pending = _userLocations.size();
    ::Model::StaticDatas::LeaderboardContainerStaticData boards;
    for (const auto& location : _userLocations) {
        std::optional<ContinentCode> continent = ContinentOf(location.ContinentCode);
        auto code = ::Model::StaticDatas::LeaderboardContainerStaticData::GetSupportedUserContinentCode(continent);
        const auto* sd = boards.GetLeaderboardDataByContinent(code);
        // Runs once for each read, whether it succeeded or failed, and the last one reports the
        // result. The counter is a plain number without a lock, so the replies must not run at the
        // same time.
        auto done = [search, onResult] {
            if (--search->pending == 0 && onResult) onResult(search->best);
        };
        // The command is a temporary that is gone at the end of this statement; its reply still
        // works because Execute copied the callbacks.
        GetLeaderboardMinePositionsDataCommand(
            *sd,
            [search, continent, done](const GameBackend::GetLeaderboardAroundPlayerResult& result) {
                if (!result.Leaderboard.empty() && result.Leaderboard.front().StatValue > search->bestValue) {
                    search->bestValue = result.Leaderboard.front().StatValue;
                    // Keeps the location's own continent, not the supported one whose board was
                    // read.
                    search->best = continent;
                }
                // Has to come after the update above, or the last reply would report before its
                // own points were counted.
                done();
            },
            [done](const std::string&) { done(); })
            .Execute();
    }
}

}  // namespace Model::Commands::UserCommands::LeaderboardCommands
