#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace Standin {

// One value bound to a statement parameter or read from a row.
using DbValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using DbRow = std::vector<DbValue>;

// The stand-in's one SQLite file. Every query takes its values as bound parameters, never as
// text spliced into the SQL. Calls are serialised by a lock, since the HTTP server answers on
// several threads.
class StandinDatabase {
public:
    // Schema version this build writes; older files are migrated step by step on open.
    static constexpr int SchemaVersion = 11;

    StandinDatabase() = default;
    ~StandinDatabase();
    StandinDatabase(const StandinDatabase&) = delete;
    StandinDatabase& operator=(const StandinDatabase&) = delete;

    // Opens (creating when absent) and migrates the file. False with `error` set on failure,
    // also for a file written by a newer build.
    bool Open(const std::filesystem::path& path, std::string& error);
    int Version();
    // Whether a write can be made now: one is made and rolled back. False with `error` when the
    // file cannot take it (read-only, locked past the busy wait, gone bad).
    bool Writable(std::string& error);

    // Runs one statement; false with `error` set on failure.
    bool Execute(const std::string& sql, const std::vector<DbValue>& parameters, std::string& error);
    // Runs one query and returns its rows; none on failure.
    std::optional<std::vector<DbRow>> Query(const std::string& sql, const std::vector<DbValue>& parameters,
                                            std::string& error);
    // Runs `work` inside one transaction; rolled back when it returns false.
    bool Transaction(const std::function<bool(std::string& error)>& work, std::string& error);

    // Title data, key -> raw text.
    bool PutTitleData(const std::map<std::string, std::string>& entries, std::string& error);
    std::optional<std::map<std::string, std::string>> TitleData(const std::vector<std::string>* keys,
                                                                std::string& error);
    // The player id of a live entity token; none when the token is missing, unknown or expired.
    std::optional<std::string> PlayerOfToken(const std::string& token, std::int64_t nowUnixSeconds);

private:
    bool ExecuteLocked(const std::string& sql, const std::vector<DbValue>& parameters, std::string& error);
    std::optional<std::vector<DbRow>> QueryLocked(const std::string& sql, const std::vector<DbValue>& parameters,
                                                  std::string& error);
    bool Migrate(std::string& error);

    sqlite3* _db = nullptr;
    std::recursive_mutex _lock;
};

}  // namespace Standin
