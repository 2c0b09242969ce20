#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinHostingAgent.h"
#include "standin/StandinRules.h"
#include "standin/StandinServer.h"
#include "standin/StandinSessions.h"

namespace Standin {

class StandinLedger;
class StandinMatchReports;

// The backend function EndMatch: the match server's report of what each player earned. Taken only
// with the match server's credential and with the match's session id in kMatchSessionHeader, for
// a session the hosting agent allocated, for players the match server checked in to that session; a
// record with a grant past the rules' bounds for one match is refused alone, named in the answer
// with its fields. Per record: XP into "playerProgress"; trophies into the daily "trophiesRewards" (a fresh record once
// the day's has expired); soft currency only while the day's "CoinsCollectedToday" is below
// `SoftCurrencyMaxRewardPerDay` of "MatchRewardsControllerSettings"; battle stars into
// "battlePass", Christmas and Easter points into "calendarEvents"; quest and achievement counts
// into the progress tables; every level border the XP crosses grants that level's "LevelReward_"
// bundle once ("playerProgress" keeps "LastRewardedLevel"). Each player's read-only set moves on by one version. A (session,
// player) pair is granted once, also across restarts; a record naming no account is skipped and
// logged with its grants only. The whole report is one transaction.
class StandinMatchReport {
public:
    struct PlayerRecord {
        std::string playerId;
        std::int64_t trophies = 0;
        std::int64_t xp = 0;
        std::int64_t softCurrency = 0;
        std::map<std::string, std::int64_t> quests;
        std::map<std::string, std::int64_t> achievements;
        std::map<std::string, std::int64_t> calendarEvents;
    };

    StandinMatchReport(StandinDatabase& database, const StandinCatalog& catalog, const StandinRules& rules,
                       const StandinHostingAgent& agent, const StandinSessions& sessions, StandinMatchReports& reports)
        : _database(database), _catalog(catalog), _rules(rules), _agent(agent), _sessions(sessions), _reports(reports) {}

    // `dayNowUnix` is the day clock the daily "trophiesRewards" record is kept by, the one the
    // trophy road claims against.
    Envelope EndMatch(const FunctionCall& call, std::int64_t dayNowUnix);

    // Reads {"PlayerData": [...], "CatalogVersion": ...}; none (with `why`) for a body of the wrong shape.
    static std::optional<std::vector<PlayerRecord>> ReadReport(const nlohmann::json& body, std::string& why);
    // The next midnight, UTC, after `nowUnix`: when a daily record expires.
    static std::int64_t NextUtcMidnight(std::int64_t nowUnix);
    // A record's "Expires" as Unix seconds; none when absent or unreadable (it counts as expired).
    static std::optional<std::int64_t> ExpiresUnix(const nlohmann::ordered_json& record);
    // An empty "trophiesRewards" for the day of `dayNowUnix`, expiring at its end.
    static nlohmann::ordered_json FreshTrophiesRecord(std::int64_t dayNowUnix);
    // The fields of `record` past `bounds` ("GrantSC", "QuestStatistics.RamKill", ...); empty
    // when every grant is within them.
    static std::vector<std::string> FieldsPastBounds(const PlayerRecord& record, const StandinRules::MatchBounds& bounds);
    // A season event's read-only record ("battlePass", or an entry of "calendarEvents"): kept while
    // it belongs to the running season and has not expired, otherwise started afresh for that season.
    static nlohmann::ordered_json SeasonRecord(nlohmann::ordered_json record,
                                               const std::optional<StandinRules::Season>& season, bool battlePass,
                                               std::int64_t nowUnix);

    // Adds season points by event type ("BattlePass" to "battlePass", "Christmas" and "Easter" to
    // "calendarEvents") to the records put in `writes`; a record of another season starts afresh.
    static bool AddEventPoints(StandinDatabase& database, const StandinRules& rules, StandinLedger& ledger,
                               const std::string& player, const std::map<std::string, std::int64_t>& points,
                               std::int64_t nowUnix, std::map<std::string, std::string>& writes, std::string& error);

    // A record as the report and the operator's look write it: backend id and numbers only.
    static nlohmann::ordered_json RecordJson(const PlayerRecord& record);

private:
    bool Grant(const PlayerRecord& record, const std::string& catalogVersion, std::int64_t nowUnix,
               std::int64_t dayNowUnix, std::string& error);
    // Grants the bundle "LevelReward_<n>" of every level above the last one rewarded up to the
    // level `progress`'s XP reaches, in level order, and records that level in `progress`.
    bool GrantLevelRewards(const std::string& playerId, const std::string& catalogVersion, std::int64_t xpBefore,
                           nlohmann::ordered_json& progress, std::int64_t nowUnix, std::string& error);

    StandinDatabase& _database;
    const StandinCatalog& _catalog;
    const StandinRules& _rules;
    const StandinHostingAgent& _agent;
    const StandinSessions& _sessions;
    StandinMatchReports& _reports;
};

// What the match servers' reports brought, per session, for the operator's look
// (agent/operator/MatchReports), and the test switch that fails the first reports. Kept in
// memory; safe to use from the server's worker threads.
class StandinMatchReports {
public:
    struct Granted {
        StandinMatchReport::PlayerRecord record;
        // Wall-clock Unix milliseconds: when the call arrived, and when its grants were committed.
        double arrivedAtUnixMs = 0;
        double storedAtUnixMs = 0;
    };
    struct Session {
        int calls = 0;
        int repeatedRecordsIgnored = 0;
        std::vector<Granted> granted;
    };

    // Now as wall-clock Unix milliseconds, the clock the match programs stamp their lines with.
    static double NowUnixMs();

    // Answers the first `count` EndMatch calls with a server error (tests of the retries).
    void FailFirst(int count);
    // True (and one fewer left) while calls are still to be failed.
    bool TakeFailure();

    // One EndMatch call arrived for the session (counted whatever its answer).
    void Called(const std::string& sessionId);
    // An accepted call: the records granted and the number of repeated records it ignored.
    void Accepted(const std::string& sessionId, std::vector<Granted> granted, int repeated);
    // None for a session no call named.
    std::optional<Session> Of(const std::string& sessionId) const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, Session> _sessions;
    int _failuresLeft = 0;
};

}  // namespace Standin
