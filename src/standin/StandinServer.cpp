#include "standin/StandinServer.h"

#include <httplib.h>

#include "platform/json/JsonRecord.h"
#include "platform/json/BoundedJson.h"
#include "standin/StandinHttpServer.h"
#include "standin/StandinLog.h"
#include "standin/StandinMatchReport.h"
#include "standin/StandinTrophies.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Standin {

namespace {

using nlohmann::json;

void LogLine(const std::string& line) { StandinLog(line); }

// Compares without an early exit, so the time taken does not tell how much of a secret matched.
bool SameSecret(const std::string& given, const std::string& expected) {
    // With no credential configured nothing may match, not even an empty header. The check also
    // keeps the modulo below from dividing by zero.
    if (expected.empty()) return false;
    // A difference in length is noted up front, and the loop can only add bits to it. Given "abab"
    // against "ab", every wrapped character matches, yet the result stays false because of this 1.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // The index wraps around `expected`, so the loop runs over the full length of `given`
        // whatever the lengths are.
        difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
    }
    return difference == 0;
}

void Reply(httplib::Response& response, int httpStatus, const nlohmann::ordered_json& body) {
    response.status = httpStatus;
    response.set_content(body.dump(), "application/json");
}

// For bodies whose shape cannot be used. The refusal is the HTTP status itself, without the
// envelope that other refusals come in.
void Malformed(httplib::Response& response, const std::string& why) {
    Reply(response, 400, nlohmann::ordered_json{{"error", why}});
}

// The refusal of a call for a player without a live entity token.
Envelope NotAuthenticated() { return Envelope::Error(401, "Unauthorized", 1074, "NotAuthenticated"); }

// Unlike Malformed, this is a refusal inside an envelope: the body had the right shape, but a
// value was missing or named nothing known.
Envelope InvalidParams(const std::string& why) { return Envelope::Error(400, "BadRequest", 1000, why); }

