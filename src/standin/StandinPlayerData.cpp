/*
 * Reads and writes the per-player tables and shapes their rows into the JSON objects that the
 * routes send. A read returns none only when a query fails, with the reason in `error`; a player
 * without rows gets an empty, zero or null result instead. Writes of several records run in one
 * transaction. Player data comes in two sets, told apart by the read_only column, and each set has
 * its own version row.
 */
#include "standin/StandinPlayerData.h"

#include <algorithm>
#include <chrono>

#include "platform/json/JsonRecord.h"

namespace Standin {

namespace {

// A NULL or a value of another type becomes an empty string, so callers that must tell NULL apart
// test the variant themselves.
std::string Text(const DbValue& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

std::int64_t Integer(const DbValue& value) {
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

std::string Utc(std::int64_t unix) {
    return JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(unix)));
}

// The stored form of the read_only column. Reads and writes must both use it, or a set's records
// and its version would no longer meet.
std::int64_t Flag(bool readOnly) { return readOnly ? 1 : 0; }

}  // namespace

// The key filter runs here, after the whole set has been read. A requested key with no record is
// simply left out. A null `keys` means everything, while an empty list matches nothing and gives
// an empty object.
std::optional<nlohmann::ordered_json> StandinPlayerData::Data(const std::string& playerId, bool readOnly,
                                                              const std::vector<std::string>* keys,
                                                              std::string& error) {
    auto rows = _database.Query(
        "SELECT key, value, updated_unix FROM player_data WHERE player_id = ?1 AND read_only = ?2 ORDER BY key",
        {playerId, Flag(readOnly)}, error);
    if (!rows) return std::nullopt;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const auto& row : *rows) {
        std::string key = Text(row[0]);
        if (keys && std::find(keys->begin(), keys->end(), key) == keys->end()) continue;
        data[key] = {{"Value", Text(row[1])}, {"LastUpdated", Utc(Integer(row[2]))}, {"Permission", "Private"}};
    }
    return data;
}

std::optional<std::uint32_t> StandinPlayerData::DataVersion(const std::string& playerId, bool readOnly,
                                                            std::string& error) {
    auto rows = _database.Query("SELECT version FROM player_data_versions WHERE player_id = ?1 AND read_only = ?2",
                                {playerId, Flag(readOnly)}, error);
    if (!rows) return std::nullopt;
    // No row means the set has not been written yet, which is a valid answer and differs from the
    // none of a failed query.
    if (rows->empty()) return 0u;
    return static_cast<std::uint32_t>(Integer((*rows)[0][0]));
}

// The version counts calls, not keys. With a set at version 4, the changes {a: "1", b: none} store
// a, delete b and return 5. An empty map would still move the version on, so callers should decide
// beforehand whether there is anything to write.
std::optional<std::uint32_t> StandinPlayerData::UpdateData(
    const std::string& playerId, bool readOnly, const std::map<std::string, std::optional<std::string>>& changes,
    std::int64_t nowUnix, std::string& error) {
    std::uint32_t version = 0;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            for (const auto& [key, value] : changes) {
                // `excluded` is the row the INSERT tried to add, so an existing key takes on the
                // new value and time. The conflict clause relies on a unique index over exactly
                // these three columns.
                bool done = value ? _database.Execute(
                                        "INSERT INTO player_data (player_id, read_only, key, value, updated_unix) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(player_id, read_only, key) "
                                        "DO UPDATE SET value = excluded.value, updated_unix = excluded.updated_unix",
                                        {playerId, Flag(readOnly), key, *value, nowUnix}, err)
                                  : _database.Execute(
                                        "DELETE FROM player_data WHERE player_id = ?1 AND read_only = ?2 AND key = ?3",
                                        {playerId, Flag(readOnly), key}, err);
                if (!done) return false;
            }
            // The first write inserts version 1 and later ones add one. It stands outside the loop
            // so that a call with several keys counts once.
            if (!_database.Execute("INSERT INTO player_data_versions (player_id, read_only, version) "
                                   "VALUES (?1, ?2, 1) ON CONFLICT(player_id, read_only) "
                                   "DO UPDATE SET version = version + 1",
                                   {playerId, Flag(readOnly)}, err)) {
                return false;
            }
            // Read back inside the same transaction, so the number belongs to this write and not
            // to a later one.
            auto current = DataVersion(playerId, readOnly, err);
            if (!current) return false;
            version = *current;
            return true;
        },
        error);
    // `version` may already be set when the transaction itself fails to complete, so it is
    // returned only on success.
    if (!ok) return std::nullopt;
    return version;
}

