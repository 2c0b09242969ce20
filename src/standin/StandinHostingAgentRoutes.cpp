#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "standin/StandinMatchReport.h"
#include "standin/StandinServer.h"
#include "standin/StandinHttpServer.h"
#include "standin/StandinWorkerPool.h"
#include "standin/StandinLog.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Agent = StandinHostingAgent;

// The longest session id taken: it travels as the match server's X-MatchSessionId.
constexpr std::size_t kMaxSessionIdLength = 128;
constexpr const char kGamePortName[] = "match_server";

void Log(const std::string& line) { StandinLog(line); }

void Reply(httplib::Response& response, int httpStatus, const ordered_json& body) {
    response.status = httpStatus;
    response.set_content(body.dump(), "application/json");
}

// Reads the optional members of a request body; a member of the wrong type leaves `why` set, and
// the route answers HTTP 400 with it, as the other routes do.
struct BodyReader {
    const json& body;
    std::string why;

    std::optional<std::string> Text(const char* name) {
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return std::nullopt;
        if (!it->is_string()) return Wrong(name, "is not a text"), std::nullopt;
        return it->get<std::string>();
    }
    std::optional<std::int64_t> Integer(const char* name) {
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return std::nullopt;
        if (!it->is_number_integer()) return Wrong(name, "is not a whole number"), std::nullopt;
        return it->get<std::int64_t>();
    }
    std::vector<std::string> Texts(const char* name) {
        std::vector<std::string> texts;
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return texts;
        if (!it->is_array()) return Wrong(name, "is not a list"), texts;
        for (const auto& item : *it) {
            if (!item.is_string()) return Wrong(name, "holds a value that is not a text"), texts;
            texts.push_back(item.get<std::string>());
        }
        return texts;
    }
    void Wrong(const char* name, const char* what) {
        if (why.empty()) why = std::string("\"") + name + "\" " + what;
    }
};

