#include "standin/StandinTrophies.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "backend/Constants.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/BoundedJson.h"
#include "standin/StandinLedger.h"
#include "standin/StandinLog.h"
#include "standin/StandinMatchReport.h"

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::int64_t kDay = 24 * 60 * 60;
// These names are keys of stored statistics, and the continent boards are built as prefix plus
// code. Changing one would cut a board off from the rows already saved under its old name.
constexpr const char kGlobalBoard[] = "TotalPoints";
constexpr const char kGlobalBoardNew[] = "TotalPoints_PROD";
constexpr const char kContinentBoardPrefix[] = "TotalPointsByContinent_PROD_";
constexpr const char* const kContinents[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
constexpr const char kRewardedPositionsKey[] = "Leaderboards_PROD1";
constexpr std::size_t kMaxNameLength = 100;
constexpr std::size_t kMaxIdLength = 64;

// Gives an empty string for a value of another type, such as a database null. Code that must tell
// null from empty tests the type itself, as Leaderboard does for names.
std::string Text(const DbValue& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

// A value that isn't an integer reads as 0, so a null column doesn't throw.
std::int64_t Integer(const DbValue& value) {
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

// Limits to the 32-bit range but keeps the 64-bit type, so 3000000000 becomes 2147483647.
std::int64_t Clamp32(std::int64_t value) { return std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX); }

std::string Utc(std::int64_t unix) {
    return JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(unix)));
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // The year is counted from March, so January and February belong to the year before. That puts
    // the leap day at the very end of the year, where it shifts no other month.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years, the period after which the calendar repeats. Integer division rounds
    // toward zero, so 399 is subtracted for negative years to round down instead.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m. January is m = 10:
    // 1532 / 5 = 306 days from 1 March to 1 January.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in 400 years, and 719468 moves the origin from 1 March of year
    // 0 to 1970-01-01. For that date: year 1969, era 4, year of era 369, day of era 135080, and 4
    // * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil, except that it gives only year and month; the callers need no day
// because they go to the first of a month.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365, so the last day of a leap year doesn't count
    // as the next year. Day of era 135080 gives (135080 - 92 + 3 - 0) / 365 = 369.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    // Turns the March-based month back: 0 to 9 are March to December, 10 and 11 are January and
    // February. Those two belong to the next calendar year, hence the 1 added below.
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// Rounds down for times before 1970 as well. Second -1 gives (-1 - 86400 + 1) / 86400 = -1, the
// day before the epoch, where plain division would give 0.
std::int64_t FloorDays(std::int64_t unix) { return (unix >= 0 ? unix : unix - kDay + 1) / kDay; }

// A missing member, another type, an empty text and one over maxLength all give nullopt, so a
// caller needs a single test. The length is in bytes.
std::optional<std::string> TextOf(const json& body, const char* name, std::size_t maxLength) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    std::string value = it->get<std::string>();
    if (value.empty() || value.size() > maxLength) return std::nullopt;
    return value;
}

Envelope InvalidParams() { return Refusal(EconomyError::InvalidParams, "InvalidParams"); }

// Nothing comes back when the item has no such number; Load uses that to turn down a container
// without a price in trophies.
std::optional<std::int64_t> RequiredTrophies(const ordered_json& item) {
    return IntegerMember(CatalogCustomData(item), "RequiredTrophies");
}

// A statistic that has never been reset has no row and counts as version 0. Since a failed read
// returns 0 too, look at `ok` before using the result.
std::uint32_t VersionOf(StandinDatabase& database, const std::string& name, std::string& error, bool& ok) {
    auto rows = database.Query("SELECT version FROM statistic_versions WHERE name = ?1", {name}, error);
    ok = rows.has_value();
    if (!rows || rows->empty()) return 0;
    return static_cast<std::uint32_t>(Integer((*rows)[0][0]));
}

}  // namespace

