/*
 * Turns a match server's end-of-match report into stored rewards, at most once for each player and
 * session. EndMatch checks the caller and the session, reads the whole report, sets aside players
 * with amounts past the bounds, and then grants the rest inside one database transaction. Within
 * it a row in match_grants marks the player as paid, and Grant collects the changed player records
 * and writes them together at the end. StandinMatchReports keeps a separate tally in memory, under
 * its own mutex, of calls and accepted grants per session, and the count of deliberate failures
 * still to come.
 */
#include "standin/StandinMatchReport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <tuple>

#include "backend/BackendEnumerators.h"
#include "backend/Constants.h"
#include "platform/json/JsonRecord.h"
#include "standin/StandinLedger.h"
#include "standin/StandinLog.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using Marvane::Constants;
using nlohmann::ordered_json;

constexpr std::size_t kMaxSessionIdLength = 128;
constexpr std::size_t kMaxRecords = 100;
// The expiry of a record made while no season runs. It lies in the past, so the record is replaced
// once a season starts.
constexpr const char kEarliestDate[] = "0001-01-01T00:00:00.000Z";
// The member of "playerProgress" that records the last level whose reward was granted.
constexpr const char kLastRewardedLevel[] = "LastRewardedLevel";
constexpr const char kLevelRewardPrefix[] = "LevelReward_";
// The catalogue of a report that names none.
constexpr const char kDefaultCatalog[] = "PROD1";

std::string Utc(std::int64_t unix) {
    return JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(unix)));
}

// A missing member or one that is not an integer reads as 0, so a fresh or damaged record can be
// added to without a separate check.
std::int64_t IntegerOf(const ordered_json& record, const char* name) {
    auto it = record.find(name);
    return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// No text, or text that does not parse to an object, gives an empty object. Callers then start the
// record anew instead of failing the grant.
ordered_json ParsedObject(const std::optional<std::string>& text) {
    if (!text) return ordered_json::object();
    ordered_json parsed = BoundedJson::ParseOrdered(*text);
    return parsed.is_object() ? parsed : ordered_json::object();
}

// The match server writes 32-bit counts; anything outside 0 .. 2^31-1 is brought into it, so no
// sum can overflow.
std::int64_t Count(const nlohmann::json& value) {
    // Unsigned values are compared as unsigned before the cast, since one above the signed 64-bit
    // range could turn negative. 5000000000 becomes 2147483647, and -3 takes the line below and
    // becomes 0.
    if (value.is_number_unsigned()) return static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT32_MAX));
    return std::clamp<std::int64_t>(value.get<std::int64_t>(), 0, INT32_MAX);
}

// Counts by name; false for anything but an object of integers. Negative counts read as 0.
bool Counts(const nlohmann::json& record, const char* name, std::map<std::string, std::int64_t>& out) {
    auto it = record.find(name);
    // A missing or null member is valid and leaves the map empty. On false the map may be partly
    // filled, so the caller has to drop the record.
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_object()) return false;
    for (const auto& [key, value] : it->items()) {
        if (!value.is_number_integer()) return false;
        out[key] = Count(value);
    }
    return true;
}

// Follows the same rules as Counts for a single number: missing or null keeps what `out` already
// holds, and another type fails.
bool Amount(const nlohmann::json& record, const char* name, std::int64_t& out) {
    auto it = record.find(name);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    out = Count(*it);
    return true;
}

// Builds the records with RecordJson, so the log line uses the same member names as the report
// that came in.
std::string ReportLine(const std::string& sessionId,
                                           const std::vector<StandinMatchReports::Granted>& granted, int repeated) {
    ordered_json records = ordered_json::array();
    for (const auto& entry : granted) records.push_back(StandinMatchReport::RecordJson(entry.record));
    // Backend ids and numbers only: the match server's ticket map never reaches the stand-in.
    return "EndMatch report " +
           ordered_json{{"SessionId", sessionId}, {"Granted", std::move(records)}, {"RepeatedRecordsIgnored", repeated}}
               .dump();
}

// Added to the log line of a skipped record, so the log still shows which amounts were not
// granted.
std::string GrantsText(const StandinMatchReport::PlayerRecord& record) {
    return " (trophies " + std::to_string(record.trophies) + ", XP " + std::to_string(record.xp) + ", SC " +
           std::to_string(record.softCurrency) + ")";
}

}  // namespace