// A text member; none when absent, and `wrongType` set when present but not a text.
std::optional<std::string> TextMember(const json& body, const char* name, bool& wrongType) {
    auto it = body.find(name);
    // An explicit null counts as absent, not as a wrong type.
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) {
        // The flag is set but not cleared here, so a caller can read several members with one flag
        // and test it once at the end.
        wrongType = true;
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Why the port could not be bound, found by binding it once more without any option.
std::string BindFailure(int port) {
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return std::strerror(errno);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    int result = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Saved before close, which may overwrite errno.
    int cause = errno;
    ::close(probe);
    // The plain bind went through, so errno holds no cause worth reporting and a general text is
    // given.
    if (result == 0) return "the port could not be listened on";
    if (cause == EADDRINUSE) return "the port is already in use (is another stand-in running?)";
    return std::strerror(cause);
}

// Wall-clock seconds, used for the life of entity tokens and the time stamp of allocations. The
// season catch-up in Start goes by DayClockUnix instead.
std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Envelope Envelope::Ok(nlohmann::ordered_json data) { return Envelope{200, "OK", std::move(data)}; }

// Code and status are written twice, once around the data and once inside it as HttpCode and
// HttpStatus, so a reader of either level sees the same result.
Envelope Envelope::Error(int code, std::string status, int error, std::string message) {
    Envelope envelope;
    envelope.code = code;
    envelope.status = status;
    envelope.data = nlohmann::ordered_json{
        {"HttpCode", code}, {"HttpStatus", status}, {"Error", error}, {"ErrorMessage", message}};
    return envelope;
}

nlohmann::ordered_json Envelope::ToJson() const {
    return nlohmann::ordered_json{{"code", code}, {"status", status}, {"data", data}};
}

// `_server` owns the object and `_http` is a plain second pointer to it under its derived type,
// which is why the static_cast holds. Members are initialised in the order of their declaration,
// so `_server` has to stay declared ahead of `_http`.
StandinServer::StandinServer()
    : _server(std::make_unique<StandinHttpServer>()),
      _http(static_cast<StandinHttpServer*>(_server.get())),
      _matchReports(std::make_unique<StandinMatchReports>()),
      _trophies(std::make_unique<StandinTrophies>()) {}

// Routes and agent callbacks hold `this`, so serving is ended while the members they use still
// exist.
StandinServer::~StandinServer() { Stop(); }

// The closed list of names HandleFunction accepts. A name outside it gets a 404, while a listed
// name without a handler gets an envelope with code 501; a new function therefore needs its name
// here as well as a SetFunction call.
const std::vector<std::string>& StandinServer::FunctionNames() {
    static const std::vector<std::string> names = {
        "ChangeNickname",          "SubscribeToNotifications", "CreateMatchmakingTicket",
        "GetMatch",                "CancelAllMatchmakingTicketsForPlayer", "RequestSingleplayerServer",
        "NewPlayerCreated",        "UpgradeKart",               "ClaimBattlePassReward",
        "ClaimEventReward",        "FocusReport",               "PurchaseItem",
        "GrantItemForTrophies",    "AssembleKart",              "ClaimQuest",
        "ClaimAchievement",        "GetQuestsProgress",         "GetAchievementsProgress",
        "GetPersonalizedStoreItems", "StartMatch",              "PlayerDisconnected",
        "EndMatch",
    };
    return names;
}

// For these names HandleFunction looks up no player and passes an empty player id. The result of
// the credential check goes along in the FunctionCall for the handler to judge.
bool StandinServer::IsServerOnlyFunction(const std::string& name) {
    return name == "PlayerDisconnected" || name == "EndMatch";
}

// Turns each .json file directly in the folder into one entry: "Perks_PROD1.json" becomes the key
// "Perks_PROD1" with the file's text as its value. The text is not parsed here, and subfolders are
// not entered. Entries are added to the map, replacing those with the same key.
bool StandinServer::LoadTitleDataFolder(const std::filesystem::path& folder, std::map<std::string, std::string>& entries,
                                        std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "no title-data folder at " + folder.string();
        return false;
    }
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file() || item.path().extension() != ".json") continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string value = text.str();
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) value.pop_back();
        entries[item.path().stem().string()] = value;
    }
    // If the folder cannot be opened the iterator is at its end at once, so the loop does nothing
    // and the error shows up here.
    if (ec) {
        error = "cannot read " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Each step can fail with `error` set, and the order matters: the database comes first because
// later steps store into it, the catalogue before the loaders that take it, the routes before the
// port is bound, and the agent last. False may leave earlier steps open; Stop, which the
// destructor calls, closes them.
bool StandinServer::Start(const StandinOptions& options, std::string& error) {
    _options = options;
    if (!_database.Open(options.databasePath, error)) return false;
    _players.SetDefaultLocation(options.defaultLocation);
    // Without a content folder the loaders are skipped: the title data stays as the database holds
    // it and the rules keep their defaults.
    if (!options.contentDir.empty()) {
        // The authored title data is the stand-in's truth: it is put in again at every start.
        std::map<std::string, std::string> entries;
        if (!LoadTitleDataFolder(options.contentDir / "titledata", entries, error)) return false;
        // The second folder is read into a map of its own so that each entry it supplies can be
        // logged. It overrides entry by entry: keys it does not hold keep the authored text.
        if (!options.titleDataDir.empty()) {
            std::map<std::string, std::string> replaced;
            if (!LoadTitleDataFolder(options.titleDataDir, replaced, error)) return false;
            for (auto& [key, value] : replaced) {
                LogLine("title data: " + key + " from " + options.titleDataDir.string());
                entries[key] = std::move(value);
            }
        }
        if (!_database.PutTitleData(entries, error)) return false;
        LogLine("title data: " + std::to_string(entries.size()) + " entries");
        // Loaded ahead of the progress, deals and trophies below, which are handed the catalogue
        // when they load.
        if (!_catalog.Load(options.contentDir / "backend", error)) return false;
        LogLine("catalogues: " + std::to_string(_catalog.CatalogCount()) + ", stores: " +
                std::to_string(_catalog.StoreCount()));
        if (!_rules.Load(options.contentDir, error)) return false;
        if (!_progress.Load(options.contentDir, _catalog, error)) return false;
        if (!_deals.Load(options.contentDir, _catalog, error)) return false;
        if (!_trophies->Load(options.contentDir, _catalog, error)) return false;
    }
    std::filesystem::path analyticsLog = options.analyticsLogPath;
    if (analyticsLog.empty()) analyticsLog = options.databasePath.parent_path() / "analytics.jsonl";
    if (!_analytics.Open(analyticsLog, error)) return false;
    // A stand-in that was off over a first of the month starts the new season now, once.
    if (!_trophies->CatchUpSeasons(_database, _catalog, DayClockUnix(), error)) return false;
    Routes();
    AnalyticsRoutes();
    EconomyRoutes();
    SignInRoutes();
    ProgressRoutes();
    SessionRoutes();
    HostingAgentRoutes();
    TrophyRoutes();
    MatchmakingRoutes();
    // The library's default sets SO_REUSEPORT, with which a second stand-in binds the same port
    // and the kernel splits the clients between the two. SO_REUSEADDR alone still lets a restart
    // take the port back from connections in TIME_WAIT, and refuses a port another program listens on.
    _server->set_socket_options([](int socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Port 0 asks for any free port. The one chosen is kept in `_port`, which the agent is given
    // further down.
    if (options.port == 0) {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) {
            error = "cannot bind a free loopback port";
            return false;
        }
    } else {
        if (!_server->bind_to_port("127.0.0.1", options.port)) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " + BindFailure(options.port);
            return false;
        }
        _port = options.port;
    }
    _http->WidenBacklog();
    // Without the echo the probe measures the failure latency everywhere; the rest still works.
    std::string echoError;
    if (!_qosEcho.Start(options.qosPort, echoError)) LogLine(echoError);
    HostingAgentOptions agent = options.agent;
    // Like the analytics log, the agent's folder lies beside the database unless the options name
    // another place.
    if (agent.root.empty()) agent.root = options.databasePath.parent_path() / "agent-servers";
    // Allocations outlive a restart of the stand-in: a match under way still ends with its report.
    _agent.SetAllocationStore(
        [this](const StandinHostingAgent::StoredAllocation& allocation, std::string& storeError) {
            // The player list is stored as the text of a JSON array in one column, and the reading
            // callback below parses it back.
            return _database.Execute(
                "INSERT INTO match_allocations (session_id, server_id, region, token_digest, initial_players, "
                "allocated_unix) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                {allocation.sessionId, allocation.serverId, allocation.region, allocation.tokenDigest,
                 json(allocation.initialPlayers).dump(), NowUnix()},
                storeError);
        },
        [this](const std::string& sessionId) -> std::optional<StandinHostingAgent::StoredAllocation> {
            std::string readError;
            auto rows = _database.Query(
                "SELECT server_id, region, token_digest, initial_players FROM match_allocations WHERE session_id = ?1",
                {sessionId}, readError);
            // A failed read is logged but then answered like an unknown session, because the
            // return type has no room for an error.
            if (!rows) LogLine("cannot read the allocation of session " + sessionId + ": " + readError);
            if (!rows || rows->empty()) return std::nullopt;
            const DbRow& row = (*rows)[0];
            // The index follows the column order of the SELECT: 0 is the server, 1 the region, 2
            // the digest and 3 the players. A column that holds no text reads as an empty one
            // instead of throwing.
            auto text = [&](std::size_t i) {
                return std::holds_alternative<std::string>(row[i]) ? std::get<std::string>(row[i]) : std::string();
            };
            StandinHostingAgent::StoredAllocation allocation{sessionId, text(0), text(1), text(2), {}};
            // Parsed without exceptions: empty or broken text gives a value that is no array, and
            // the allocation comes back with an empty player list.
            json players = json::parse(text(3), nullptr, false);
            if (players.is_array()) {
                for (const auto& player : players) {
                    if (player.is_string()) allocation.initialPlayers.push_back(player.get<std::string>());
                }
            }
            return allocation;
        });
    // A server gone before its unpublish reached us leaves no session behind in the directory.
    _agent.OnSessionServerExited([this](const std::string& sessionId) {
        if (_sessions.DropSessionsNamed(sessionId) > 0) LogLine("session \"" + sessionId + "\" dropped: its server exited");
    });
    // Last, because the agent is handed the port, known only after the bind, and because its
    // callbacks are to be set before it runs. A failure here fails the whole Start even though the
    // port is already bound.
    return _agent.Start(agent, _port, options.serverCredential, error);
}