// Built once, on first use; C++ makes that initialisation thread-safe, and the list isn't changed
// later. It holds the two global boards and one for each of the seven continent codes.
const std::vector<std::string>& StandinTrophies::TrophyBoards() {
    static const std::vector<std::string> boards = [] {
        std::vector<std::string> names = {kGlobalBoard, kGlobalBoardNew};
        for (const char* code : kContinents) names.push_back(std::string(kContinentBoardPrefix) + code);
        return names;
    }();
    return boards;
}

bool StandinTrophies::IsTrophyBoard(const std::string& name) {
    const auto& boards = TrophyBoards();
    return std::find(boards.begin(), boards.end(), name) != boards.end();
}

// Wider than IsTrophyBoard: a name with the continent prefix and an unknown ending, such as
// "TotalPointsByContinent_PROD_XX", is reserved as well although no such board is kept.
bool StandinTrophies::IsServerOnlyStatistic(const std::string& name) {
    return IsTrophyBoard(name) || name.rfind(kContinentBoardPrefix, 0) == 0;
}

// Works in UTC. 951782400, which is 29 February 2000, gives 949363200, the start of 1 February.
std::int64_t StandinTrophies::MonthStartUnix(std::int64_t unix) {
    std::int64_t year = 0;
    unsigned month = 1;
    CivilFromDays(FloorDays(unix), year, month);
    return DaysFromCivil(year, month, 1) * kDay;
}

std::int64_t StandinTrophies::NextMonthStartUnix(std::int64_t unix) {
    std::int64_t year = 0;
    unsigned month = 1;
    CivilFromDays(FloorDays(unix), year, month);
    // December needs its own case, since month 13 is no valid input for DaysFromCivil. In other
    // months the next one begins in the same year: 951782400 gives 951868800, 1 March 2000.
    if (month == 12) return DaysFromCivil(year + 1, 1, 1) * kDay;
    return DaysFromCivil(year, month + 1, 1) * kDay;
}

// Reads the list of containers on the trophy road and checks each against the catalogue, so a
// wrong content file fails here with a message instead of at a player's claim. A missing file is
// no error: it leaves the road without containers.
bool StandinTrophies::Load(const std::filesystem::path& contentDir, const StandinCatalog& catalog, std::string& error) {
    const std::filesystem::path path = contentDir / "backend" / "trophyroad.json";
    // The overload with an error code doesn't throw, so a path that can't be examined is treated
    // like a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    json file = BoundedJson::Parse(text.str());
    auto list = file.is_object() ? file.find("Containers") : file.end();
    if (!file.is_object() || list == file.end() || !list->is_array()) {
        error = "trophyroad.json: \"Containers\" is not a list of item ids";
        return false;
    }
    _catalogVersion = file.value("CatalogVersion", std::string("PROD1"));
    for (const auto& entry : *list) {
        if (!entry.is_string()) {
            error = "trophyroad.json: \"Containers\" is not a list of item ids";
            return false;
        }
        const std::string id = entry.get<std::string>();
        const ordered_json* item = catalog.CatalogItem(_catalogVersion, id);
        // The requirement has to be present because the claim reads a missing one as 0, which
        // would give the container away for nothing.
        if (item == nullptr || !RequiredTrophies(*item)) {
            error = "trophyroad.json names " + id + ", which catalogue " + _catalogVersion +
                    " lacks or gives no \"RequiredTrophies\"";
            return false;
        }
        _containers.push_back(id);
    }
    return true;
}