std::optional<nlohmann::ordered_json> StandinPlayerData::Statistics(const std::string& playerId,
                                                                    const std::vector<std::string>* names,
                                                                    std::string& error) {
    // The LEFT JOIN keeps statistics that have no version row; COALESCE reports those as version
    // 0, the same default StatisticVersion uses.
    auto rows = _database.Query(
        "SELECT s.name, s.value, COALESCE(v.version, 0) FROM statistics s "
        "LEFT JOIN statistic_versions v ON v.name = s.name WHERE s.player_id = ?1 ORDER BY s.name",
        {playerId}, error);
    if (!rows) return std::nullopt;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& row : *rows) {
        std::string name = Text(row[0]);
        if (names && std::find(names->begin(), names->end(), name) == names->end()) continue;
        list.push_back({{"StatisticName", name}, {"Value", Integer(row[1])}, {"Version", Integer(row[2])}});
    }
    return list;
}

// Each value replaces the stored one; nothing is added up and no maximum is kept, so 5 followed by
// 3 leaves 3. The statistics' versions are not touched.
bool StandinPlayerData::UpdateStatistics(const std::string& playerId, const std::map<std::string, std::int64_t>& values,
                                         std::string& error) {
    return _database.Transaction(
        [&](std::string& err) {
            for (const auto& [name, value] : values) {
                if (!_database.Execute("INSERT INTO statistics (player_id, name, value) VALUES (?1, ?2, ?3) "
                                       "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value",
                                       {playerId, name, value}, err)) {
                    return false;
                }
            }
            return true;
        },
        error);
}

std::optional<std::uint32_t> StandinPlayerData::StatisticVersion(const std::string& name, std::string& error) {
    auto rows = _database.Query("SELECT version FROM statistic_versions WHERE name = ?1", {name}, error);
    if (!rows) return std::nullopt;
    if (rows->empty()) return 0u;
    return static_cast<std::uint32_t>(Integer((*rows)[0][0]));
}

// Loads the statistic's whole board and cuts a window out of it, so the cost grows with the number
// of players who have a value. Equal values are ordered by player id, which keeps positions stable
// from call to call.
std::optional<nlohmann::ordered_json> StandinPlayerData::LeaderboardAroundPlayer(const std::string& playerId,
                                                                                 const std::string& name,
                                                                                 int maxResults, std::string& error) {
    auto rows = _database.Query(
        "SELECT player_id, value FROM statistics WHERE name = ?1 ORDER BY value DESC, player_id", {name}, error);
    if (!rows) return std::nullopt;
    std::vector<std::pair<std::string, std::int64_t>> board;
    for (const auto& row : *rows) board.emplace_back(Text(row[0]), Integer(row[1]));
    auto mine = std::find_if(board.begin(), board.end(), [&](const auto& entry) { return entry.first == playerId; });
    // The extra entry exists only in memory and goes to the very end, even below negative values.
    // emplace_back may move the vector's storage, so `mine` has to be taken again.
    if (mine == board.end()) {
        board.emplace_back(playerId, 0);
        mine = board.end() - 1;
    }
    // At least one row is kept, so the window is not empty.
    int count = std::clamp(maxResults, 1, 100);
    long centre = mine - board.begin();
    // Centres the window, then shifts it to stay on the board. With 20 entries and a count of 10,
    // centre 10 gives 5 to 14, centre 2 gives min(-3, 10), raised to 0, and centre 18 gives
    // min(13, 10) = 10, so the last ten. A board of 4 entries starts at 0 and ends at 4.
    long first = std::max(0L, std::min(centre - count / 2, static_cast<long>(board.size()) - count));
    long last = std::min(static_cast<long>(board.size()), first + count);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (long i = first; i < last; ++i) {
        // Position is the index on the whole board, not within the window.
        list.push_back({{"PlayerId", board[static_cast<std::size_t>(i)].first},
                        {"DisplayName", nullptr},
                        {"StatValue", board[static_cast<std::size_t>(i)].second},
                        {"Position", i}});
    }
    return list;
}

