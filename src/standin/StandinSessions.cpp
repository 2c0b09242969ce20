/*
 * Keeps a region-keyed list of published sessions in memory, and uses database rows to remember
 * who was checked into a match and which writes a match has used up. The list methods all pass
 * their region through RegionKey and hold _mutex, so the two maps change together. The player and
 * write methods take no _mutex and rely on the database instead. Both kinds of one-time write
 * share TakeWrite and ReleaseWrite and differ in table and column. A caller takes a write first,
 * performs it, and releases it if performing it failed.
 */
#include "standin/StandinSessions.h"

#include <cctype>

#include "platform/net/HttpSessionDirectory.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinLog.h"

namespace Standin {

// Checks run before the lock and before either map changes, so a refused session leaves no trace.
// `why` carries the reason for both refusals.
StandinSessions::PublishResult StandinSessions::Publish(const nlohmann::json& body, std::string& why) {
    auto session = Net::HttpSessionDirectory::FromJson(body, why);
    if (!session) return PublishResult::Malformed;
    if (session->ConnectionsMax <= 0) {
        why = "a session without capacity is not listed";
        return PublishResult::Malformed;
    }
    std::lock_guard lock(_mutex);
    // The name may be reused by the id that holds it, which is what lets a session publish itself
    // again. With "Alpha" held by id 7, id 7 goes on to update its entry and id 8 gets NameTaken.
    auto name = _names.find(session->HostName);
    if (name != _names.end() && name->second != session->Id) {
        why = "the session name is taken";
        return PublishResult::NameTaken;
    }
    _names[session->HostName] = session->Id;
    // Stored in the form the directory's own reader produced, so a list answers only clean values.
    nlohmann::json stored = Net::HttpSessionDirectory::ToJson(*session);
    auto& list = _regions[RegionKey(session->Region)];
    // Replacing in place keeps the entry's position, so an update doesn't move a session in List.
    for (auto& [id, entry] : list) {
        if (id == session->Id) {
            entry = std::move(stored);
            return PublishResult::Updated;
        }
    }
    list.emplace_back(session->Id, std::move(stored));
    return PublishResult::Published;
}

// Touches no member state, so it needs no lock and can be called while _mutex is held. Both sides
// of the comparison are put in capitals, and so is the mapped result. A region the mapping doesn't
// know becomes its own key.
std::string StandinSessions::RegionKey(std::string_view region) {
    auto upper = [](std::string_view text) {
        std::string out(text);
        // The cast to unsigned char matters: std::toupper has undefined behaviour for a negative
        // char, which a non-ASCII byte can be.
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string given = upper(region);
    for (const auto& [hosted, runtime] : Marvane::MatchmakingProcess::RegionsMap)
        if (upper(hosted) == given) return upper(runtime);
    return given;
}

// The entry goes but _names is left alone, so the name stays bound to this id. An unknown region
// returns early, which avoids creating an empty list for it.
bool StandinSessions::Unpublish(const std::string& region, const std::string& id) {
    std::lock_guard lock(_mutex);
    auto it = _regions.find(RegionKey(region));
    if (it == _regions.end()) return false;
    return std::erase_if(it->second, [&](const auto& entry) { return entry.first == id; }) > 0;
}

std::optional<std::string> StandinSessions::HostNameOf(const std::string& region, const std::string& id) const {
    std::lock_guard lock(_mutex);
    auto it = _regions.find(RegionKey(region));
    if (it == _regions.end()) return std::nullopt;
    for (const auto& [entryId, entry] : it->second) {
        // An entry stored without a HostName yields an empty string, which differs from the
        // nullopt of an unlisted session.
        if (entryId == id) return entry.value("HostName", std::string());
    }
    return std::nullopt;
}

// Walks all regions because _names records the id of a name but not where it is listed. Emptied
// regions keep their key with an empty list.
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
    // Created as an array up front, so an unknown region answers [] and not null.
    nlohmann::json sessions = nlohmann::json::array();
    auto it = _regions.find(RegionKey(region));
    if (it != _regions.end()) {
        for (const auto& entry : it->second) sessions.push_back(entry.second);
    }
    return sessions;
}

bool StandinSessions::AddPlayer(const std::string& matchSessionId, const std::string& playerId) {
    std::string error;
    // OR IGNORE makes a repeated check of the same player succeed when the row already exists.
    if (_database.Execute("INSERT OR IGNORE INTO match_players (session_id, player_id) VALUES (?1, ?2)",
                          {matchSessionId, playerId}, error)) {
        return true;
    }
    StandinLog("cannot store the player of session " + matchSessionId + ": " + error);
    return false;
}

// A failed read is logged and answers false, so a storage error counts as "not a player" and
// callers refuse.
bool StandinSessions::HasPlayer(const std::string& matchSessionId, const std::string& playerId) const {
    std::string error;
    auto rows = _database.Query("SELECT 1 FROM match_players WHERE session_id = ?1 AND player_id = ?2",
                                {matchSessionId, playerId}, error);
    if (!rows) StandinLog("cannot read the players of session " + matchSessionId + ": " + error);
    return rows && !rows->empty();
}

// Looks for the row and inserts it in one transaction, so the test and the claim belong together.
// False means either that the write was taken before or that the database failed; only the second
// is logged.
bool StandinSessions::TakeWrite(const char* table, const char* column, const std::string& matchSessionId,
                                const std::string& playerId, const std::string& name) {
    // Table and column names can't be bound as parameters, so they are joined into the text, while
    // the three values stay bound as ?1 to ?3.
    const std::string where = std::string(" FROM ") + table + " WHERE session_id = ?1 AND player_id = ?2 AND " + column +
                              " = ?3";
    std::string error;
    bool taken = false;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            auto rows = _database.Query("SELECT 1" + where, {matchSessionId, playerId, name}, err);
            if (!rows) return false;
            taken = rows->empty();
            // An existing row ends the transaction successfully without inserting. That is why
            // `ok` alone doesn't tell whether this call won the write.
            return !taken || _database.Execute(std::string("INSERT INTO ") + table + " (session_id, player_id, " + column +
                                                   ") VALUES (?1, ?2, ?3)",
                                               {matchSessionId, playerId, name}, err);
        },
        error);
    if (!ok) StandinLog(std::string("cannot take the ") + column + " write of session " + matchSessionId + ": " + error);
    // Both are needed: `taken` is set before the insert runs, so it can be true although the
    // insert then failed.
    return ok && taken;
}

