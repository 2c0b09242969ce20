/*
 * Registers the trophy entry points on the HTTP server and answers a match server's reads of
 * player data. Player requests go through HandlePlayerOperation to StandinTrophies, while match
 * server requests share one wrapper that parses the body, runs a handler and sends its Envelope
 * back as JSON. Both read handlers check in a fixed order, credential, session id, body shape,
 * then the player's check-in, before they touch storage. A season catch-up is attempted ahead of a
 * statistics write.
 */
#include <httplib.h>

#include <functional>

#include "platform/json/BoundedJson.h"
#include "standin/StandinLedger.h"
#include "standin/StandinLog.h"
#include "standin/StandinServer.h"
#include "standin/StandinTrophies.h"

namespace Standin {

void StandinServer::TrophyRoutes() {
    SetFunction("GrantItemForTrophies", [this](const FunctionCall& call) {
        // The day clock is read inside the lambda, so it is taken per call and not once at
        // registration.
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
                                  // The owner is the player id that HandlePlayerOperation
                                  // supplies, not a field of the body.
                                  return _trophies->UnlockContainerInstance(_database, _catalog, body, player);
                              });
    });
    // The match server's read and write of a player's statistics: its credential, the match's
    // session id and a player that session checked in, never a player's token or ticket.
    auto serverOperation = [this](const char* path, std::function<Envelope(const nlohmann::json& body,
                                                                           const httplib::Request& request)> answer) {
        // The handler outlives this function, so it copies `path` and `answer` instead of
        // referring to them. The copy of `path` is only a pointer: pass a string literal.
        _server->Post(path, [this, path, answer](const httplib::Request& request, httplib::Response& response) {
            nlohmann::json body = BoundedJson::Parse(request.body);
            // Valid JSON such as an array or a bare number is turned away here too, so the
            // handlers can count on an object.
            if (body.is_discarded() || !body.is_object()) {
                response.status = 400;
                response.set_content(nlohmann::ordered_json{{"error", "the body is not a JSON object"}}.dump(),
                                     "application/json");
                StandinLog(std::string("POST ") + path + " -> 400");
                return;
            }
            Envelope envelope = answer(body, request);
            // A refusal also travels with HTTP status 200: a missing credential yields
            // Envelope::Error(401, ...), and the caller finds that in the JSON. Only an unusable
            // body gets a real HTTP 400.
            response.status = 200;
            response.set_content(envelope.ToJson().dump(), "application/json");
            StandinLog(std::string("POST ") + path + " -> " + std::to_string(envelope.code));
        });
    };
    serverOperation("/Server/UpdatePlayerStatistics", [this](const nlohmann::json& body, const httplib::Request& request) {
        // Must come before the write: boards add to the running season, so on the first of a month
        // a match result would otherwise count towards the month that ended. A failed catch-up is
        // logged and the write goes on.
        CatchUpSeasons();
        const std::string session = request.get_header_value(kMatchSessionHeader);
        return _trophies->ServerUpdateStatistics(_database, _sessions, body, IsMatchServer(request), session,
                                                 _agent.IsAllocated(session), _rules.MatchReportBounds());
    });
    serverOperation("/Server/GetPlayerStatistics", [this](const nlohmann::json& body, const httplib::Request& request) {
        return ServerReadStatistics(body, IsMatchServer(request), request.get_header_value(kMatchSessionHeader));
    });
    serverOperation("/Server/GetUserInventory", [this](const nlohmann::json& body, const httplib::Request& request) {
        return ServerReadInventory(body, IsMatchServer(request), request.get_header_value(kMatchSessionHeader));
    });
}

Envelope StandinServer::ServerReadInventory(const nlohmann::json& body, bool fromMatchServer,
                                            const std::string& matchSessionId) {
    if (!fromMatchServer) return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    if (matchSessionId.empty()) return Refusal(EconomyError::InvalidParams, "MissingMatchSession");
    auto player = body.find("PlayerId");
    // The order matters: get<std::string>() throws on a value of another type, so presence and
    // type are tested first. Lengths are in bytes; 64 passes, 65 is refused.
    if (player == body.end() || !player->is_string() || player->get<std::string>().empty() ||
        player->get<std::string>().size() > 64) {
        return Refusal(EconomyError::InvalidParams, "InvalidParams");
    }
    const std::string playerId = player->get<std::string>();
    // Adds the test that needs the parsed id: the player must be checked in to this session.
    if (auto refused =
            StandinTrophies::RefusedServerCall(_sessions, fromMatchServer, matchSessionId, playerId, "inventory read")) {
        return *refused;
    }
    std::string error;
    auto inventory = _accounts.Inventory(playerId, error);
    if (!inventory) return StorageFailure("inventory read", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Inventory", *inventory}});
}

Envelope StandinServer::ServerReadStatistics(const nlohmann::json& body, bool fromMatchServer,
                                             const std::string& matchSessionId) {
    if (!fromMatchServer) return Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    if (matchSessionId.empty()) return Refusal(EconomyError::InvalidParams, "MissingMatchSession");
    auto player = body.find("PlayerId");
    auto names = body.find("StatisticNames");
    // Names are optional: missing or null means no filter. An array may hold up to 100 strings of
    // up to 128 bytes; one bad entry refuses the whole call, and once namesOk is false the loop
    // converts no further entry.
    bool namesOk = names == body.end() || names->is_null() || (names->is_array() && names->size() <= 100);
    if (namesOk && names != body.end() && names->is_array())
        for (const auto& name : *names) namesOk = namesOk && name.is_string() && name.get<std::string>().size() <= 128;
    if (player == body.end() || !player->is_string() || player->get<std::string>().empty() ||
        player->get<std::string>().size() > 64 || !namesOk) {
        return Refusal(EconomyError::InvalidParams, "InvalidParams");
    }
    const std::string playerId = player->get<std::string>();
    if (auto refused =
            StandinTrophies::RefusedServerCall(_sessions, fromMatchServer, matchSessionId, playerId, "statistics read")) {
        return *refused;
    }
    std::optional<std::vector<std::string>> list;
    if (names != body.end() && names->is_array()) list = names->get<std::vector<std::string>>();
    std::string error;
    // Without a filter the pointer is null. An empty array still gives a pointer to an empty list,
    // so the two cases stay distinct for Statistics.
    auto statistics = _players.Statistics(playerId, list ? &*list : nullptr, error);
    if (!statistics) return StorageFailure("statistics read", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Statistics", *statistics}});
}

void StandinServer::CatchUpSeasons() {
    std::string error;
    if (!_trophies->CatchUpSeasons(_database, _catalog, DayClockUnix(), error)) {
        StandinLog("trophy season check failed: " + error);
    }
}

}  // namespace Standin