// Returns the record to add points to: the stored one while it belongs to the running season,
// otherwise a new one with a count of 0. A stored record is replaced when its season number
// differs or its expiry is past or unreadable. With no season running, a record that is not empty
// is kept as it is.
ordered_json StandinMatchReport::SeasonRecord(ordered_json record, const std::optional<StandinRules::Season>& season,
                                              bool battlePass, std::int64_t nowUnix) {
    bool fresh = record.empty();
    if (!fresh && season) {
        auto expires = ExpiresUnix(record);
        fresh = IntegerOf(record, "SeasonNumber") != season->number || !expires || *expires < nowUnix;
    }
    if (fresh) {
        record = ordered_json::object();
        record["ClaimedItems"] = ordered_json::object();
        record["Count"] = 0;
        // The record runs to the end of the season's claim time, so a count stays until then
        // unless another season number comes first.
        record["Expires"] = season ? Utc(season->claimEndUnix) : std::string(kEarliestDate);
        record["SeasonNumber"] = season ? season->number : 0;
        if (battlePass) record["starPassPurchased"] = false;
    }
    return record;
}

// None for a missing, non-text or unreadable date. SeasonRecord and Grant both take that as
// expired and start a new record.
std::optional<std::int64_t> StandinMatchReport::ExpiresUnix(const ordered_json& record) {
    auto it = record.find("Expires");
    if (it == record.end() || !it->is_string()) return std::nullopt;
    Engine::WallTime time;
    if (!JsonRecords::ParseUtc(it->get<std::string>(), time)) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The count and the coins collected today share one expiry, so both start again from 0 at the next
// UTC midnight after `dayNowUnix`.
ordered_json StandinMatchReport::FreshTrophiesRecord(std::int64_t dayNowUnix) {
    ordered_json record = ordered_json::object();
    record["ClaimedItems"] = ordered_json::object();
    record["Count"] = 0;
    record["Expires"] = Utc(NextUtcMidnight(dayNowUnix));
    record["CoinsCollectedToday"] = 0;
    return record;
}

std::int64_t StandinMatchReport::NextUtcMidnight(std::int64_t nowUnix) {
    constexpr std::int64_t day = 24 * 60 * 60;
    // Whole days are cut off and one is added: 100000 gives 172800. A time exactly on midnight,
    // such as 86400, also gives 172800, so the result is later than the input.
    return (nowUnix / day + 1) * day;
}

std::optional<std::vector<StandinMatchReport::PlayerRecord>> StandinMatchReport::ReadReport(const nlohmann::json& body,
                                                                                            std::string& why) {
    // Set up front so that each early return carries it; it is cleared only when the whole report
    // has been read.
    why = "InvalidParams";
    if (!body.is_object()) return std::nullopt;
    auto list = body.find("PlayerData");
    // An empty list is valid and leads to a call that grants nothing.
    if (list == body.end() || !list->is_array() || list->size() > kMaxRecords) return std::nullopt;
    std::vector<PlayerRecord> records;
    for (const auto& item : *list) {
        // The report is read whole or not at all: one malformed record refuses the others with it,
        // before anything is written. Amounts that are only too large pass here and are judged by
        // FieldsPastBounds.
        if (!item.is_object()) return std::nullopt;
        PlayerRecord record;
        auto id = item.find("BackendPlayerId");
        if (id == item.end() || !id->is_string() || id->get<std::string>().empty() || id->get<std::string>().size() > 64) {
            return std::nullopt;
        }
        record.playerId = id->get<std::string>();
        if (!Amount(item, "GrantTrophies", record.trophies) || !Amount(item, "GrantXP", record.xp) ||
            !Amount(item, "GrantSC", record.softCurrency) || !Counts(item, "QuestStatistics", record.quests) ||
            !Counts(item, "AchievementStatistics", record.achievements) ||
            !Counts(item, "CalendarEventStatistics", record.calendarEvents)) {
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    why.clear();
    return records;
}

// Returns the names of the offending fields, with the statistic after a dot, for the log and the
// answer. An amount equal to its bound passes. ReadReport has already raised negative amounts to
// 0, so only the upper side is tested.
std::vector<std::string> StandinMatchReport::FieldsPastBounds(const PlayerRecord& record,
                                                              const StandinRules::MatchBounds& bounds) {
    std::vector<std::string> past;
    if (record.trophies > bounds.trophies) past.emplace_back("GrantTrophies");
    if (record.xp > bounds.xp) past.emplace_back("GrantXP");
    if (record.softCurrency > bounds.softCurrency) past.emplace_back("GrantSC");
    for (const auto& [name, count] : record.quests)
        if (count > bounds.OfStatistic(name)) past.push_back("QuestStatistics." + name);
    for (const auto& [name, count] : record.achievements)
        if (count > bounds.OfStatistic(name)) past.push_back("AchievementStatistics." + name);
    for (const auto& [name, count] : record.calendarEvents)
        if (count > bounds.calendarEventPoints) past.push_back("CalendarEventStatistics." + name);
    return past;
}

bool StandinMatchReport::GrantLevelRewards(const std::string& playerId, const std::string& catalogVersion,
                                           std::int64_t xpBefore, ordered_json& progress, std::int64_t nowUnix,
                                           std::string& error) {
    // `progress` must already hold the new XP, while xpBefore is the value from before this match.
    int reached = _rules.LevelOfXp(_database, IntegerOf(progress, "XP"));
    // A record from before levels were rewarded here counts the level it stood at as granted.
    int granted = progress.contains(kLastRewardedLevel) ? static_cast<int>(IntegerOf(progress, kLastRewardedLevel))
                                                        : _rules.LevelOfXp(_database, xpBefore);
    StandinLedger ledger(_database, _catalog);
    ordered_json listed = ordered_json::array();
    // A jump over several levels grants each one in turn: with level 3 rewarded and level 5
    // reached, the rewards of 4 and 5 are given. A level without a catalogue item is passed over
    // and still counts as done.
    for (int level = granted + 1; level <= reached; ++level) {
        const ordered_json* reward =
            _catalog.CatalogItem(catalogVersion, std::string(kLevelRewardPrefix) + std::to_string(level));
        if (reward == nullptr) continue;
        if (!ledger.GrantBundleContents(playerId, catalogVersion, *reward, nowUnix, listed, error)) return false;
    }
    // The marker is not lowered, so a player whose computed level drops is not rewarded twice for
    // the same levels. It changes only the caller's copy, which Grant stores with its last write.
    progress[kLastRewardedLevel] = std::max(granted, reached);
    return true;
}

// Must run inside EndMatch's transaction: currency, bundle contents and quest rows are written
// along the way, and a false return relies on the transaction to undo them.
bool StandinMatchReport::Grant(const PlayerRecord& record, const std::string& catalogVersion, std::int64_t nowUnix,
                               std::int64_t dayNowUnix, std::string& error) {
    StandinLedger ledger(_database, _catalog);
    const std::string& player = record.playerId;
    // An empty result from the ledger counts as a storage failure and ends the grant, whereas a
    // value that is no JSON object is read as an empty one.
    auto read = [&](const char* key, ordered_json& out) {
        auto value = ledger.ReadOnlyValue(player, key, error);
        if (!value) return false;
        out = ParsedObject(*value);
        return true;
    };
    // Changed records gather here by key and are stored in a single call at the end.
    std::map<std::string, std::string> writes;

    ordered_json progress;
    if (!read(Constants::USERDATA_PLAYER_PROGRESS, progress)) return false;
    std::int64_t xpBefore = IntegerOf(progress, "XP");
    // The match server knows no player's XP: the cap at the last level's border is kept here.
    std::int64_t xp = std::min(record.xp, std::max<std::int64_t>(0, _rules.LastLevelBorder(_database) - xpBefore));
    progress["XP"] = xpBefore + xp;
    // Runs after the new XP is set and before the dump below, so the rewarded level is stored in
    // the same record as the XP.
    if (!GrantLevelRewards(player, catalogVersion, xpBefore, progress, nowUnix, error)) return false;
    writes[Constants::USERDATA_PLAYER_PROGRESS] = progress.dump();

    ordered_json trophies;
    if (!read(Constants::USERDATA_TROPHIES_REWARDS, trophies)) return false;
    auto expires = ExpiresUnix(trophies);
    // The reset comes before the additions, so the first match of a new day counts towards that
    // day. This uses `dayNowUnix`, while the quests below go by `nowUnix`.
    if (!expires || *expires < dayNowUnix) trophies = FreshTrophiesRecord(dayNowUnix);
    trophies["Count"] = IntegerOf(trophies, "Count") + record.trophies;
    std::int64_t coinsToday = IntegerOf(trophies, "CoinsCollectedToday");
    // The limit decides whether the amount is paid, not how much of it: with a limit of 500 and
    // 490 collected, a grant of 100 is paid in full and leaves 590. The next one is then withheld
    // until the record starts again.
    if (record.softCurrency > 0 && coinsToday < _rules.SoftCurrencyMaxRewardPerDay(_database)) {
        if (!ledger.AddCurrency(player, Constants::CURRENCY_SOFT, record.softCurrency, error)) return false;
        trophies["CoinsCollectedToday"] = coinsToday + record.softCurrency;
    }
    writes[Constants::USERDATA_TROPHIES_REWARDS] = trophies.dump();

    // Adds its records to the same `writes`, so they are stored together with progress and
    // trophies.
    if (!AddEventPoints(_database, _rules, ledger, player, record.calendarEvents, dayNowUnix, writes, error)) return false;

    // Daily quests start again at midnight; achievements count for good.
    std::int64_t questsExpire = NextUtcMidnight(nowUnix);
    // Names that ParseEnum does not accept, and counts of 0, are skipped without failing the
    // grant.
    for (const auto& [name, count] : record.quests) {
        if (count <= 0 || !Marvane::Enumerators::ParseEnum<Marvane::Enumerators::QuestObjective>(name)) continue;
        // With 4 stored and 3 reported, a row still running becomes 7 and keeps its expiry; an
        // expired one becomes 3 with the new expiry. Both CASE tests see the old expires_unix,
        // because SQL evaluates the SET expressions against the row as it was before the update.
        if (!_database.Execute(
                "INSERT INTO quest_progress (player_id, objective, progress, expires_unix) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT(player_id, objective) DO UPDATE SET "
                "progress = CASE WHEN expires_unix <= ?5 THEN excluded.progress ELSE progress + excluded.progress END, "
                "expires_unix = CASE WHEN expires_unix <= ?5 THEN excluded.expires_unix ELSE expires_unix END",
                {player, name, count, questsExpire, nowUnix}, error)) {
            return false;
        }
    }
    for (const auto& [name, count] : record.achievements) {
        if (count <= 0 || !Marvane::Enumerators::ParseEnum<Marvane::Enumerators::AchievementObjective>(name)) continue;
        if (!_database.Execute("INSERT INTO achievement_progress (player_id, objective, progress) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(player_id, objective) DO UPDATE SET progress = progress + excluded.progress",
                               {player, name, count}, error)) {
            return false;
        }
    }
    return ledger.WriteReadOnly(player, writes, nowUnix, error);
}

// Adds event points to the player's season records and puts the changed ones into `writes` without
// storing them. It starts from the stored values, not from `writes`, so a caller must not have put
// its own battle pass or calendar event changes there beforehand: they would be overwritten.
bool StandinMatchReport::AddEventPoints(StandinDatabase& database, const StandinRules& rules, StandinLedger& ledger,
                                        const std::string& player, const std::map<std::string, std::int64_t>& points,
                                        std::int64_t nowUnix, std::map<std::string, std::string>& writes,
                                        std::string& error) {
    auto read = [&](const char* key, ordered_json& out) {
        auto value = ledger.ReadOnlyValue(player, key, error);
        if (!value) return false;
        out = ParsedObject(*value);
        return true;
    };
    auto pointsOf = [&](const char* type) {
        auto it = points.find(type);
        return it != points.end() ? it->second : 0;
    };
    if (std::int64_t stars = pointsOf("BattlePass"); stars > 0) {
        ordered_json pass;
        if (!read(Constants::USERDATA_BATTLE_PASS, pass)) return false;
        // The season is settled before the points are added, so they land in the running season's
        // count and not on top of an old one.
        pass = SeasonRecord(std::move(pass), rules.CurrentSeason(database, "BattlePass", nowUnix), true, nowUnix);
        pass["Count"] = IntegerOf(pass, "Count") + stars;
        writes[Constants::USERDATA_BATTLE_PASS] = pass.dump();
    }
    bool eventPoints = false;
    ordered_json events;
    if (!read(Constants::USERDATA_CALENDAR_EVENTS, events)) return false;
    // The calendar events share one stored record, with an entry per type under "Collection". A
    // missing or malformed collection is replaced so that the entries below can be set.
    if (!events.contains("Collection") || !events["Collection"].is_object()) events["Collection"] = ordered_json::object();
    for (const char* type : {"Christmas", "Easter"}) {
        std::int64_t count = pointsOf(type);
        if (count <= 0) continue;
        ordered_json& collection = events["Collection"];
        ordered_json entry = collection.contains(type) && collection[type].is_object() ? collection[type]
                                                                                       : ordered_json::object();
        entry = SeasonRecord(std::move(entry), rules.CurrentSeason(database, type, nowUnix), false, nowUnix);
        entry["Count"] = IntegerOf(entry, "Count") + count;
        collection[type] = std::move(entry);
        eventPoints = true;
    }
    // Without new points the record is left out of `writes`, so a match outside these events does
    // not rewrite it.
    if (eventPoints) writes[Constants::USERDATA_CALENDAR_EVENTS] = events.dump();
    return true;
}

// Refusals are ordered from caller to content: credential, session id, deliberate failure, shape
// of the body, allocation of the session. None of them has written to the database when it
// returns.
Envelope StandinMatchReport::EndMatch(const FunctionCall& call, std::int64_t dayNowUnix) {
    // Taken before any work, so the time between arrival and storage covers the whole call.
    const double arrivedAtMs = StandinMatchReports::NowUnixMs();
    if (!call.fromMatchServer) return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    if (call.matchSessionId.empty() || call.matchSessionId.size() > kMaxSessionIdLength) {
        return Refusal(EconomyError::InvalidParams, "MissingMatchSession");
    }
    // Counted before the remaining checks, so the tally includes calls that fail or are refused
    // below, but not those without the credential or a usable session id.
    _reports.Called(call.matchSessionId);
    // Fails before anything is granted, so a repeat of the same report can still be granted in
    // full.
    if (_reports.TakeFailure()) {
        StandinLog("EndMatch for session " + call.matchSessionId + " failed on purpose (--fail-end-match)");
        return Envelope::Error(500, "InternalServerError", 1123, "EndMatchFailedOnPurpose");
    }
    std::string why;
    auto records = ReadReport(call.body, why);
    if (!records) return Refusal(EconomyError::InvalidParams, why);
    // The credential is shared by every match server, so what it reports is held to what the
    // agent and the ticket checks know of the match, and to what one match can earn.
    if (!_agent.IsAllocated(call.matchSessionId)) {
        StandinLog("EndMatch refused: session " + call.matchSessionId + " was never allocated");
        return Envelope::Error(403, "Forbidden", 1136, "NotTheSessionServer");
    }
    // A record past the bounds is refused alone, naming its fields; the others are granted.
    ordered_json refused = ordered_json::object();
    for (const auto& record : *records) {
        std::vector<std::string> fields = FieldsPastBounds(record, _rules.MatchReportBounds());
        if (fields.empty()) continue;
        std::string names;
        for (const auto& field : fields) names += (names.empty() ? "" : ", ") + field;
        StandinLog("EndMatch: record of " + record.playerId + " refused: " + names + " more than one match grants");
        ordered_json& list = refused[record.playerId];
        if (!list.is_array()) list = ordered_json::array();
        for (auto& field : fields) list.push_back(std::move(field));
    }

    std::string catalogVersion = kDefaultCatalog;
    if (auto version = call.body.find("CatalogVersion"); version != call.body.end() && version->is_string()) {
        catalogVersion = version->get<std::string>();
    }
    StandinLedger ledger(_database, _catalog);
    std::int64_t nowUnix = EconomyNowUnix();
    int repeated = 0, unknown = 0, outsiders = 0;
    std::vector<StandinMatchReports::Granted> granted;
    std::vector<std::string> logLines;
    std::string error;
    // The marks and grants of all players share one transaction: a storage failure on the last
    // player also undoes the earlier ones, and the report can be sent again as a whole.
    bool ok = _database.Transaction(
        [&](std::string& err) {
            // The results are reset at the start, so a second run of this function would not count
            // or log anything twice.
            granted.clear();
            logLines.clear();
            repeated = unknown = outsiders = 0;
            for (const auto& record : *records) {
                if (refused.contains(record.playerId)) continue;
                // Only the match's own players are granted; the others' records are dropped alone.
                if (!_sessions.HasPlayer(call.matchSessionId, record.playerId)) {
                    ++outsiders;
                    logLines.push_back("EndMatch: " + record.playerId + " is no player of session " +
                                       call.matchSessionId + ", record skipped" + GrantsText(record));
                    continue;
                }
                auto exists = ledger.AccountExists(record.playerId, err);
                if (!exists) return false;
                if (!*exists) {
                    ++unknown;
                    logLines.push_back("EndMatch: no account " + record.playerId + ", record skipped" +
                                       GrantsText(record));
                    continue;
                }
                // This row is what makes a repeated report harmless to the balances. It also
                // covers a player listed twice in one report, since the second record finds the
                // row the first has just inserted.
                auto done = _database.Query("SELECT 1 FROM match_grants WHERE session_id = ?1 AND player_id = ?2",
                                            {call.matchSessionId, record.playerId}, err);
                if (!done) return false;
                if (!done->empty()) {
                    ++repeated;
                    continue;
                }
                // The mark and the rewards belong to the same transaction, so neither is kept
                // without the other.
                if (!_database.Execute("INSERT INTO match_grants (session_id, player_id, granted_unix) VALUES (?1, ?2, ?3)",
                                       {call.matchSessionId, record.playerId, nowUnix}, err) ||
                    !Grant(record, catalogVersion, nowUnix, dayNowUnix, err)) {
                    return false;
                }
                // The storage time is still 0 here and is filled in once the transaction has
                // succeeded.
                granted.push_back({record, arrivedAtMs, 0});
            }
            return true;
        },
        error);
    if (!ok) return StorageFailure("EndMatch", error);
    const double storedAtMs = StandinMatchReports::NowUnixMs();
    for (auto& entry : granted) entry.storedAtUnixMs = storedAtMs;
    // Held back until now, so a transaction that fails logs no skipped records.
    for (const auto& line : logLines) StandinLog(line);
    StandinLog(ReportLine(call.matchSessionId, granted, repeated));
    // Read before the vector is moved into the tally below, because the answer still needs the
    // number.
    const int grantedCount = static_cast<int>(granted.size());
    _reports.Accepted(call.matchSessionId, std::move(granted), repeated);
    // Each record of a player not in Refused lands in exactly one of the four counts. Of six
    // records, one refused, one already granted and one of an outsider leave three, either granted
    // or without an account.
    return Envelope::Ok(ordered_json{{"Granted", grantedCount},
                                     {"AlreadyGranted", repeated},
                                     {"UnknownPlayers", unknown},
                                     {"NotOfTheSession", outsiders},
                                     {"Refused", refused}});
}

// Uses the member names ReadReport reads, so the two must change together.
ordered_json StandinMatchReport::RecordJson(const PlayerRecord& record) {
    return ordered_json{{"BackendPlayerId", record.playerId},
                        {"GrantTrophies", record.trophies},
                        {"GrantXP", record.xp},
                        {"GrantSC", record.softCurrency},
                        {"QuestStatistics", record.quests},
                        {"AchievementStatistics", record.achievements},
                        {"CalendarEventStatistics", record.calendarEvents}};
}

double StandinMatchReports::NowUnixMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Replaces the number of failures left instead of adding to it; a negative count turns them off.
void StandinMatchReports::FailFirst(int count) {
    std::lock_guard lock(_mutex);
    _failuresLeft = std::max(0, count);
}

// Test and decrement happen under one lock, so with one failure left only one of two simultaneous
// calls takes it.
bool StandinMatchReports::TakeFailure() {
    std::lock_guard lock(_mutex);
    if (_failuresLeft <= 0) return false;
    --_failuresLeft;
    return true;
}

void StandinMatchReports::Called(const std::string& sessionId) {
    std::lock_guard lock(_mutex);
    // The first call creates the session's entry, so a session whose calls all failed can still be
    // found, with no grants.
    ++_sessions[sessionId].calls;
}

void StandinMatchReports::Accepted(const std::string& sessionId, std::vector<Granted> granted, int repeated) {
    std::lock_guard lock(_mutex);
    Session& session = _sessions[sessionId];
    // Adds to what earlier calls left: a report sent twice for three players leaves three grants
    // and three ignored repeats.
    session.repeatedRecordsIgnored += repeated;
    for (auto& entry : granted) session.granted.push_back(std::move(entry));
}

std::optional<StandinMatchReports::Session> StandinMatchReports::Of(const std::string& sessionId) const {
    std::lock_guard lock(_mutex);
    auto found = _sessions.find(sessionId);
    if (found == _sessions.end()) return std::nullopt;
    // Returns a copy, so the caller can read it after the lock is released while other calls go on
    // changing the entry.
    return found->second;
}

}  // namespace Standin
