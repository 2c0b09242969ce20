/*
 * Registers two POST routes that hand a player's analytics events to the analytics log and turn
 * the outcome into an Envelope. Both go through one wrapper, which parses the body, finds the
 * player from the entity token, runs the route's own answer function, then writes the reply and a
 * log line. An answer function clears the shared `shape` flag to turn the reply into a plain HTTP
 * 400.
 */
#include <httplib.h>

#include <chrono>

#include "platform/json/BoundedJson.h"
#include "standin/StandinLog.h"
#include "standin/StandinServer.h"

namespace Standin {

namespace {

std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Reply(httplib::Response& response, int httpStatus, const nlohmann::ordered_json& body) {
    response.status = httpStatus;
    response.set_content(body.dump(), "application/json");
}

Envelope Refused(const StandinAnalyticsLog::Refusal& refusal) {
    if (refusal.error == StandinAnalyticsLog::kLimitReachedError) {
        return Envelope::Error(429, "TooManyRequests", refusal.error, refusal.message);
    }
    return Envelope::Error(400, "BadRequest", refusal.error, refusal.message);
}

}  // namespace

// Both writes read the body keeping its members' order, so the payloads and tags are stored as
// the game wrote them.
void StandinServer::AnalyticsRoutes() {
    using Answer = std::function<Envelope(const nlohmann::ordered_json& body, const std::string& playerId, bool& shape)>;
    auto route = [this](const char* path, Answer answer) {
        _server->Post(path, [this, path, answer](const httplib::Request& request, httplib::Response& response) {
            nlohmann::ordered_json body = BoundedJson::ParseOrdered(request.body);
            // The shape is settled before the token, so a malformed body gets the 400 whether or
            // not the token is valid, and the token is not looked up.
            bool shape = !body.is_discarded() && body.is_object();
            Envelope envelope;
            if (shape) {
                auto player = _database.PlayerOfToken(request.get_header_value(kEntityTokenHeader), NowUnix());
                envelope = player ? answer(body, *player, shape)
                                  : Envelope::Error(401, "Unauthorized", 1074, "NotAuthenticated");
            }
            if (!shape) {
                Reply(response, 400, nlohmann::ordered_json{{"error", "the body is not of the operation's shape"}});
                StandinLog(std::string("POST ") + path + " -> 400");
                return;
            }
            // A refusal still goes out as HTTP 200: the 400, 401 or 429 is given to the envelope,
            // whose code the log line prints.
            Reply(response, 200, envelope.ToJson());
            StandinLog(std::string("POST ") + path + " -> " + std::to_string(envelope.code));
        });
    };
    route("/Client/WriteTelemetryEvents", [this](const nlohmann::ordered_json& body, const std::string& playerId, bool& shape) {
        StandinAnalyticsLog::Refusal refusal;
        auto ids = _analytics.WriteTelemetry(body, playerId, NowUnix(), refusal);
        // No ids means a body of the wrong shape; the empty envelope is dropped because `shape` is
        // now false.
        if (!ids) {
            shape = false;
            return Envelope{};
        }
        // A Refusal starts with error 1000, so the Ok answer is reached only when the log has set
        // it to 0.
        if (refusal.error != 0) return Refused(refusal);
        return Envelope::Ok(nlohmann::ordered_json{{"AssignedEventIds", *ids}});
    });
    route("/Client/WritePlayerEvent", [this](const nlohmann::ordered_json& body, const std::string& playerId, bool& shape) {
        StandinAnalyticsLog::Refusal refusal;
        auto id = _analytics.WritePlayerEvent(body, playerId, NowUnix(), refusal);
        if (!id) {
            shape = false;
            return Envelope{};
        }
        if (refusal.error != 0) return Refused(refusal);
        return Envelope::Ok(nlohmann::ordered_json{{"EventId", *id}});
    });
}

}  // namespace Standin