// Blocks the calling thread and serves on the port that Start bound, so Start must have succeeded
// first. It returns once the server has been stopped.
bool StandinServer::Run() { return _server->listen_after_bind(); }

// Also reached from the destructor, so it has to cope with a server that never ran or was stopped
// before; the HTTP server is told to stop only while it is running.
void StandinServer::Stop() {
    // First, so no held notices poll keeps a worker (and the server's stop) waiting.
    _agent.Stop();
    _qosEcho.Stop();
    if (_server && _server->is_running()) _server->stop();
    // Then the connections still open, and the answers under way.
    _http->StopServing();
}

// A second call for the same name replaces the first handler. Set the handlers before Run, as
// HandleFunction reads the map without taking a lock.
void StandinServer::SetFunction(const std::string& name, FunctionHandler handler) {
    _functions[name] = std::move(handler);
}

// A missing header is a plain false, and so is any header while no credential is configured,
// because SameSecret refuses an empty expectation.
bool StandinServer::IsMatchServer(const httplib::Request& request) const {
    if (!request.has_header(kServerCredentialHeader)) return false;
    return SameSecret(request.get_header_value(kServerCredentialHeader), _options.serverCredential);
}

void StandinServer::Routes() {
    _server->set_payload_max_length(_options.maxRequestBytes);
    // Replies are small and written in pieces; without this each waits for a delayed ACK.
    _server->set_tcp_nodelay(true);
    _http->SetLimits(_options.http);
    // An exception that escapes a handler becomes a plain HTTP 500. Its text is not put into the
    // reply.
    _server->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Reply(response, 500, nlohmann::ordered_json{{"error", "internal error"}});
    });
    // Serving means a write can be stored and every region whose pool keeps standby servers has
    // one ready for the next match; a balancer or an operator's probe takes 503 as "not now".
    _server->Get("/health", [this](const httplib::Request&, httplib::Response& response) {
        std::string why;
        const bool writable = _database.Writable(why);
        nlohmann::ordered_json database = {{"writable", writable}};
        if (!writable) database["error"] = why;
        std::map<std::string, std::map<std::string, int>> counts;
        // Gives each configured region a row even when it has no server at all; otherwise an empty
        // region would be missing from the reply and could not count as not serving.
        for (const std::string& region : _options.agent.regions) counts[region];
        for (const auto& server : _agent.Servers()) {
            // Exited servers are left out of the counts. A server in a region the options do not
            // name still gets a row of its own.
            if (server.state != StandinHostingAgent::State::Exited) {
                ++counts[server.region][StandinHostingAgent::StateName(server.state)];
            }
        }
        const int kept = _options.agent.serversPerRegion;
        bool poolServing = true;
        nlohmann::ordered_json pool = nlohmann::ordered_json::object();
        for (const auto& [region, byState] : counts) {
            // A named reference: a lambda may not capture a structured binding under every compiler.
            const std::map<std::string, int>& states = byState;
            auto count = [&](const char* state) {
                auto it = states.find(state);
                return it != states.end() ? it->second : 0;
            };
            // Standby servers are expected only where the options name the region and the number
            // per region is above 0. Other regions are listed with 0 kept and count as serving.
            const bool keptHere = kept > 0 && std::find(_options.agent.regions.begin(), _options.agent.regions.end(),
                                                        region) != _options.agent.regions.end();
            // Active servers do not help here. With 2 kept, a region with one server active and
            // one starting has none standing by, so it is not serving and the whole reply turns to
            // 503.
            const bool serving = !keptHere || count("StandingBy") > 0;
            poolServing = poolServing && serving;
            pool[region] = {{"kept", keptHere ? kept : 0},
                            {"standingBy", count("StandingBy")},
                            {"starting", count("Starting") + count("Initializing")},
                            {"active", count("Active")},
                            {"serving", serving}};
        }
        const bool ok = writable && poolServing;
        Reply(response, ok ? 200 : 503,
              nlohmann::ordered_json{{"status", ok ? "ok" : "unavailable"},
                                     {"schemaVersion", _database.Version()},
                                     {"database", std::move(database)},
                                     {"pool", std::move(pool)}});
    });
    // The pattern admits letters only, and the captured name reaches HandleFunction as matches[1].
    _server->Post(R"(/api/([A-Za-z]+))", [this](const httplib::Request& request, httplib::Response& response) {
        HandleFunction(request, response);
    });
    // Both title-data paths share one handler; the last argument selects who may call, a player
    // with a token or the match server with its credential.
    _server->Post("/Client/GetTitleData", [this](const httplib::Request& request, httplib::Response& response) {
        HandleTitleData(request, response, false);
    });
    _server->Post("/Server/GetTitleData", [this](const httplib::Request& request, httplib::Response& response) {
        HandleTitleData(request, response, true);
    });
    // The inner function supplies just the answer. Parsing, the token check and the reply are done
    // by HandlePlayerOperation, and the player id is left unused here because the catalogue is the
    // same for everyone.
    _server->Post("/Client/GetCatalogItems", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/GetCatalogItems",
                              [this](const json& body, const std::string&) { return CatalogItems(body); });
    });
    _server->Post("/Client/GetStoreItems", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/GetStoreItems",
                              [this](const json& body, const std::string&) { return StoreItems(body); });
    });
    _server->Post("/Client/GetUserInventory", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/GetUserInventory",
                              [this](const json&, const std::string& player) { return UserInventory(player); });
    });
    PlayerRoutes();
}