std::optional<nlohmann::ordered_json> StandinPlayerData::Wallet(const std::string& playerId, std::string& error) {
    auto rows = _database.Query("SELECT currency, amount FROM wallet WHERE player_id = ?1 ORDER BY currency",
                                {playerId}, error);
    if (!rows) return std::nullopt;
    nlohmann::ordered_json wallet = nlohmann::ordered_json::object();
    // A currency without a row is absent from the object, not listed as 0.
    for (const auto& row : *rows) wallet[Text(row[0])] = Integer(row[1]);
    return wallet;
}

// Sections that were not asked for are left out, not set to null; the values to date are included
// regardless of the flags. Asking for locations can write a row, so this is not a pure read.
std::optional<nlohmann::ordered_json> StandinPlayerData::Profile(const std::string& playerId, bool withLocations,
                                                                 bool withCreation, std::string& error,
                                                                 bool withAvatar) {
    nlohmann::ordered_json profile;
    profile["PlayerId"] = playerId;
    if (withCreation) {
        auto created = _database.Query("SELECT created_unix FROM accounts WHERE player_id = ?1", {playerId}, error);
        if (!created) return std::nullopt;
        // A missing account gives null here, whereas AccountInfo gives an empty string.
        profile["Created"] = created->empty() ? nlohmann::ordered_json(nullptr)
                                              : nlohmann::ordered_json(Utc(Integer((*created)[0][0])));
    }
    if (withAvatar) {
        auto avatar = _database.Query("SELECT avatar_url FROM accounts WHERE player_id = ?1", {playerId}, error);
        if (!avatar) return std::nullopt;
        // A missing account and a NULL address both give null.
        profile["AvatarUrl"] = avatar->empty() || !std::holds_alternative<std::string>((*avatar)[0][0])
                                   ? nlohmann::ordered_json(nullptr)
                                   : nlohmann::ordered_json(Text((*avatar)[0][0]));
    }
    if (withLocations) {
        // The location is fixed the first time it is asked for, so a later change of the default
        // never moves an existing player.
        if (!_database.Execute("INSERT OR IGNORE INTO profile_locations (player_id, continent, country) "
                               "VALUES (?1, ?2, ?3)",
                               {playerId, _defaultLocation.continent, _defaultLocation.country}, error)) {
            return std::nullopt;
        }
        // Read back instead of using the default, because the insert above does nothing when an
        // earlier location exists.
        auto rows = _database.Query("SELECT continent, country FROM profile_locations WHERE player_id = ?1",
                                    {playerId}, error);
        if (!rows) return std::nullopt;
        nlohmann::ordered_json locations = nlohmann::ordered_json::array();
        for (const auto& row : *rows) {
            locations.push_back({{"ContinentCode", Text(row[0])}, {"CountryCode", Text(row[1])}});
        }
        profile["Locations"] = std::move(locations);
    }
    auto values = _database.Query("SELECT currency, total FROM values_to_date WHERE player_id = ?1 ORDER BY currency",
                                  {playerId}, error);
    if (!values) return std::nullopt;
    nlohmann::ordered_json valuesToDate = nlohmann::ordered_json::array();
    // Taken from the USD row alone, with no conversion: rows of EUR 300 and USD 500 give 500, and
    // without a USD row it stays 0.
    std::int64_t usd = 0;
    for (const auto& row : *values) {
        if (Text(row[0]) == "USD") usd = Integer(row[1]);
        valuesToDate.push_back({{"Currency", Text(row[0])}, {"TotalValue", Integer(row[1])}});
    }
    profile["ValuesToDate"] = std::move(valuesToDate);
    profile["TotalValueToDateInUSD"] = usd;
    return profile;
}

// An unknown player is no failure: the answer then has an empty creation date and a null display
// name. The date appears twice, at the top level and inside TitleInfo.
std::optional<nlohmann::ordered_json> StandinPlayerData::AccountInfo(const std::string& playerId, std::string& error) {
    auto rows = _database.Query("SELECT created_unix, display_name FROM accounts WHERE player_id = ?1", {playerId}, error);
    if (!rows) return std::nullopt;
    std::string created = rows->empty() ? std::string() : Utc(Integer((*rows)[0][0]));
    nlohmann::ordered_json name = rows->empty() || !std::holds_alternative<std::string>((*rows)[0][1])
                                      ? nlohmann::ordered_json(nullptr)
                                      : nlohmann::ordered_json(Text((*rows)[0][1]));
    nlohmann::ordered_json info;
    info["PlayerId"] = playerId;
    info["Created"] = created;
    info["TitleInfo"] = {{"DisplayName", name}, {"Created", created}};
    return info;
}

}  // namespace Standin