// Gives a container once. For one on the road, the player's daily trophies record decides: it
// holds the day's count and what was claimed. The tutorial box skips that record and is judged by
// the inventory. `dayNowUnix` decides whether the record has run out, while the grant and the
// stored record are stamped with EconomyNowUnix().
Envelope StandinTrophies::GrantItemForTrophies(const FunctionCall& call, StandinDatabase& database,
                                               const StandinCatalog& catalog, std::int64_t dayNowUnix) const {
    if (!call.body.is_object()) return InvalidParams();
    auto itemId = TextOf(call.body, "ItemId", kMaxNameLength);
    auto version = TextOf(call.body, "CatalogVersion", kMaxNameLength);
    if (!itemId || !version) return InvalidParams();
    if (catalog.Catalog(*version) == nullptr) return Refusal(EconomyError::InvalidParams, "CatalogNotFound");
    const ordered_json* item = catalog.CatalogItem(*version, *itemId);
    const bool tutorial = *itemId == kTutorialContainer;
    // The catalogue version has to match too, so the same item id in another catalogue isn't taken
    // for the road's container.
    const bool onRoad =
        *version == _catalogVersion && std::find(_containers.begin(), _containers.end(), *itemId) != _containers.end();
    // Only the road's own containers (and the tutorial's box) are given for trophies, whatever
    // else the catalogue holds.
    if (item == nullptr || (!tutorial && !onRoad)) return Refusal(EconomyError::ItemNotFound, "ItemNotFound");

    StandinLedger ledger(database, catalog);
    // The lambda returns false for a rule refusal as well as for a storage failure. This variable
    // tells them apart afterwards.
    std::optional<Envelope> refused;
    ordered_json listed = ordered_json::array();
    const std::int64_t now = EconomyNowUnix();
    std::string error;
    bool ok = database.Transaction(
        [&](std::string& err) {
            if (tutorial) {
                auto held = ledger.Items(call.playerId, *itemId, err);
                if (!held) return false;
                // Holding one already counts as claimed, and no trophies are asked for.
                if (!held->empty()) {
                    refused = Refusal(EconomyError::GameRule, "RewardAlreadyClaimed");
                    return false;
                }
                return ledger.GrantWithBundle(call.playerId, *version, *item, "", 0, now, listed, err);
            }
            auto stored = ledger.ReadOnlyValue(call.playerId, Marvane::Constants::USERDATA_TROPHIES_REWARDS, err);
            if (!stored) return false;
            // A player without a record starts with an empty object, and so does one whose stored
            // text isn't an object. Having no expiry, it is replaced by a fresh record just below.
            ordered_json record = *stored ? BoundedJson::ParseOrdered(**stored) : ordered_json::object();
            if (!record.is_object()) record = ordered_json::object();
            auto expires = StandinMatchReport::ExpiresUnix(record);
            // The record is for one day. Once its expiry is past, count and claims both start
            // anew; at exactly the expiry second it still counts.
            if (!expires || *expires < dayNowUnix) record = StandinMatchReport::FreshTrophiesRecord(dayNowUnix);
            // Makes sure ClaimedItems is an object before it is searched and written to, whatever
            // the stored record held there.
            if (!record.contains("ClaimedItems") || !record["ClaimedItems"].is_object()) {
                record["ClaimedItems"] = ordered_json::object();
            }
            if (record["ClaimedItems"].contains(*itemId)) {
                refused = Refusal(EconomyError::GameRule, "RewardAlreadyClaimed");
                return false;
            }
            const std::int64_t today = record.contains("Count") && record["Count"].is_number_integer()
                                           ? record["Count"].get<std::int64_t>()
                                           : 0;
            // Reaching the requirement is enough: with 30 required, a count of 30 passes and 29 is
            // refused. The count is compared and not reduced, so one day's trophies can open
            // several containers.
            if (RequiredTrophies(*item).value_or(0) > today) {
                refused = Refusal(EconomyError::GameRule, "NotEnoughTrophies");
                return false;
            }
            if (!ledger.GrantWithBundle(call.playerId, *version, *item, "", 0, now, listed, err)) return false;
            // The claim is marked in the same transaction as the grant, so the item and the mark
            // are saved together. A replaced daily record is saved at this point too; a refused
            // claim doesn't write it.
            record["ClaimedItems"][*itemId] = true;
            return ledger.WriteReadOnly(call.playerId, {{Marvane::Constants::USERDATA_TROPHIES_REWARDS, record.dump()}},
                                        now, err);
        },
        error);
    // Has to come before the test of `ok`, which is false for a refusal too and would report it as
    // a storage failure.
    if (refused) return *refused;
    if (!ok) return StorageFailure("GrantItemForTrophies", error);
    return Envelope::Ok(ordered_json{{"Items", std::move(listed)}});
}

