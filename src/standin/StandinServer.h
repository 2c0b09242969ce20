#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/StandinAccounts.h"
#include "standin/StandinAnalyticsLog.h"
#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinHostingAgent.h"
#include "standin/StandinHttpLimits.h"
#include "standin/StandinMatchQueue.h"
#include "standin/StandinQosEcho.h"
#include "standin/StandinPlayerData.h"
#include "standin/StandinDailyDeals.h"
#include "standin/StandinProgress.h"
#include "standin/StandinRules.h"
#include "standin/StandinSessions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Standin {

class StandinHttpServer;
class StandinMatchReports;
class StandinTrophies;

struct StandinOptions {
    // Loopback port to listen on; 0 picks a free one.
    int port = 8470;
    std::filesystem::path databasePath = "marvane-standin.sqlite";
    // Folder holding titledata/, backend/ and the other authored data.
    std::filesystem::path contentDir;
    // Optional: each "<key>.json" here replaces the content's title-data entry of that key (a
    // test's shorter match, say); empty uses the content's alone.
    std::filesystem::path titleDataDir;
    // How long an entity token of a sign-in stays valid, in seconds.
    std::int64_t tokenLifetimeSeconds = 24 * 60 * 60;
    // What the match server must send in kServerCredentialHeader; empty refuses every server call.
    std::string serverCredential;
    // Largest request body taken; a longer one is answered 413.
    std::size_t maxRequestBytes = 1024 * 1024;
    // Time-outs and per-peer bounds of the HTTP connections.
    HttpServingLimits http;
    // Where every new profile is placed.
    DefaultLocation defaultLocation;
    // Tests only: the time (Unix seconds) the day-bound functions (daily quests, daily deals,
    // focus reports, the trophy road and the boards' monthly seasons) take as now; none uses the
    // real clock. Tokens always live by the real clock.
    std::optional<std::int64_t> testNowUnix;
    // The hosting agent's standby pool; an empty root means a folder next to the database.
    HostingAgentOptions agent;
    // Where the game's analytics events are appended; empty means "analytics.jsonl" next to the database.
    std::filesystem::path analyticsLogPath;
    // UDP port of the quality-of-service echo on 127.0.0.1 (0 picks a free one).
    int qosPort = StandinQosEcho::DEFAULT_PORT;
    // The matchmaking queue makes a match of this many tickets, or of fewer once the oldest has
    // waited matchWaitSeconds.
    std::size_t matchSize = 2;
    double matchWaitSeconds = 10;
    // The matchmaking queues served; a ticket in another is refused.
    std::vector<std::string> matchQueues = {"PROD1_default"};
    // Tests only: the first this many EndMatch calls are answered with a server error.
    int failEndMatchCalls = 0;
};

// Header through which the match server proves itself on server-interface and server-only calls.
inline constexpr const char kServerCredentialHeader[] = "X-ServerCredential";
inline constexpr const char kEntityTokenHeader[] = "X-EntityToken";
// Header through which the match server names the match (its session id) on EndMatch,
// PlayerDisconnected and the ticket check.
inline constexpr const char kMatchSessionHeader[] = "X-MatchSessionId";

// The reply envelope of the backend functions and of the stand-in's backend operations. Its
// objects keep the order they were written in (a price list's first entry means something).
struct Envelope {
    int code = 200;
    std::string status = "OK";
    nlohmann::ordered_json data;

    static Envelope Ok(nlohmann::ordered_json data);
    // A refusal: `data` is a backend error record with these values.
    static Envelope Error(int code, std::string status, int error, std::string message);
    nlohmann::ordered_json ToJson() const;
};

// One call of a backend function as its handler sees it.
struct FunctionCall {
    std::string name;
    nlohmann::json body;
    std::string entityToken;
    // The player the entity token belongs to; empty for the match server's own calls.
    std::string playerId;
    // True when the call carried the configured match-server credential.
    bool fromMatchServer = false;
    StandinDatabase& database;
    // The match's session id from kMatchSessionHeader; empty when the call carried none.
    std::string matchSessionId;
};

using FunctionHandler = std::function<Envelope(const FunctionCall&)>;

// The stand-in for the outside services: the game's backend functions under "/api/", the hosted
// backend's operations, and a health check. Replies are answered on the server's worker threads.
class StandinServer {
public:
    StandinServer();
    ~StandinServer();

    // Opens the database, loads the authored title data, catalogues and stores, and binds the
    // port. False with `error`.
    bool Start(const StandinOptions& options, std::string& error);
    // The bound port; valid after Start.
    int Port() const { return _port; }
    // The quality-of-service echo's port; valid after Start.
    int QosPort() const { return _qosEcho.Port(); }
    // Serves until Stop; returns false when serving failed.
    bool Run();
    void Stop();

    // Puts a function's handler in place of its "not implemented" answer.
    void SetFunction(const std::string& name, FunctionHandler handler);