void StandinServer::HandleFunction(const httplib::Request& request, httplib::Response& response) {
    std::string name = request.matches[1];
    const auto& names = FunctionNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        Reply(response, 404, json{{"error", "no such function"}});
        LogLine("POST /api/" + name + " -> 404");
        return;
    }
    // Any valid JSON is accepted at this point, an array or a number too, so a handler cannot
    // assume that it gets an object.
    json body = BoundedJson::Parse(request.body);
    if (body.is_discarded()) {
        Malformed(response, "the body is not JSON");
        LogLine("POST /api/" + name + " -> 400");
        return;
    }
    Envelope envelope;
    std::string token = request.get_header_value(kEntityTokenHeader);
    std::string player;
    bool serverOnly = IsServerOnlyFunction(name);
    // A player is known by the entity token alone, never by an id in the body.
    if (!serverOnly) {
        auto owner = _database.PlayerOfToken(token, NowUnix());
        if (owner) player = *owner;
    }
    auto handler = _functions.find(name);
    // The missing player is reported before the missing handler, so a call without a live token
    // gets 401 even for a function that is not implemented.
    if (!serverOnly && player.empty()) {
        envelope = NotAuthenticated();
    } else if (handler == _functions.end()) {
        envelope = Envelope::Error(501, "NotImplemented", 501, "not implemented");
    } else {
        // The body is moved into the call and must not be used after this. The session header is
        // passed on as it came, empty when absent.
        FunctionCall call{name, std::move(body), token, player, IsMatchServer(request), _database,
                          request.get_header_value(kMatchSessionHeader)};
        envelope = handler->second(call);
    }
    // From here on the HTTP status is 200 whatever the outcome; the real result is the envelope's
    // code, which is also what the log line shows.
    Reply(response, 200, envelope.ToJson());
    LogLine("POST /api/" + name + " -> " + std::to_string(envelope.code));
}