// Gives the season container to the top players of each continent board. It reads the live
// statistics, so it has to run before CatchUpSeasons deletes them, and inside that transaction, so
// a failure halfway doesn't leave some players rewarded.
bool StandinTrophies::RewardSeason(StandinDatabase& database, const StandinCatalog& catalog, std::int64_t nowUnix,
                                   std::string& error) const {
    std::vector<std::string> key = {kRewardedPositionsKey};
    auto titleData = database.TitleData(&key, error);
    if (!titleData) return false;
    json positions = json::object();
    if (auto it = titleData->find(kRewardedPositionsKey); it != titleData->end()) {
        json parsed = BoundedJson::Parse(it->second);
        // Missing or unreadable title data leaves an empty object, and then the default number of
        // places applies to every continent.
        if (parsed.is_object()) positions = std::move(parsed);
    }
    const ordered_json* reward = catalog.CatalogItem(_catalogVersion, kSeasonRewardContainer);
    // Returns true so that the season still turns; false would keep the boards from being reset
    // for as long as the item is missing.
    if (reward == nullptr) {
        StandinLog("season end: the catalogue holds no " + std::string(kSeasonRewardContainer) + "; nobody rewarded");
        return true;
    }
    StandinLedger ledger(database, catalog);
    for (const char* code : kContinents) {
        std::int64_t places = kDefaultRewardedPositions;
        if (auto entry = positions.find(code); entry != positions.end()) {
            // Zero places rewards nobody on that board. The lower limit also matters to the query,
            // because SQLite takes a negative LIMIT as no limit at all.
            if (auto count = IntegerMember(*entry, "RewardedPositions")) places = std::clamp<std::int64_t>(*count, 0, 1000);
        }
        // Players without a positive value get nothing, even if places are left. Ties go by
        // player_id, the same order Leaderboard shows, so the rewarded places are the ones players
        // saw.
        auto rows = database.Query(
            "SELECT player_id FROM statistics WHERE name = ?1 AND value > 0 ORDER BY value DESC, player_id LIMIT ?2",
            {std::string(kContinentBoardPrefix) + code, places}, error);
        if (!rows) return false;
        for (const auto& row : *rows) {
            ordered_json listed = ordered_json::array();
            if (!ledger.GrantItem(Text(row[0]), _catalogVersion, *reward, 1, "", 0, nowUnix, listed, error)) return false;
        }
    }
    return true;
}

// Turns the season when the month stored in the database is older than the current one. It goes
// straight to the current month: with January stored and April now, there is one reward round and
// one reset, not three.
bool StandinTrophies::CatchUpSeasons(StandinDatabase& database, const StandinCatalog& catalog, std::int64_t nowUnix,
                                     std::string& error) {
    const std::int64_t start = MonthStartUnix(nowUnix);
    // Spares the database once this month is known to be handled. Two threads may both get past
    // it, which is harmless because the stored month is read again inside the transaction.
    if (_seasonChecked.load() >= start) return true;
    bool reset = false;
    bool ok = database.Transaction(
        [&](std::string& err) {
            auto rows = database.Query("SELECT season_start_unix FROM leaderboard_seasons WHERE id = 1", {}, err);
            if (!rows) return false;
            // On the very first run no earlier season is known, so the current month is recorded
            // and nothing is rewarded or reset.
            if (rows->empty()) {
                return database.Execute("INSERT INTO leaderboard_seasons (id, season_start_unix) VALUES (1, ?1)",
                                        {start}, err);
            }
            if (Integer((*rows)[0][0]) >= start) return true;
            if (!RewardSeason(database, catalog, nowUnix, err)) return false;
            for (const auto& board : TrophyBoards()) {
                bool read = false;
                std::uint32_t version = VersionOf(database, board, err, read);
                if (!read) return false;
                // The order is copy, delete, raise the version, so the rows enter history under
                // the version they were live as. A board without a version row is archived as 0
                // and gets version 1; next time it is archived as 1 and moves to 2.
                if (!database.Execute("INSERT INTO statistic_history (name, version, player_id, value) "
                                      "SELECT name, ?2, player_id, value FROM statistics WHERE name = ?1",
                                      {board, static_cast<std::int64_t>(version)}, err) ||
                    !database.Execute("DELETE FROM statistics WHERE name = ?1", {board}, err) ||
                    !database.Execute("INSERT INTO statistic_versions (name, version) VALUES (?1, 1) "
                                      "ON CONFLICT(name) DO UPDATE SET version = version + 1",
                                      {board}, err)) {
                    return false;
                }
            }
            reset = true;
            return database.Execute("UPDATE leaderboard_seasons SET season_start_unix = ?1 WHERE id = 1", {start}, err);
        },
        error);
    if (!ok) return false;
    if (reset) StandinLog("trophy boards: a new season began " + Utc(start));
    // Stored only after success, so a failed turn is tried again at the next call.
    _seasonChecked.store(start);
    return true;
}