bool ValidSessionId(const std::string& id) {
    if (id.empty() || id.size() > kMaxSessionIdLength) return false;
    // It goes into a header and into log lines.
    return std::none_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

ordered_json Configuration(const Agent::ServerView& server) {
    ordered_json configuration{{"region", server.region}, {"logFolder", server.logFolder}};
    if (server.sessionId) configuration["sessionId"] = *server.sessionId;
    return configuration;
}

ordered_json ConnectionInfo(const Agent::ServerView& server) {
    return ordered_json{{"PublicIpV4Address", "127.0.0.1"},
                        {"GamePorts", ordered_json::array({ordered_json{{"Name", kGamePortName},
                                                                        {"ServerListeningPort", server.port},
                                                                        {"ClientConnectionPort", server.port}}})}};
}

ordered_json Milliseconds(const std::optional<double>& at) { return at ? ordered_json(*at) : ordered_json(nullptr); }

ordered_json ServerJson(const Agent::ServerView& server) {
    return ordered_json{{"ServerId", server.serverId},
                        {"Region", server.region},
                        {"State", Agent::StateName(server.state)},
                        {"Pid", server.pid > 0 ? ordered_json(server.pid) : ordered_json(nullptr)},
                        {"Port", server.port},
                        {"SessionId", server.sessionId ? ordered_json(*server.sessionId) : ordered_json(nullptr)},
                        {"LogFolder", server.logFolder},
                        {"ConnectedPlayers", server.connectedPlayers},
                        {"ActivationSentAtMs", Milliseconds(server.activationSentAtMs)},
                        {"SessionStoredAtMs", Milliseconds(server.sessionStoredAtMs)}};
}

ordered_json NoticeJson(const Agent::Notice& notice) {
    ordered_json out{{"Seq", notice.seq}, {"Kind", notice.kind}};
    if (notice.kind == "Maintenance") {
        out["MaintenanceUtc"] = notice.maintenanceUtc ? ordered_json(*notice.maintenanceUtc) : ordered_json(nullptr);
    }
    return out;
}

Envelope NotAuthorized() { return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized"); }
Envelope NotFound() { return Envelope::Error(404, "NotFound", 1001, "NotFound"); }
Envelope NotRunning() { return Envelope::Error(409, "Conflict", 1138, "ServerNotRunning"); }
Envelope InvalidParams() { return Envelope::Error(400, "BadRequest", 1000, "InvalidParams"); }

}  // namespace

void StandinServer::HostingAgentRoutes() {
    // A held notices poll lends its worker out (StandinWorkerPool), so the serving workers are
    // the players' alone. The lent ones are bounded by the servers there can be: the registered
    // ones, and the standby servers with their active successors.
    const auto& agentOptions = _options.agent;
    std::size_t serving = std::max<std::size_t>(CPPHTTPLIB_THREAD_POOL_COUNT, 8) + 32;
    std::size_t lendable = static_cast<std::size_t>(std::max(agentOptions.maxRegisteredServers, 0)) + 32 +
                           4 * static_cast<std::size_t>(std::max(agentOptions.serversPerRegion, 0)) *
                               agentOptions.regions.size();
    _http->SetWorkers(serving, lendable);

    // `answer` reads the body (a JSON object); a member of the wrong type makes it HTTP 400.
    using Answer = std::function<Envelope(BodyReader& body, const httplib::Request& request)>;
    auto route = [this](const std::string& path, Answer answer, bool quiet = false) {
        _server->Post("/agent/" + path, [answer, path, quiet](const httplib::Request& request,
                                                             httplib::Response& response) {
            Envelope envelope;
            if (!StandinHostingAgent::IsLoopbackPeer(request.remote_addr)) {
                envelope = Envelope::Error(403, "Forbidden", 1074, "NotAuthorized");
                Log("POST /agent/" + path + " from " + request.remote_addr + " refused: not loopback");
            } else {
                json body = BoundedJson::Parse(request.body.empty() ? std::string("{}") : request.body);
                if (body.is_discarded() || !body.is_object()) {
                    Reply(response, 400, ordered_json{{"error", "the body is not a JSON object"}});
                    Log("POST /agent/" + path + " -> 400");
                    return;
                }
                BodyReader reader{body, {}};
                envelope = answer(reader, request);
                if (!reader.why.empty()) {
                    Reply(response, 400, ordered_json{{"error", reader.why}});
                    Log("POST /agent/" + path + " -> 400 (" + reader.why + ")");
                    return;
                }
            }
            Reply(response, 200, envelope.ToJson());
            if (!quiet || envelope.code != 200) Log("POST /agent/" + path + " -> " + std::to_string(envelope.code));
        });
    };
    auto token = [](const httplib::Request& request) { return request.get_header_value(kAgentTokenHeader); };

    // The server side: each call names its server by the token of its settings file.
    route("Start", [this, token](BodyReader&, const httplib::Request& request) {
        auto server = _agent.ServerStart(token(request));
        if (!server) return NotAuthorized();
        return Envelope::Ok(ordered_json{{"ServerId", server->serverId},
                                         {"State", Agent::StateName(server->state)},
                                         {"Configuration", Configuration(*server)}});
    });
    route("ReadyForPlayers", [this, token](BodyReader&, const httplib::Request& request) {
        auto server = _agent.ReadyForPlayers(token(request));
        if (!server) return NotAuthorized();
        return Envelope::Ok(ordered_json{{"State", Agent::StateName(server->state)}});
    });
    route(
        "Notices",
        [this, token](BodyReader& body, const httplib::Request& request) {
            std::int64_t after = body.Integer("After").value_or(0);
            if (!body.why.empty()) return InvalidParams();
            auto answer = _agent.Notices(token(request), after);
            if (!answer) return NotAuthorized();
            ordered_json notices = ordered_json::array();
            for (const auto& notice : answer->notices) notices.push_back(NoticeJson(notice));
            const auto& server = answer->server;
            return Envelope::Ok(ordered_json{
                {"Notices", std::move(notices)},
                {"State", Agent::StateName(server.state)},
                {"Configuration", Configuration(server)},
                {"InitialPlayers", server.initialPlayers ? ordered_json(*server.initialPlayers) : ordered_json(nullptr)},
                {"ConnectionInfo", ConnectionInfo(server)}});
        },
        true);
    route("ConnectedPlayers", [this, token](BodyReader& body, const httplib::Request& request) {
        std::vector<std::string> players;
        auto it = body.body.find("Players");
        if (it == body.body.end() || !it->is_array()) {
            body.Wrong("Players", "is not a list");
            return InvalidParams();
        }
        for (const auto& player : *it) {
            if (!player.is_object() || !player.value("PlayerId", json()).is_string()) {
                body.Wrong("Players", "holds a player without a text PlayerId");
                return InvalidParams();
            }
            players.push_back(player["PlayerId"].get<std::string>());
        }
        if (!_agent.ReportConnectedPlayers(token(request), std::move(players))) return NotAuthorized();
        return Envelope::Ok(ordered_json::object());
    });

    // The operator side: loopback only, no token.
    route("operator/Allocate", [this](BodyReader& body, const httplib::Request&) {
        auto region = body.Text("Region");
        auto sessionId = body.Text("SessionId");
        auto players = body.Texts("InitialPlayers");
        if (!body.why.empty() || !region || (sessionId && !ValidSessionId(*sessionId))) return InvalidParams();
        Agent::Allocation allocation;
        switch (_agent.Allocate(*region, sessionId, std::move(players), allocation)) {
            case Agent::AllocateResult::NoServerAvailable:
                return Envelope::Error(503, "ServiceUnavailable", 1135, "NoServerAvailable");
            case Agent::AllocateResult::SessionNameTaken:
                return Envelope::Error(409, "Conflict", 1133, "SessionNameTaken");
            case Agent::AllocateResult::StorageFailed:
                return Envelope::Error(500, "InternalServerError", 1123, "storage failed");
            case Agent::AllocateResult::Allocated:
                break;
        }
        return Envelope::Ok(ordered_json{{"SessionId", allocation.sessionId},
                                         {"ServerId", allocation.serverId},
                                         {"Region", allocation.region},
                                         {"Address", "127.0.0.1"},
                                         {"Port", allocation.port}});
    });
    // A notice to a server that has exited would never be read: the operator is told so, not "done".
    auto exited = [this](const std::string& serverId) {
        for (const auto& server : _agent.Servers())
            if (server.serverId == serverId) return server.state == Agent::State::Exited;
        return false;
    };
    route("operator/Shutdown", [this, exited](BodyReader& body, const httplib::Request&) {
        auto serverId = body.Text("ServerId");
        if (!serverId) return InvalidParams();
        if (exited(*serverId)) return NotRunning();
        return _agent.Shutdown(*serverId) ? Envelope::Ok(ordered_json::object()) : NotFound();
    });
    route("operator/Maintenance", [this, exited](BodyReader& body, const httplib::Request&) {
        auto serverId = body.Text("ServerId");
        auto when = body.Integer("MaintenanceUtc");
        if (!body.why.empty() || !serverId) return InvalidParams();
        if (exited(*serverId)) return NotRunning();
        return _agent.Maintenance(*serverId, when) ? Envelope::Ok(ordered_json::object()) : NotFound();
    });
    route("operator/Servers", [this](BodyReader&, const httplib::Request&) {
        ordered_json servers = ordered_json::array();
        for (const auto& server : _agent.Servers()) servers.push_back(ServerJson(server));
        return Envelope::Ok(ordered_json{{"Servers", std::move(servers)}});
    });
    // The match reports of one session as the stand-in granted them, for the operator and the tests.
    route("operator/MatchReports", [this](BodyReader& body, const httplib::Request&) {
        auto sessionId = body.Text("SessionId");
        if (!body.why.empty() || !sessionId || !ValidSessionId(*sessionId)) return InvalidParams();
        auto session = _matchReports->Of(*sessionId).value_or(StandinMatchReports::Session{});
        ordered_json records = ordered_json::array();
        for (const auto& entry : session.granted) {
            ordered_json record = StandinMatchReport::RecordJson(entry.record);
            record["ArrivedAtUnixMs"] = entry.arrivedAtUnixMs;
            record["StoredAtUnixMs"] = entry.storedAtUnixMs;
            records.push_back(std::move(record));
        }
        return Envelope::Ok(ordered_json{{"SessionId", *sessionId},
                                         {"Calls", session.calls},
                                         {"RepeatedRecordsIgnored", session.repeatedRecordsIgnored},
                                         {"Records", std::move(records)}});
    });
    route("operator/Register", [this](BodyReader& body, const httplib::Request&) {
        auto region = body.Text("Region");
        if (!region || region->empty()) return InvalidParams();
        Agent::Registration registration;
        switch (_agent.Register(*region, registration)) {
            case Agent::RegisterResult::LimitReached:
                return Envelope::Error(503, "ServiceUnavailable", 1135, "TooManyRegisteredServers");
            case Agent::RegisterResult::Failed:
                return Envelope::Error(500, "InternalServerError", 1123, "cannot register a server");
            case Agent::RegisterResult::Registered:
                break;
        }
        return Envelope::Ok(ordered_json{{"ServerId", registration.serverId}, {"AgentToken", registration.token}});
    });
}

}  // namespace Standin
