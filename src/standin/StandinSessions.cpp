#include "standin/StandinSessions.h"

#include "platform/net/HttpSessionDirectory.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinLog.h"

namespace Standin {

StandinSessions::PublishResult StandinSessions::Publish(const nlohmann::json& body, std::string& why) {
    auto session = Net::HttpSessionDirectory::FromJson(body, why);
    if (!session) return PublishResult::Malformed;
    if (session->ConnectionsMax <= 0) {
        why = "a session without capacity is not listed";
        return PublishResult::Malformed;
    }
    std::lock_guard lock(_mutex);
    auto name = _names.find(session->HostName);
    if (name != _names.end() && name->second != session->Id) {
        why = "the session name is taken";
        return PublishResult::NameTaken;
    }
    _names[session->HostName] = session->Id;
    // Stored in the form the directory's own reader produced, so a list answers only clean values.
    nlohmann::json stored = Net::HttpSessionDirectory::ToJson(*session);
    auto& list = _regions[session->Region];
    for (auto& [id, entry] : list) {
        if (id == session->Id) {
            entry = std::move(stored);
            return PublishResult::Updated;
        }
    }
    list.emplace_back(session->Id, std::move(stored));
    return PublishResult::Published;
}

bool StandinSessions::Unpublish(const std::string& region, const std::string& id) {
    std::lock_guard lock(_mutex);
    auto it = _regions.find(region);
    if (it == _regions.end()) return false;
    return std::erase_if(it->second, [&](const auto& entry) { return entry.first == id; }) > 0;
}

std::optional<std::string> StandinSessions::HostNameOf(const std::string& region, const std::string& id) const {
    std::lock_guard lock(_mutex);
    auto it = _regions.find(region);
    if (it == _regions.end()) return std::nullopt;
    for (const auto& [entryId, entry] : it->second) {
        if (entryId == id) return entry.value("HostName", std::string());
    }
    return std::nullopt;
}

std::size_t StandinSessions::DropSessionsNamed(const std::string& hostName) {
    std::lock_guard lock(_mutex);
    std::size_t dropped = 0;
    for (auto& [region, list] : _regions) {
        dropped += std::erase_if(list, [&](const auto& entry) { return entry.second.value("HostName", "") == hostName; });
    }
    return dropped;
}

nlohmann::json StandinSessions::List(const std::string& region) const {
    std::lock_guard lock(_mutex);
    nlohmann::json sessions = nlohmann::json::array();
    auto it = _regions.find(region);
    if (it != _regions.end()) {
        for (const auto& entry : it->second) sessions.push_back(entry.second);
    }
    return sessions;
}

bool StandinSessions::AddPlayer(const std::string& matchSessionId, const std::string& playerId) {
    std::string error;
    if (_database.Execute("INSERT OR IGNORE INTO match_players (session_id, player_id) VALUES (?1, ?2)",
                          {matchSessionId, playerId}, error)) {
        return true;
    }
    StandinLog("cannot store the player of session " + matchSessionId + ": " + error);
    return false;
}

bool StandinSessions::HasPlayer(const std::string& matchSessionId, const std::string& playerId) const {
    std::string error;
    auto rows = _database.Query("SELECT 1 FROM match_players WHERE session_id = ?1 AND player_id = ?2",
                                {matchSessionId, playerId}, error);
    if (!rows) StandinLog("cannot read the players of session " + matchSessionId + ": " + error);
    return rows && !rows->empty();
}

bool StandinSessions::TakeStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                                         const std::string& statistic) {
    std::string error;
    bool taken = false;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            auto rows = _database.Query(
                "SELECT 1 FROM match_statistic_writes WHERE session_id = ?1 AND player_id = ?2 AND statistic = ?3",
                {matchSessionId, playerId, statistic}, err);
            if (!rows) return false;
            taken = rows->empty();
            return !taken || _database.Execute("INSERT INTO match_statistic_writes (session_id, player_id, statistic) "
                                               "VALUES (?1, ?2, ?3)",
                                               {matchSessionId, playerId, statistic}, err);
        },
        error);
    if (!ok) StandinLog("cannot take the statistic write of session " + matchSessionId + ": " + error);
    return ok && taken;
}

void StandinSessions::ReleaseStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                                            const std::string& statistic) {
    std::string error;
    if (!_database.Execute("DELETE FROM match_statistic_writes WHERE session_id = ?1 AND player_id = ?2 AND statistic = ?3",
                           {matchSessionId, playerId, statistic}, error)) {
        StandinLog("cannot give back the statistic write of session " + matchSessionId + ": " + error);
    }
}

}  // namespace Standin
