#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinServer.h"
#include "standin/StandinRules.h"
#include "standin/StandinSessions.h"

namespace Standin {

// The trophies: the daily trophy road (GrantItemForTrophies), the nine trophy boards with their
// monthly seasons, the season rewards and their unlock. Every change is one transaction.
class StandinTrophies {
public:
    // The box the tutorial grants once per account, outside the road.
    static constexpr const char kTutorialContainer[] = "LootboxTutorial";
    // The season reward of the continent boards; the only container granted sealed, so the only
    // one an unlock opens (every other box is granted with its contents already).
    static constexpr const char kSeasonRewardContainer[] = "LeaderboardsTop10";
    static constexpr int kDefaultRewardedPositions = 10;
    // Refusal of a client write of a board only the match server may write.
    static constexpr int kServerOnlyStatisticError = 1137;

    // The boards of trophies: "TotalPoints", "TotalPoints_PROD" and one per continent code.
    static const std::vector<std::string>& TrophyBoards();
    static bool IsTrophyBoard(const std::string& name);
    // Names a client may never write: the boards, and anything else under their prefixes.
    static bool IsServerOnlyStatistic(const std::string& name);

    // 00:00 UTC on the first of the month `unix` lies in, and of the month after.
    static std::int64_t MonthStartUnix(std::int64_t unix);
    static std::int64_t NextMonthStartUnix(std::int64_t unix);

    // Reads backend/trophyroad.json ({"CatalogVersion", "Containers": [item ids in road order]});
    // without it the road has no containers. False when a container is missing from the
    // catalogue or names no "RequiredTrophies".
    bool Load(const std::filesystem::path& contentDir, const StandinCatalog& catalog, std::string& error);
    const std::vector<std::string>& RoadContainers() const { return _containers; }

    // GrantItemForTrophies {"ItemId", "CatalogVersion"}: a road container not yet claimed today
    // whose "RequiredTrophies" today's trophies reach (by the day clock `dayNowUnix`), or the
    // tutorial box once per account. Grants the box with its bundle, as a purchase would.
    Envelope GrantItemForTrophies(const FunctionCall& call, StandinDatabase& database, const StandinCatalog& catalog,
                                  std::int64_t dayNowUnix) const;

    // Starts a new season of every trophy board when a first of the month has passed since the
    // last one (one step however many months passed): the boards move on one version, the old
    // values stay readable under the old version, and the top places of each continent board get
    // one season reward. The first call only records the running month.
    bool CatchUpSeasons(StandinDatabase& database, const StandinCatalog& catalog, std::int64_t nowUnix,
                        std::string& error);

    // Client/GetLeaderboard {StatisticName, StartPosition, MaxResultsCount 1..100, Version?}.
    std::optional<Envelope> Leaderboard(StandinDatabase& database, const nlohmann::json& body,
                                        std::int64_t nowUnix) const;
    // Why a match server's call for `playerId` is refused: without the credential, without the
    // match's session id, or for a player not checked in to that session. None when it is taken.
    static std::optional<Envelope> RefusedServerCall(const StandinSessions& sessions, bool fromMatchServer,
                                                     const std::string& matchSessionId, const std::string& playerId,
                                                     const char* what);
    // Server/UpdatePlayerStatistics {PlayerId, Statistics}: only with the credential, the match's
    // session id and for a player checked in to it. Trophy boards add the value; others take it.
    // Each statistic of a player is written at most once per session; the repeats are left out
    // and named in "AlreadyWritten".
    // The session must be one the hosting agent allocated (`sessionAllocated`), and each value
    // within what one match moves a statistic by (`bounds`): a board by at most the trophies of
    // one match either way, any other statistic (a place counter) up from its stored value by at
    // most one match's count; else the whole call is refused, "StatisticOutOfBounds".
    Envelope ServerUpdateStatistics(StandinDatabase& database, StandinSessions& sessions,
                                    const nlohmann::json& body, bool fromMatchServer,
                                    const std::string& matchSessionId, bool sessionAllocated,
                                    const StandinRules::MatchBounds& bounds) const;
    // Client/UnlockContainerInstance {ContainerItemInstanceId, CatalogVersion}: the player's own
    // sealed container is consumed and its bundle granted.
    std::optional<Envelope> UnlockContainerInstance(StandinDatabase& database, const StandinCatalog& catalog,
                                                    const nlohmann::json& body, const std::string& playerId) const;

private:
    bool RewardSeason(StandinDatabase& database, const StandinCatalog& catalog, std::int64_t nowUnix,
                      std::string& error) const;

    std::string _catalogVersion = "PROD1";
    std::vector<std::string> _containers;
    // The season start last seen, so most calls skip the database.
    std::atomic<std::int64_t> _seasonChecked{-1};
};

}  // namespace Standin