void StandinServer::HandleTitleData(const httplib::Request& request, httplib::Response& response,
                                    bool serverInterface) {
    const char* path = serverInterface ? "/Server/GetTitleData" : "/Client/GetTitleData";
    json body = BoundedJson::Parse(request.body);
    if (body.is_discarded() || !body.is_object()) {
        Malformed(response, "the body is not a JSON object");
        LogLine(std::string("POST ") + path + " -> 400");
        return;
    }
    std::optional<std::vector<std::string>> keys;
    // "Keys" absent or null leaves `keys` unset, and the database is then given a null pointer in
    // place of a list.
    if (auto it = body.find("Keys"); it != body.end() && !it->is_null()) {
        if (!it->is_array()) {
            Malformed(response, "\"Keys\" is not a list");
            return;
        }
        // Makes the list exist before it is filled, so an empty "Keys" array is passed on as an
        // empty list and not mistaken for an absent one.
        keys.emplace();
        for (const auto& key : *it) {
            if (!key.is_string()) {
                Malformed(response, "\"Keys\" holds a value that is not a text");
                return;
            }
            keys->push_back(key.get<std::string>());
        }
    }

    Envelope envelope;
    // Each path accepts its own proof alone: a player's token does not open the server path, and
    // the credential does not open the client path.
    if (serverInterface && !IsMatchServer(request)) {
        envelope = Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    } else if (!serverInterface &&
               !_database.PlayerOfToken(request.get_header_value(kEntityTokenHeader), NowUnix()).has_value()) {
        envelope = Envelope::Error(401, "Unauthorized", 1074, "NotAuthenticated");
    } else {
        std::string error;
        auto data = _database.TitleData(keys ? &*keys : nullptr, error);
        if (!data) {
            // The caller learns only that storage failed; the cause goes to the log.
            envelope = Envelope::Error(500, "InternalServerError", 1123, "storage failed");
            LogLine(std::string("title data read failed: ") + error);
        } else {
            envelope = Envelope::Ok(nlohmann::ordered_json{{"Data", *data}});
        }
    }
    Reply(response, 200, envelope.ToJson());
    LogLine(std::string("POST ") + path + " -> " + std::to_string(envelope.code));
}

}  // namespace Standin