    // The backend functions the game calls, by name.
    static const std::vector<std::string>& FunctionNames();
    // The functions only the match server calls (with its credential, never a player's token).
    static bool IsServerOnlyFunction(const std::string& name);
    // Reads every "<key>.json" file of `folder` as the title-data entry <key>, its text as it stands.
    static bool LoadTitleDataFolder(const std::filesystem::path& folder, std::map<std::string, std::string>& entries,
                                    std::string& error);

private:
    void Routes();
    void HandleFunction(const httplib::Request& request, httplib::Response& response);
    void HandleTitleData(const httplib::Request& request, httplib::Response& response, bool serverInterface);
    // Sign-in by custom id or device id, the avatar address and the match server's ticket check.
    void SignInRoutes();
    void HandleSignIn(const httplib::Request& request, httplib::Response& response, const char* path,
                      const char* idMember, LoginKind kind);
    void HandleAuthenticateSessionTicket(const httplib::Request& request, httplib::Response& response);
    std::optional<Envelope> UpdateAvatarUrl(const nlohmann::json& body, const std::string& playerId);
    // NewPlayerCreated, FocusReport and the daily and lasting progress functions.
    void ProgressRoutes();
    // Now for the day-bound functions: the test clock when set, else the real one.
    std::int64_t DayClockUnix() const;
    // A hosted-backend operation for the signed-in player: refused without a live entity token;
    // otherwise `answer` gets the body (a JSON object) and the player id, and answers none for a
    // body of the wrong shape (HTTP 400).
    using PlayerOperation = std::function<std::optional<Envelope>(const nlohmann::json& body, const std::string& playerId)>;
    void HandlePlayerOperation(const httplib::Request& request, httplib::Response& response, const char* path,
                               const PlayerOperation& answer);
    std::optional<Envelope> CatalogItems(const nlohmann::json& body) const;
    std::optional<Envelope> StoreItems(const nlohmann::json& body) const;
    std::optional<Envelope> UserInventory(const std::string& playerId);
    bool IsMatchServer(const httplib::Request& request) const;

    // The economy functions (purchases, karts, nickname, match report) and the account lookup.
    void EconomyRoutes();
    std::optional<Envelope> AccountInfoByName(const nlohmann::json& body);

    // Player data, read-only data, statistics, wallet, profile and leaderboards.
    void PlayerRoutes();
    std::optional<Envelope> CombinedInfo(const nlohmann::json& body, const std::string& playerId);
    std::optional<Envelope> ReadData(const nlohmann::json& body, const std::string& playerId, bool readOnly);
    std::optional<Envelope> WriteData(const nlohmann::json& body, const std::string& playerId, bool readOnly);
    std::optional<Envelope> ReadStatistics(const nlohmann::json& body, const std::string& playerId);
    std::optional<Envelope> WriteStatistics(const nlohmann::json& body, const std::string& playerId);
    std::optional<Envelope> LeaderboardAroundPlayer(const nlohmann::json& body, const std::string& playerId);
    std::optional<Envelope> StatisticVersions(const nlohmann::json& body);
    void HandleServerReadOnlyWrite(const httplib::Request& request, httplib::Response& response);
    Envelope WriteReadOnlyWithinOneMatch(const std::string& session, const std::string& playerId,
                                         const std::map<std::string, std::optional<std::string>>& changes);
    // The session directory and the match server's PlayerDisconnected.
    void SessionRoutes();
    // The hosting agent's server and operator operations under "/agent/".
    void HostingAgentRoutes();
    // The telemetry and player-event writes, kept in the analytics log.
    void AnalyticsRoutes();
    // The trophy road, the trophy boards (the match server's write, the top of a board) and the
    // unlock of a season reward.
    void TrophyRoutes();
    // The matchmaking queue, the single-player server, the match lock and the quality-of-service list.
    void MatchmakingRoutes();
    bool AllocateMatchServer(const StandinMatchQueue::Placement& placement, std::string& whyNot);
    Envelope SingleplayerServer(const FunctionCall& call);
    nlohmann::ordered_json ServerDetailsJson(const std::string& sessionId, const std::string& region);
    nlohmann::ordered_json MatchJson(const StandinMatchQueue::Match& match, bool withAttributes, bool functionsShape);
    // Server/GetPlayerStatistics {PlayerId, StatisticNames}: as the client's read, for a player
    // the match session checked in, with the match server's credential.
    Envelope ServerReadStatistics(const nlohmann::json& body, bool fromMatchServer, const std::string& matchSessionId);
    // Server/GetUserInventory {PlayerId}: the player's inventory as the client's read answers it,
    // for a player the match session checked in, with the match server's credential (the match
    // server checks what a connecting player claims to drive against it).
    Envelope ServerReadInventory(const nlohmann::json& body, bool fromMatchServer, const std::string& matchSessionId);
    // Starts the boards' new season when a first of the month has passed (by the day clock).
    void CatchUpSeasons();

    std::unique_ptr<httplib::Server> _server;
    // The same object as _server, with the stand-in's own connection handling.
    StandinHttpServer* _http = nullptr;
    StandinOptions _options;
    StandinDatabase _database;
    StandinAccounts _accounts{_database};
    StandinPlayerData _players{_database};
    StandinCatalog _catalog;
    StandinRules _rules;
    StandinProgress _progress;
    StandinDailyDeals _deals;
    StandinSessions _sessions{_database};
    StandinHostingAgent _agent;
    StandinAnalyticsLog _analytics;
    std::unique_ptr<StandinMatchReports> _matchReports;
    std::unique_ptr<StandinTrophies> _trophies;
    std::map<std::string, FunctionHandler> _functions;
    StandinQosEcho _qosEcho;
    std::unique_ptr<StandinMatchQueue> _queue;
    std::mutex _matchmakingMutex;
    // Players holding the match lock (StartMatch(true) until StartMatch(false)).
    std::set<std::string> _matchLocks;
    // Game port of each allocated match session.
    std::map<std::string, int> _matchPorts;
    int _port = 0;
};

}  // namespace Standin