// Deletes the row TakeWrite inserted, so call it only for a write this caller took; otherwise it
// would reopen someone else's. A failed delete is logged and the write stays used.
void StandinSessions::ReleaseWrite(const char* table, const char* column, const std::string& matchSessionId,
                                   const std::string& playerId, const std::string& name) {
    std::string error;
    if (!_database.Execute(std::string("DELETE FROM ") + table + " WHERE session_id = ?1 AND player_id = ?2 AND " +
                               column + " = ?3",
                           {matchSessionId, playerId, name}, error)) {
        StandinLog(std::string("cannot give back the ") + column + " write of session " + matchSessionId + ": " + error);
    }
}

bool StandinSessions::TakeStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                                         const std::string& statistic) {
    return TakeWrite("match_statistic_writes", "statistic", matchSessionId, playerId, statistic);
}

void StandinSessions::ReleaseStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                                            const std::string& statistic) {
    ReleaseWrite("match_statistic_writes", "statistic", matchSessionId, playerId, statistic);
}

bool StandinSessions::TakeReadOnlyWrite(const std::string& matchSessionId, const std::string& playerId,
                                        const std::string& key) {
    return TakeWrite("match_read_only_writes", "record_key", matchSessionId, playerId, key);
}

void StandinSessions::ReleaseReadOnlyWrite(const std::string& matchSessionId, const std::string& playerId,
                                           const std::string& key) {
    ReleaseWrite("match_read_only_writes", "record_key", matchSessionId, playerId, key);
}

}  // namespace Standin
