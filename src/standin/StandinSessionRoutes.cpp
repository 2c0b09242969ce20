#include <httplib.h>

#include <cstdio>

#include "standin/StandinServer.h"
#include "standin/StandinLog.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxSessionIdLength = 128;

void Log(const std::string& line) { StandinLog(line); }

void Reply(httplib::Response& response, int httpStatus, const nlohmann::ordered_json& body) {
    response.status = httpStatus;
    response.set_content(body.dump(), "application/json");
}

Envelope NotAuthorized() { return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized"); }

}  // namespace

void StandinServer::SessionRoutes() {
    // Only a match server (holding the credential) registers a session, only under the session id
    // the hosting agent allocated to it, and a name only once.
    _server->Post("/Sessions/Publish", [this](const httplib::Request& request, httplib::Response& response) {
        json body = BoundedJson::Parse(request.body);
        if (body.is_discarded() || !body.is_object()) {
            Reply(response, 400, nlohmann::ordered_json{{"error", "the body is not a JSON object"}});
            Log("POST /Sessions/Publish -> 400");
            return;
        }
        Envelope envelope;
        json hostName = body.value("HostName", json());
        if (!IsMatchServer(request)) {
            envelope = NotAuthorized();
        } else if (hostName.is_string() &&
                   _agent.CheckPublish(hostName.get<std::string>(), request.get_header_value(kAgentTokenHeader)) !=
                       StandinHostingAgent::PublishCheck::Accepted) {
            // The credential alone is shared by every match server: the agent token tells which
            // one the agent activated for this session id. (A body without a text HostName is
            // malformed and answered so below.)
            envelope = Envelope::Error(403, "Forbidden", 1136, "NotTheSessionServer");
        } else {
            std::string why;
            switch (_sessions.Publish(body, why)) {
                case StandinSessions::PublishResult::Malformed:
                    Reply(response, 400, nlohmann::ordered_json{{"error", why}});
                    Log("POST /Sessions/Publish -> 400 (" + why + ")");
                    return;
                case StandinSessions::PublishResult::NameTaken:
                    envelope = Envelope::Error(409, "Conflict", 1133, "SessionNameTaken");
                    break;
                case StandinSessions::PublishResult::Published:
                    _agent.SessionStored(body.value("HostName", ""));
                    Log("session \"" + body.value("HostName", "") + "\" listed in region \"" +
                        body.value("Region", "") + "\"");
                    envelope = Envelope::Ok(nlohmann::ordered_json::object());
                    break;
                case StandinSessions::PublishResult::Updated:
                    envelope = Envelope::Ok(nlohmann::ordered_json::object());
                    break;
            }
        }
        Reply(response, 200, envelope.ToJson());
        Log("POST /Sessions/Publish -> " + std::to_string(envelope.code));
    });
    _server->Post("/Sessions/Unpublish", [this](const httplib::Request& request, httplib::Response& response) {
        json body = BoundedJson::Parse(request.body);
        if (body.is_discarded() || !body.is_object() || !body.value("Region", json()).is_string() ||
            !body.value("Id", json()).is_string()) {
            Reply(response, 400, nlohmann::ordered_json{{"error", "the body needs the texts Region and Id"}});
            return;
        }
        // As for Publish, the shared credential is not enough: only the server the agent
        // activated for the session takes it off the list. A session not listed needs nothing.
        Envelope envelope = NotAuthorized();
        const std::string region = body["Region"].get<std::string>();
        const std::string id = body["Id"].get<std::string>();
        if (IsMatchServer(request)) {
            auto hostName = _sessions.HostNameOf(region, id);
            if (hostName && _agent.CheckPublish(*hostName, request.get_header_value(kAgentTokenHeader)) !=
                                StandinHostingAgent::PublishCheck::Accepted) {
                envelope = Envelope::Error(403, "Forbidden", 1136, "NotTheSessionServer");
            } else {
                if (hostName) _sessions.Unpublish(region, id);
                envelope = Envelope::Ok(nlohmann::ordered_json::object());
            }
        }
        Reply(response, 200, envelope.ToJson());
        Log("POST /Sessions/Unpublish -> " + std::to_string(envelope.code));
    });
    _server->Post("/Sessions/List", [this](const httplib::Request& request, httplib::Response& response) {
        json body = BoundedJson::Parse(request.body);
        if (body.is_discarded() || !body.is_object() || !body.value("Region", json()).is_string()) {
            Reply(response, 400, nlohmann::ordered_json{{"error", "the body needs the text Region"}});
            return;
        }
        nlohmann::ordered_json data{{"Sessions", _sessions.List(body["Region"].get<std::string>())}};
        Reply(response, 200, Envelope::Ok(std::move(data)).ToJson());
    });

    // The match server reports a player who left; only for a player whose ticket it checked for
    // that match session.
    SetFunction("PlayerDisconnected", [this](const FunctionCall& call) {
        if (!call.fromMatchServer) return NotAuthorized();
        if (call.matchSessionId.empty() || call.matchSessionId.size() > kMaxSessionIdLength || !call.body.is_string()) {
            return Envelope::Error(400, "BadRequest", 1000, "InvalidParams");
        }
        const std::string player = call.body.get<std::string>();
        if (!_sessions.HasPlayer(call.matchSessionId, player)) {
            return Envelope::Error(403, "Forbidden", 1134, "NotAPlayerOfTheSession");
        }
        Log("PlayerDisconnected: " + player + " left session " + call.matchSessionId);
        return Envelope::Ok(nlohmann::ordered_json::object());
    });
}

}  // namespace Standin