// Returns one page of a statistic, for the live version or an archived one. A member of the wrong
// type gives nullopt, a number out of range gives InvalidParams, and both are settled before the
// database is read.
std::optional<Envelope> StandinTrophies::Leaderboard(StandinDatabase& database, const json& body,
                                                     std::int64_t nowUnix) const {
    auto name = body.find("StatisticName");
    if (name == body.end() || !name->is_string()) return std::nullopt;
    // Absent or null takes the fallback. A wrong type also sets `bad`, but the loop further down
    // marks those members as wrongType, which is tested first.
    auto integer = [&](const char* member, std::int64_t fallback, std::int64_t low, std::int64_t high,
                       bool& bad) -> std::int64_t {
        auto it = body.find(member);
        if (it == body.end() || it->is_null()) return fallback;
        if (!it->is_number_integer()) {
            bad = true;
            return fallback;
        }
        std::int64_t value = it->get<std::int64_t>();
        if (value < low || value > high) bad = true;
        return value;
    };
    bool wrongType = false;
    bool outOfRange = false;
    std::int64_t start = integer("StartPosition", 0, 0, INT32_MAX, outOfRange);
    std::int64_t count = integer("MaxResultsCount", 10, 1, 100, outOfRange);
    std::optional<std::int64_t> asked;
    if (auto it = body.find("Version"); it != body.end() && !it->is_null()) {
        if (!it->is_number_integer()) wrongType = true;
        else asked = it->get<std::int64_t>();
    }
    for (const char* member : {"StartPosition", "MaxResultsCount"}) {
        auto it = body.find(member);
        if (it != body.end() && !it->is_null() && !it->is_number_integer()) wrongType = true;
    }
    if (wrongType) return std::nullopt;
    const std::string statistic = name->get<std::string>();
    if (outOfRange || statistic.empty() || statistic.size() > kMaxNameLength || (asked && *asked < 0)) {
        return InvalidParams();
    }
    std::string error;
    bool read = false;
    const std::uint32_t current = VersionOf(database, statistic, error, read);
    if (!read) return StorageFailure("leaderboard read", error);
    // Without a Version the current one is read, and the answer names it, so a client can ask for
    // the same version after a reset.
    const std::int64_t version = asked.value_or(current);
    std::optional<std::vector<DbRow>> rows;
    if (version == current) {
        // The LEFT JOIN keeps players who have no account row; their name and avatar come out as
        // null. The second sort key gives ties a fixed order, without which a player could appear
        // on two pages or on none.
        rows = database.Query("SELECT s.player_id, s.value, a.display_name, a.avatar_url FROM statistics s "
                              "LEFT JOIN accounts a ON a.player_id = s.player_id WHERE s.name = ?1 "
                              "ORDER BY s.value DESC, s.player_id LIMIT ?2 OFFSET ?3",
                              {statistic, count, start}, error);
    } else {
        // The same page from the archive, with the version as an extra condition. A version that
        // was never archived, including one still to come, gives an empty list and no error.
        rows = database.Query("SELECT h.player_id, h.value, a.display_name, a.avatar_url FROM statistic_history h "
                              "LEFT JOIN accounts a ON a.player_id = h.player_id WHERE h.name = ?1 AND h.version = ?4 "
                              "ORDER BY h.value DESC, h.player_id LIMIT ?2 OFFSET ?3",
                              {statistic, count, start, version}, error);
    }
    if (!rows) return StorageFailure("leaderboard read", error);
    ordered_json list = ordered_json::array();
    // Positions count from 0 and continue from the page's start: with StartPosition 20 the first
    // row is 20 and the next 21.
    std::int64_t position = start;
    for (const auto& row : *rows) {
        auto text = [&](std::size_t column) {
            return std::holds_alternative<std::string>(row[column]) ? ordered_json(Text(row[column]))
                                                                    : ordered_json(nullptr);
        };
        list.push_back({{"PlayerId", Text(row[0])},
                        {"DisplayName", text(2)},
                        {"StatValue", Clamp32(Integer(row[1]))},
                        {"Position", position++},
                        {"Profile", {{"PlayerId", Text(row[0])}, {"AvatarUrl", text(3)}}}});
    }
    // NextReset is worked out from the given time, as the start of the next month, and is null for
    // a statistic that seasons don't reset.
    return Envelope::Ok(ordered_json{
        {"Leaderboard", std::move(list)},
        {"Version", version},
        {"NextReset", IsTrophyBoard(statistic) ? ordered_json(Utc(NextMonthStartUnix(nowUnix))) : ordered_json(nullptr)}});
}

