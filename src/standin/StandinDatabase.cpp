#include "standin/StandinDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "standin/Sha256.h"

namespace Standin {

namespace {

// Schema steps: entry i brings a file from version i to version i + 1.
const char* const kMigrations[] = {
    // 0 -> 1: title data and the entity tokens the sign-in hands out.
    "CREATE TABLE title_data ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value TEXT NOT NULL);"
    "CREATE TABLE sessions ("
    "  token TEXT PRIMARY KEY NOT NULL,"
    "  player_id TEXT NOT NULL,"
    "  expires_unix INTEGER NOT NULL);",
    // 1 -> 2: accounts signed in by custom id, their sessions and inventories. Credentials are
    // kept only as SHA-256 digests (the old session table never held any).
    "DROP TABLE sessions;"
    "CREATE TABLE accounts ("
    "  player_id TEXT PRIMARY KEY NOT NULL,"
    "  custom_id_hash TEXT UNIQUE NOT NULL,"
    "  created_unix INTEGER NOT NULL,"
    "  last_login_unix INTEGER NOT NULL);"
    "CREATE TABLE sessions ("
    "  token_hash TEXT PRIMARY KEY NOT NULL,"
    "  ticket_hash TEXT NOT NULL,"
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  expires_unix INTEGER NOT NULL);"
    "CREATE INDEX sessions_by_player ON sessions(player_id);"
    "CREATE TABLE inventory ("
    "  item_instance_id TEXT PRIMARY KEY NOT NULL,"
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  item_id TEXT NOT NULL,"
    "  item_class TEXT NOT NULL,"
    "  catalog_version TEXT NOT NULL,"
    "  display_name TEXT NOT NULL,"
    "  remaining_uses INTEGER,"
    "  purchase_unix INTEGER NOT NULL,"
    "  unit_currency TEXT NOT NULL DEFAULT '',"
    "  unit_price INTEGER NOT NULL DEFAULT 0,"
    "  custom_data TEXT);"
    "CREATE INDEX inventory_by_player ON inventory(player_id);",
    // 2 -> 3: what the game stores per player: player data and read-only data (key -> JSON text,
    // each set with one version), statistics, the wallet, the profile's location and values to date.
    "CREATE TABLE player_data ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  read_only INTEGER NOT NULL,"
    "  key TEXT NOT NULL,"
    "  value TEXT NOT NULL,"
    "  updated_unix INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, read_only, key));"
    "CREATE TABLE player_data_versions ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  read_only INTEGER NOT NULL,"
    "  version INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, read_only));"
    "CREATE TABLE statistics ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  name TEXT NOT NULL,"
    "  value INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, name));"
    "CREATE TABLE statistic_versions ("
    "  name TEXT PRIMARY KEY NOT NULL,"
    "  version INTEGER NOT NULL);"
    "CREATE TABLE wallet ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  currency TEXT NOT NULL,"
    "  amount INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, currency));"
    "CREATE TABLE profile_locations ("
    "  player_id TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_id),"
    "  continent TEXT NOT NULL,"
    "  country TEXT NOT NULL);"
    "CREATE TABLE values_to_date ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  currency TEXT NOT NULL,"
    "  total INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, currency));",
    // 3 -> 4: the economy: each account's title display name (unique whatever its letter case),
    // the match reports already granted (so a repeated report grants nothing), and the quest and
    // achievement counts the match reports add up.
    "ALTER TABLE accounts ADD COLUMN display_name TEXT;"
    "CREATE UNIQUE INDEX accounts_by_display_name ON accounts(display_name COLLATE NOCASE);"
    "CREATE TABLE match_grants ("
    "  session_id TEXT NOT NULL,"
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  granted_unix INTEGER NOT NULL,"
    "  PRIMARY KEY (session_id, player_id));"
    "CREATE TABLE quest_progress ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  objective TEXT NOT NULL,"
    "  progress INTEGER NOT NULL,"
    "  expires_unix INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, objective));"
    "CREATE TABLE achievement_progress ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  objective TEXT NOT NULL,"
    "  progress INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, objective));",
    // 4 -> 5: sign-in by device id (digests only, apart from the custom ids), the custom tags of
    // each account's latest sign-in, the profile's avatar address, the starter set granted once,
    // the last focus report, and the achievement levels each player has claimed.
    "ALTER TABLE accounts ADD COLUMN avatar_url TEXT;"
    "CREATE TABLE device_logins ("
    "  kind TEXT NOT NULL,"
    "  id_hash TEXT NOT NULL,"
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  PRIMARY KEY (kind, id_hash));"
    "CREATE TABLE sign_in_tags ("
    "  player_id TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_id),"
    "  tags TEXT NOT NULL,"
    "  sent_unix INTEGER NOT NULL);"
    "CREATE TABLE starter_grants ("
    "  player_id TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_id),"
    "  granted_unix INTEGER NOT NULL);"
    "CREATE TABLE focus_reports ("
    "  player_id TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_id),"
    "  focused INTEGER NOT NULL,"
    "  reported_unix INTEGER NOT NULL);"
    "CREATE TABLE achievement_claims ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  objective TEXT NOT NULL,"
    "  claimed_level INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, objective));",
    // 5 -> 6: each player's latest push token, as a digest only.
    "CREATE TABLE push_tokens ("
    "  player_id TEXT PRIMARY KEY NOT NULL REFERENCES accounts(player_id),"
    "  token_hash TEXT NOT NULL,"
    "  subscribed_unix INTEGER NOT NULL);",
    // 6 -> 7: the daily quests each player has claimed, kept until that day's set expires.
    "CREATE TABLE quest_claims ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  objective TEXT NOT NULL,"
    "  expires_unix INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, objective));",
    // 7 -> 8: each player's personal store of the day as it was first offered, and which of its
    // slots were bought that day.
    "CREATE TABLE daily_offers ("
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  expires_unix INTEGER NOT NULL,"
    "  slot TEXT NOT NULL,"
    "  actual_item TEXT NOT NULL,"
    "  claimed INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, expires_unix, slot));",
    // 8 -> 9: the trophy boards' seasons: the values of every ended season under its version,
    // and the start of the running one.
    "CREATE TABLE statistic_history ("
    "  name TEXT NOT NULL,"
    "  version INTEGER NOT NULL,"
    "  player_id TEXT NOT NULL REFERENCES accounts(player_id),"
    "  value INTEGER NOT NULL,"
    "  PRIMARY KEY (name, version, player_id));"
    "CREATE TABLE leaderboard_seasons ("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  season_start_unix INTEGER NOT NULL);",
    // 9 -> 10: the hosting agent's allocations and the players each match session checked in,
    // so a restarted stand-in still takes the reports of the matches it allocated.
    "CREATE TABLE match_allocations ("
    "  session_id TEXT PRIMARY KEY,"
    "  server_id TEXT NOT NULL,"
    "  region TEXT NOT NULL,"
    "  token_digest TEXT NOT NULL,"
    "  initial_players TEXT NOT NULL,"
    "  allocated_unix INTEGER NOT NULL);"
    "CREATE TABLE match_players ("
    "  session_id TEXT NOT NULL,"
    "  player_id TEXT NOT NULL,"
    "  PRIMARY KEY (session_id, player_id));"
    "CREATE TABLE match_statistic_writes ("
    "  session_id TEXT NOT NULL,"
    "  player_id TEXT NOT NULL,"
    "  statistic TEXT NOT NULL,"
    "  PRIMARY KEY (session_id, player_id, statistic));",
    // 10 -> 11: the read-only records the match server wrote for each player of a session, so it
    // writes each once per match.
    "CREATE TABLE match_read_only_writes ("
    "  session_id TEXT NOT NULL,"
    "  player_id TEXT NOT NULL,"
    "  record_key TEXT NOT NULL,"
    "  PRIMARY KEY (session_id, player_id, record_key));",
};
static_assert(std::size(kMigrations) == StandinDatabase::SchemaVersion);

