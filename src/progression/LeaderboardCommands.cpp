#include "progression/LeaderboardCommands.h"

#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Model::Leaderboards {

namespace {
const char kKey[] = "leaderboard_data";
}

std::string ContinentLeaderboardStatistic(ContinentCode code) {
    return "TotalPointsByContinent_PROD_" + ContinentName(code);
}

std::string SendUserLeaderboardDataToServerCommand::RecordText(const UserLeaderboardData& data) {
    GameBackend::Json record = GameBackend::Json::object();
    record["LeaderboardContinent"] = data.LeaderboardContinent
                                         ? GameBackend::Json(static_cast<int>(*data.LeaderboardContinent))
                                         : GameBackend::Json(nullptr);
    record["Version"] = data.Version;
    return record.dump();
}

void SendUserLeaderboardDataToServerCommand::Execute() {
    ContinentCode continent = _continent;
    if (!_updateVersion) {
        PlayerDataWriter::Save(kKey, RecordText({continent, _version}));
        return;
    }
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([continent] {
        GameBackend::GetLeaderboardAroundPlayerRequest request;
        request.StatisticName = ContinentLeaderboardStatistic(continent);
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
                if (onNeedUpdate) onNeedUpdate(static_cast<std::int64_t>(result.Version) != stored, result);
            },
            [](const Marvane::BackendError& error) {
                Engine::Debug::LogError("Error on GetLeaderboardMinePositionsDataCommand: " + error.ErrorMessage);
            });
    });
}

}  // namespace Model::Leaderboards