namespace Standin {

// The frame around the player calls. `answer` gets a JSON object and the id of the token's owner,
// and returns an envelope, or none when a member of the body has the wrong type, which is turned
// into an HTTP 400.
void StandinServer::HandlePlayerOperation(
    const httplib::Request& request, httplib::Response& response, const char* path,
    const std::function<std::optional<Envelope>(const json& body, const std::string& playerId)>& answer) {
    json body = BoundedJson::Parse(request.body);
    if (body.is_discarded() || !body.is_object()) {
        Malformed(response, "the body is not a JSON object");
        LogLine(std::string("POST ") + path + " -> 400");
        return;
    }
    std::optional<Envelope> envelope;
    auto player = _database.PlayerOfToken(request.get_header_value(kEntityTokenHeader), NowUnix());
    if (!player) {
        envelope = NotAuthenticated();
    } else {
        // Runs ahead of the answer, so the answer reads what is stored after it, and is skipped
        // for a caller who is not signed in.
        CatchUpSeasons();
        envelope = answer(body, *player);
    }
    if (!envelope) {
        Malformed(response, "a member has the wrong type");
        LogLine(std::string("POST ") + path + " -> 400");
        return;
    }
    Reply(response, 200, envelope->ToJson());
    LogLine(std::string("POST ") + path + " -> " + std::to_string(envelope->code));
}

// Tells two kinds of bad input apart: a "CatalogVersion" that is not a text returns none and ends
// as HTTP 400, while a missing or unknown one is refused inside an envelope.
std::optional<Envelope> StandinServer::CatalogItems(const json& body) const {
    bool wrongType = false;
    auto version = TextMember(body, "CatalogVersion", wrongType);
    if (wrongType) return std::nullopt;
    if (!version) return InvalidParams("InvalidParams");
    const nlohmann::ordered_json* catalog = _catalog.Catalog(*version);
    if (catalog == nullptr) return InvalidParams("CatalogNotFound");
    return Envelope::Ok(nlohmann::ordered_json{{"Catalog", *catalog}});
}

std::optional<Envelope> StandinServer::StoreItems(const json& body) const {
    bool wrongType = false;
    auto version = TextMember(body, "CatalogVersion", wrongType);
    auto storeId = TextMember(body, "StoreId", wrongType);
    // One test covers both members, since TextMember leaves the flag set once either has the wrong
    // type.
    if (wrongType) return std::nullopt;
    if (!version || !storeId) return InvalidParams("InvalidParams");
    const nlohmann::ordered_json* store = _catalog.Store(*version, *storeId);
    if (store == nullptr) return InvalidParams("StoreNotFound");
    // The store becomes the data itself, whereas CatalogItems and UserInventory wrap theirs in a
    // named member.
    return Envelope::Ok(*store);
}

std::optional<Envelope> StandinServer::UserInventory(const std::string& playerId) {
    std::string error;
    auto inventory = _accounts.Inventory(playerId, error);
    // No value is taken as a failed read, so it is logged and answered with code 500, not shown to
    // the player as an empty inventory.
    if (!inventory) {
        LogLine("inventory read failed: " + error);
        return Envelope::Error(500, "InternalServerError", 1123, "storage failed");
    }
    return Envelope::Ok(nlohmann::ordered_json{{"Inventory", *inventory}});
}

}  // namespace Standin
