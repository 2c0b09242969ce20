#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/json/JsonRecord.h"

namespace Model::Leaderboards {

// The hosted backend's continent codes, stored by number in "leaderboard_data".
enum class ContinentCode : int { AF = 0, AN = 1, AS = 2, EU = 3, NA = 4, OC = 5, SA = 6 };

// The two-letter code of a continent ("EU").
inline std::string ContinentName(ContinentCode code) {
    static const char* const names[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
    int index = static_cast<int>(code);
    return index >= 0 && index < 7 ? names[index] : "";
}
// The board statistic of a continent: "TotalPointsByContinent_PROD_" followed by its code.
std::string ContinentLeaderboardStatistic(ContinentCode code);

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