// Returns nullopt when the call may go on, otherwise the refusal to send. The credential and the
// session id are tested before the lookup, so HasPlayer isn't asked about an empty or overlong id.
std::optional<Envelope> StandinTrophies::RefusedServerCall(const StandinSessions& sessions, bool fromMatchServer,
                                                         const std::string& matchSessionId, const std::string& playerId,
                                                         const char* what) {
    if (!fromMatchServer) return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    if (matchSessionId.empty() || matchSessionId.size() > 128) {
        return Refusal(EconomyError::InvalidParams, "MissingMatchSession");
    }
    // The credential is shared by every match server: a call is taken only for a player whose
    // ticket was checked for this very match.
    if (!sessions.HasPlayer(matchSessionId, playerId)) {
        StandinLog(std::string(what) + " refused: " + playerId + " is no player of session " + matchSessionId);
        return Envelope::Error(403, "Forbidden", 1134, "NotAPlayerOfTheSession");
    }
    return std::nullopt;
}

// Runs in stages: who is calling, what the body says, whether the player and the session fit,
// whether the values are possible, and only then claiming and writing. The claims come after every
// refusal, so a refused request doesn't use up a player's one write per statistic.
Envelope StandinTrophies::ServerUpdateStatistics(StandinDatabase& database, StandinSessions& sessions,
                                                 const json& body, bool fromMatchServer,
                                                 const std::string& matchSessionId, bool sessionAllocated,
                                                 const StandinRules::MatchBounds& bounds) const {
    // These two tests are in RefusedServerCall as well. Made here first, they give a caller
    // without the credential its 401 before anything is said about the body.
    if (!fromMatchServer) return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    if (matchSessionId.empty() || matchSessionId.size() > 128) {
        return Refusal(EconomyError::InvalidParams, "MissingMatchSession");
    }
    auto player = TextOf(body, "PlayerId", kMaxIdLength);
    auto list = body.find("Statistics");
    if (!player || list == body.end() || !list->is_array() || list->empty() || list->size() > 100) {
        return InvalidParams();
    }
    // `values` holds the numbers cut to 32 bits for writing, and `given` the numbers as sent. The
    // bounds are tested on `given`, so an excessive number can't be cut to size first and then
    // pass.
    std::vector<std::pair<std::string, std::int64_t>> values;
    std::vector<std::pair<std::string, std::int64_t>> given;
    for (const auto& entry : *list) {
        auto name = entry.is_object() ? TextOf(entry, "StatisticName", kMaxNameLength) : std::nullopt;
        auto value = entry.is_object() ? entry.find("Value") : entry.end();
        if (!name || value == entry.end() || !value->is_number_integer()) return InvalidParams();
        // An unsigned number above the signed range is capped, not converted. Converted,
        // 18446744073709551615 would turn into -1 and could pass as a small loss of trophies.
        std::int64_t amount = value->is_number_unsigned()
                                  ? static_cast<std::int64_t>(std::min<std::uint64_t>(value->get<std::uint64_t>(), INT64_MAX))
                                  : value->get<std::int64_t>();
        given.emplace_back(*name, amount);
        values.emplace_back(*name, Clamp32(amount));
    }
    if (auto refused = RefusedServerCall(sessions, fromMatchServer, matchSessionId, *player, "statistics write")) {
        return *refused;
    }
    if (!sessionAllocated) {
        StandinLog("statistics write refused: session " + matchSessionId + " was never allocated");
        return Envelope::Error(403, "Forbidden", 1136, "NotTheSessionServer");
    }
    // The credential is shared by every match server: what it writes is held to one match's reach.
    ordered_json outOfBounds = ordered_json::array();
    for (const auto& [name, amount] : given) {
        bool within = false;
        if (IsTrophyBoard(name)) {
            // For a trophy board the value is a change, so it may be negative and the limit holds
            // both ways. With a limit of 50, -50 to 50 pass and 51 is refused.
            within = amount >= -bounds.trophies && amount <= bounds.trophies;
        } else {
            std::string error;
            auto rows = database.Query("SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2", {*player, name},
                                       error);
            if (!rows) return StorageFailure("statistics read", error);
            const std::int64_t stored =
                rows->empty() || !std::holds_alternative<std::int64_t>((*rows)[0][0]) ? 0 : std::get<std::int64_t>((*rows)[0][0]);
            // Other statistics are sent as the new total, so the rise over the stored value is
            // what is limited, and a fall is refused. With 10 stored and a limit of 3, 10 to 13
            // pass while 9 and 14 don't. A statistic without a row counts as 0.
            within = amount >= stored && amount - stored <= bounds.statisticCount;
        }
        if (!within) outOfBounds.push_back(name);
    }
    // One value out of bounds refuses the whole request, and the answer lists the names at fault
    // under the player's id.
    if (!outOfBounds.empty()) {
        StandinLog("statistics write for " + *player + " in session " + matchSessionId +
                   " refused: a value is more than one match moves it");
        Envelope refusal = Refusal(EconomyError::InvalidParams, "StatisticOutOfBounds");
        refusal.data["ErrorDetails"] = ordered_json{{*player, std::move(outOfBounds)}};
        return refusal;
    }
    // One match raises a board and a place counter once: a repeated write (a retry of one that
    // landed, or a server writing twice) is left out, so it can neither add twice nor count twice.
    std::vector<std::pair<std::string, std::int64_t>> taken;
    ordered_json ignored = ordered_json::array();
    for (const auto& [name, value] : values) {
        // Each claim is stored before the write below begins, and in a transaction of its own. If
        // a name occurs twice in one request, its first entry is taken and the second is ignored.
        if (sessions.TakeStatisticWrite(matchSessionId, *player, name)) {
            taken.emplace_back(name, value);
        } else {
            ignored.push_back(name);
            StandinLog("statistics write of " + name + " for " + *player + " in session " + matchSessionId +
                       " ignored: written once already");
        }
    }
    std::string error;
    bool ok = database.Transaction(
        [&](std::string& err) {
            for (const auto& [name, value] : taken) {
                // A trophy board adds the change to the stored value: 100 and 30 make 130, held
                // within 32 bits. Another statistic is replaced by the new total. For a player
                // without a row, both simply store the value.
                const char* sql = IsTrophyBoard(name)
                                      ? "INSERT INTO statistics (player_id, name, value) VALUES (?1, ?2, ?3) "
                                        "ON CONFLICT(player_id, name) DO UPDATE SET value = "
                                        "MAX(-2147483648, MIN(2147483647, value + excluded.value))"
                                      : "INSERT INTO statistics (player_id, name, value) VALUES (?1, ?2, ?3) "
                                        "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value";
                if (!database.Execute(sql, {*player, name, value}, err)) return false;
            }
            return true;
        },
        error);
    if (!ok) {
        // The claims were saved separately, so a failed write doesn't undo them. Without this
        // release a retry would be ignored as already written and the result lost.
        for (const auto& [name, value] : taken) sessions.ReleaseStatisticWrite(matchSessionId, *player, name);
        return StorageFailure("statistics write", error);
    }
    // Repeated writes are still a success for the caller, which finds the skipped names in
    // AlreadyWritten.
    return Envelope::Ok(ordered_json{{"AlreadyWritten", std::move(ignored)}});
}