bool Bind(sqlite3_stmt* statement, const std::vector<DbValue>& parameters, std::string& error) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        int index = static_cast<int>(i + 1);
        int rc = std::visit(
            [&](const auto& value) -> int {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) {
                    return sqlite3_bind_null(statement, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return sqlite3_bind_int64(statement, index, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(statement, index, value);
                } else {
                    return sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                                             SQLITE_TRANSIENT);
                }
            },
            parameters[i]);
        if (rc != SQLITE_OK) {
            error = "bind failed";
            return false;
        }
    }
    return true;
}

DbValue Column(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_NULL:
            return nullptr;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            int bytes = sqlite3_column_bytes(statement, column);
            return std::string(text ? text : "", static_cast<std::size_t>(bytes));
        }
    }
}

}  // namespace

StandinDatabase::~StandinDatabase() {
    if (_db) sqlite3_close(_db);
}

bool StandinDatabase::Open(const std::filesystem::path& path, std::string& error) {
    std::lock_guard guard(_lock);
    if (_db) {
        sqlite3_close(_db);
        _db = nullptr;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The file holds token digests, names and player data: a new one is made owner-only, and
    // SQLite gives its -wal and -shm files the database file's mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.string().c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path.string() + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
        if (_db) sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(_db, 2000);
    ExecuteLocked("PRAGMA journal_mode=WAL", {}, error);
    error.clear();
    if (!Migrate(error)) {
        // SQLite names no file ("unable to open database file" for a folder it cannot write).
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

int StandinDatabase::Version() {
    std::lock_guard guard(_lock);
    std::string error;
    auto rows = QueryLocked("PRAGMA user_version", {}, error);
    if (!rows || rows->empty() || !std::holds_alternative<std::int64_t>((*rows)[0][0])) return -1;
    return static_cast<int>(std::get<std::int64_t>((*rows)[0][0]));
}

bool StandinDatabase::Migrate(std::string& error) {
    auto rows = QueryLocked("PRAGMA user_version", {}, error);
    if (!rows || rows->empty()) return false;
    int version = static_cast<int>(std::get<std::int64_t>((*rows)[0][0]));
    if (version > SchemaVersion) {
        error = "the database has schema version " + std::to_string(version) + ", newer than this build's " +
                std::to_string(SchemaVersion);
        return false;
    }
    while (version < SchemaVersion) {
        if (!ExecuteLocked("BEGIN IMMEDIATE", {}, error)) return false;
        char* message = nullptr;
        if (sqlite3_exec(_db, kMigrations[version], nullptr, nullptr, &message) != SQLITE_OK) {
            error = std::string("schema step ") + std::to_string(version + 1) + " failed: " + (message ? message : "");
            sqlite3_free(message);
            std::string ignored;
            ExecuteLocked("ROLLBACK", {}, ignored);
            return false;
        }
        // PRAGMA takes no bound parameter; the number is ours, not outside input.
        std::string next = "PRAGMA user_version = " + std::to_string(version + 1);
        if (!ExecuteLocked(next, {}, error) || !ExecuteLocked("COMMIT", {}, error)) {
            std::string ignored;
            ExecuteLocked("ROLLBACK", {}, ignored);
            return false;
        }
        ++version;
    }
    return true;
}

bool StandinDatabase::Execute(const std::string& sql, const std::vector<DbValue>& parameters, std::string& error) {
    std::lock_guard guard(_lock);
    return ExecuteLocked(sql, parameters, error);
}

std::optional<std::vector<DbRow>> StandinDatabase::Query(const std::string& sql, const std::vector<DbValue>& parameters,
                                                         std::string& error) {
    std::lock_guard guard(_lock);
    return QueryLocked(sql, parameters, error);
}

bool StandinDatabase::ExecuteLocked(const std::string& sql, const std::vector<DbValue>& parameters,
                                    std::string& error) {
    return QueryLocked(sql, parameters, error).has_value();
}

std::optional<std::vector<DbRow>> StandinDatabase::QueryLocked(const std::string& sql,
                                                               const std::vector<DbValue>& parameters,
                                                               std::string& error) {
    if (!_db) {
        error = "database not open";
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return std::nullopt;
    }
    std::vector<DbRow> rows;
    bool ok = Bind(statement, parameters, error);
    while (ok) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            error = sqlite3_errmsg(_db);
            ok = false;
            break;
        }
        DbRow row;
        int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) row.push_back(Column(statement, c));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    if (!ok) return std::nullopt;
    return rows;
}

bool StandinDatabase::Transaction(const std::function<bool(std::string& error)>& work, std::string& error) {
    std::lock_guard guard(_lock);
    if (!ExecuteLocked("BEGIN IMMEDIATE", {}, error)) return false;
    if (!work(error)) {
        std::string ignored;
        ExecuteLocked("ROLLBACK", {}, ignored);
        return false;
    }
    if (!ExecuteLocked("COMMIT", {}, error)) {
        std::string ignored;
        ExecuteLocked("ROLLBACK", {}, ignored);
        return false;
    }
    return true;
}

bool StandinDatabase::Writable(std::string& error) {
    std::lock_guard guard(_lock);
    if (!_db) {
        error = "the database is not open";
        return false;
    }
    if (sqlite3_db_readonly(_db, "main") == 1) {
        error = "the database file is read-only";
        return false;
    }
    if (!ExecuteLocked("BEGIN IMMEDIATE", {}, error)) return false;
    // The header's version written back unchanged: a real write to the file, then undone.
    auto rows = QueryLocked("PRAGMA user_version", {}, error);
    bool ok = rows && !rows->empty() && std::holds_alternative<std::int64_t>((*rows)[0][0]) &&
              ExecuteLocked("PRAGMA user_version = " + std::to_string(std::get<std::int64_t>((*rows)[0][0])), {}, error);
    std::string ignored;
    ExecuteLocked("ROLLBACK", {}, ignored);
    return ok;
}

bool StandinDatabase::PutTitleData(const std::map<std::string, std::string>& entries, std::string& error) {
    return Transaction(
        [&](std::string& err) {
            for (const auto& [key, value] : entries) {
                if (!ExecuteLocked("INSERT INTO title_data (key, value) VALUES (?1, ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                   {key, value}, err)) {
                    return false;
                }
            }
            return true;
        },
        error);
}

std::optional<std::map<std::string, std::string>> StandinDatabase::TitleData(const std::vector<std::string>* keys,
                                                                             std::string& error) {
    std::lock_guard guard(_lock);
    std::map<std::string, std::string> result;
    auto take = [&](const std::vector<DbRow>& rows) {
        for (const auto& row : rows) {
            if (row.size() == 2 && std::holds_alternative<std::string>(row[0]) &&
                std::holds_alternative<std::string>(row[1])) {
                result[std::get<std::string>(row[0])] = std::get<std::string>(row[1]);
            }
        }
    };
    if (keys == nullptr) {
        auto rows = QueryLocked("SELECT key, value FROM title_data", {}, error);
        if (!rows) return std::nullopt;
        take(*rows);
        return result;
    }
    for (const auto& key : *keys) {
        auto rows = QueryLocked("SELECT key, value FROM title_data WHERE key = ?1", {key}, error);
        if (!rows) return std::nullopt;
        take(*rows);
    }
    return result;
}

std::optional<std::string> StandinDatabase::PlayerOfToken(const std::string& token, std::int64_t nowUnixSeconds) {
    if (token.empty()) return std::nullopt;
    std::string error;
    auto rows = Query("SELECT player_id FROM sessions WHERE token_hash = ?1 AND expires_unix > ?2",
                      {Sha256Hex(token), nowUnixSeconds}, error);
    if (!rows || rows->empty() || !std::holds_alternative<std::string>((*rows)[0][0])) return std::nullopt;
    return std::get<std::string>((*rows)[0][0]);
}

}  // namespace Standin
