#include <httplib.h>

#include "platform/json/BoundedJson.h"
#include "standin/StandinLog.h"
#include "standin/StandinServer.h"
#include "standin/StandinTrophies.h"

namespace Standin {

void StandinServer::TrophyRoutes() {
    SetFunction("GrantItemForTrophies", [this](const FunctionCall& call) {
        return _trophies->GrantItemForTrophies(call, _database, _catalog, DayClockUnix());
    });
    _server->Post("/Client/GetLeaderboard", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/GetLeaderboard",
                              [this](const nlohmann::json& body, const std::string&) {
                                  return _trophies->Leaderboard(_database, body, DayClockUnix());
                              });
    });
    _server->Post("/Client/UnlockContainerInstance", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/UnlockContainerInstance",
                              [this](const nlohmann::json& body, const std::string& player) {
                                  return _trophies->UnlockContainerInstance(_database, _catalog, body, player);
                              });
    });
    _server->Post("/Server/UpdatePlayerStatistics", [this](const httplib::Request& request,
                                                           httplib::Response& response) {
        nlohmann::json body = BoundedJson::Parse(request.body);
        if (body.is_discarded() || !body.is_object()) {
            response.status = 400;
            response.set_content(nlohmann::ordered_json{{"error", "the body is not a JSON object"}}.dump(),
                                 "application/json");
            StandinLog("POST /Server/UpdatePlayerStatistics -> 400");
            return;
        }
        CatchUpSeasons();
        Envelope envelope = _trophies->ServerUpdateStatistics(_database, _sessions, body, IsMatchServer(request),
                                                             request.get_header_value(kMatchSessionHeader));
        response.status = 200;
        response.set_content(envelope.ToJson().dump(), "application/json");
        StandinLog("POST /Server/UpdatePlayerStatistics -> " + std::to_string(envelope.code));
    });
}

void StandinServer::CatchUpSeasons() {
    std::string error;
    if (!_trophies->CatchUpSeasons(_database, _catalog, DayClockUnix(), error)) {
        StandinLog("trophy season check failed: " + error);
    }
}

}  // namespace Standin
