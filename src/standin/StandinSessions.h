#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Standin {

class StandinDatabase;

// The networking runtime's session directory and the players each match session has checked in.
// The directory is kept in memory (a restart forgets it, as a restart of the real service would
// drop its sessions); the checked-in players and the statistic and read-only writes are kept in the database,
// so a match that outlives a restart of the stand-in still has them. Safe to use from the
// server's worker threads.
class StandinSessions {
public:
    explicit StandinSessions(StandinDatabase& database) : _database(database) {}

    enum class PublishResult { Published, Updated, NameTaken, Malformed };

    // Adds the session to its region's list, or replaces the entry of the same id. A session name
    // is taken once: another id under a name already used (even by a session that has gone) is
    // refused. A session of no capacity (a single-player one) is malformed: it is never listed.
    PublishResult Publish(const nlohmann::json& session, std::string& why);
    // False when the region holds no session of that id.
    bool Unpublish(const std::string& region, const std::string& id);
    // The name (HostName) of the region's session of that id; none when it is not listed.
    std::optional<std::string> HostNameOf(const std::string& region, const std::string& id) const;
    // Removes every listed session of that name, in any region (the name stays taken); how many.
    std::size_t DropSessionsNamed(const std::string& hostName);
    // The region's sessions in the order they were first published.
    nlohmann::json List(const std::string& region) const;
    // The name a region is kept under: the networking runtime's region ("EU") for a hosted region
    // ("NorthEurope") by the game's own mapping, and any region's letters in capitals, so the
    // hosted name, the runtime name and any letter case all find the same sessions.
    static std::string RegionKey(std::string_view region);

    // The match server checked this player's ticket for the match session (its hosting session id).
    // False when it could not be stored.
    bool AddPlayer(const std::string& matchSessionId, const std::string& playerId);
    bool HasPlayer(const std::string& matchSessionId, const std::string& playerId) const;
    // The match server writes each statistic of a player once per session: true the first time
    // (the write is then the caller's to make), false ever after. A write that failed is given
    // back with ReleaseStatisticWrite, so a retry can make it.
    bool TakeStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                            const std::string& statistic);
    void ReleaseStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                               const std::string& statistic);
    // The same, for each read-only record of a player.
    bool TakeReadOnlyWrite(const std::string& matchSessionId, const std::string& playerId, const std::string& key);
    void ReleaseReadOnlyWrite(const std::string& matchSessionId, const std::string& playerId, const std::string& key);

private:
    // `table` and `column` are this class's own names, never outside input.
    bool TakeWrite(const char* table, const char* column, const std::string& matchSessionId,
                   const std::string& playerId, const std::string& name);
    void ReleaseWrite(const char* table, const char* column, const std::string& matchSessionId,
                      const std::string& playerId, const std::string& name);

    mutable std::mutex _mutex;
    // Region -> (id, session JSON) in publish order.
    std::map<std::string, std::vector<std::pair<std::string, nlohmann::json>>> _regions;
    // Session name -> the id that took it.
    std::map<std::string, std::string> _names;
    StandinDatabase& _database;
};

}  // namespace Standin