// Trades a sealed season container in the player's inventory for its contents. A member that is
// missing or of the wrong type gives nullopt; refusals by rule come back as an envelope.
std::optional<Envelope> StandinTrophies::UnlockContainerInstance(StandinDatabase& database,
                                                                 const StandinCatalog& catalog, const json& body,
                                                                 const std::string& playerId) const {
    auto instance = body.find("ContainerItemInstanceId");
    auto version = body.find("CatalogVersion");
    if (instance == body.end() || !instance->is_string() || version == body.end() || !version->is_string()) {
        return std::nullopt;
    }
    const std::string instanceId = instance->get<std::string>();
    const std::string catalogVersion = version->get<std::string>();
    if (instanceId.empty() || instanceId.size() > kMaxNameLength) return InvalidParams();
    if (catalog.Catalog(catalogVersion) == nullptr) return Refusal(EconomyError::InvalidParams, "CatalogNotFound");

    StandinLedger ledger(database, catalog);
    // As in GrantItemForTrophies, this separates a refusal from a storage failure, since the
    // lambda returns false for both.
    std::optional<Envelope> refused;
    ordered_json listed = ordered_json::array();
    ordered_json currencies = ordered_json::object();
    std::string itemId;
    std::string error;
    bool ok = database.Transaction(
        [&](std::string& err) {
            // Someone else's instance reads as no instance at all.
            auto rows = database.Query("SELECT item_id FROM inventory WHERE item_instance_id = ?1 AND player_id = ?2",
                                       {instanceId, playerId}, err);
            if (!rows) return false;
            if (rows->empty()) {
                refused = Refusal(EconomyError::ItemNotFound, "ItemNotFound");
                return false;
            }
            itemId = Text((*rows)[0][0]);
            const ordered_json* item = catalog.CatalogItem(catalogVersion, itemId);
            // The item id comes from the inventory row, not from the request, so a caller can't
            // name a different item. The catalogue given still has to contain it, because the
            // contents are read from there.
            if (itemId != kSeasonRewardContainer || item == nullptr) {
                refused = Refusal(EconomyError::GameRule, "NotASealedContainer");
                return false;
            }
            if (auto bundle = item->find("Bundle"); bundle != item->end() && bundle->is_object()) {
                // Copied for the answer alone; the currencies stay an empty object when the bundle
                // names none.
                if (auto money = bundle->find("BundledVirtualCurrencies"); money != bundle->end() && money->is_object()) {
                    currencies = *money;
                }
            }
            // The container is removed first, and && skips the grant if that fails. Both are in
            // one transaction, so the container isn't used up without its contents being given.
            return database.Execute("DELETE FROM inventory WHERE item_instance_id = ?1", {instanceId}, err) &&
                   ledger.GrantBundleContents(playerId, catalogVersion, *item, EconomyNowUnix(), listed, err);
        },
        error);
    if (refused) return *refused;
    if (!ok) return StorageFailure("UnlockContainerInstance", error);
    return Envelope::Ok(ordered_json{{"UnlockedItemId", itemId},
                                     {"UnlockedItemInstanceId", instanceId},
                                     {"GrantedItems", std::move(listed)},
                                     {"VirtualCurrency", std::move(currencies)}});
}

}  // namespace Standin
