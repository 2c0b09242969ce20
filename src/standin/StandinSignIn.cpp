/*
 * Answers the sign-in, avatar and ticket-check requests over HTTP. The sign-in and ticket handlers
 * first check the JSON shape and answer HTTP 400 if it is wrong; past that point they answer HTTP
 * 200 and put success or refusal in an Envelope with its own code. The three sign-in routes share
 * HandleSignIn and differ in the member that carries the id and in the login kind. The ticket
 * check finds a ticket by its hash, and can also record its owner as a player of a match session.
 * The later server writes of that match depend on that record.
 */
#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "platform/json/JsonRecord.h"
#include "progression/LeaderboardCommands.h"
#include "standin/Sha256.h"
#include "standin/StandinServer.h"
#include "standin/StandinLog.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using nlohmann::json;

// These limits are compared with std::string::size(), so they count bytes: a name in a non-Latin
// script reaches them with fewer characters.
constexpr std::size_t kMaxIdLength = 100;
constexpr std::size_t kMaxTags = 20;
constexpr std::size_t kMaxTagLength = 100;
constexpr std::size_t kMaxAvatarUrlLength = 256;
constexpr std::size_t kMaxTicketLength = 256;

void Log(const std::string& line) { StandinLog(line); }

void Reply(httplib::Response& response, int httpStatus, const nlohmann::ordered_json& body) {
    response.status = httpStatus;
    response.set_content(body.dump(), "application/json");
}

// Reads the system clock in whole seconds. Sign-in and the ticket check both use it, so a ticket's
// expiry is set from and compared with the same clock.
std::int64_t RealNowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Utc(std::int64_t unix) {
    return JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(unix)));
}

Envelope InvalidParams() { return Envelope::Error(400, "BadRequest", 1000, "InvalidParams"); }

// A ticket the stand-in does not accept: unknown, expired, or another player's. One answer for
// all three, so a caller learns nothing about tickets it does not hold.
Envelope InvalidTicket() { return Envelope::Error(401, "Unauthorized", 1075, "InvalidSessionTicket"); }

// Text only: no control characters, which a stored address would carry into other players' lists.
bool PlainText(const std::string& text) {
    // Reading as unsigned char keeps UTF-8 bytes from 0x80 up out of the `< 0x20` test; as
    // negative chars they would be refused as control characters. An empty text passes, so callers
    // that need content test for it themselves.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// The sign-in's custom tags: none sent reads as no tags. False for a shape other than an object
// of texts; `tooBig` for more than 20 tags or a name or value over 100 characters.
bool ReadTags(const json& body, nlohmann::ordered_json& tags, bool& tooBig) {
    // Reset first, so the caller gets an empty object, not null, when no tags were sent.
    tags = nlohmann::ordered_json::object();
    auto it = body.find("CustomTags");
    if (it == body.end() || it->is_null()) return true;
    if (!it->is_object()) return false;
    // The loop goes on after a limit is passed so that a wrong type still wins. With 21 tags of
    // which one is a number, the result is false and the request is malformed, not merely too big.
    if (it->size() > kMaxTags) tooBig = true;
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string()) return false;
        if (name.size() > kMaxTagLength || value.get<std::string>().size() > kMaxTagLength) tooBig = true;
        tags[name] = value.get<std::string>();
    }
    return true;
}

// The player's leaderboard continent as its "leaderboard_data" record names it ("EU"); empty
// without a readable record.
std::string LeaderboardContinent(StandinDatabase& database, const std::string& playerId) {
    // Each obstacle on the way gives an empty string: a failed query, no row, unreadable JSON, a
    // missing number or one out of range. The ticket check can therefore still succeed for a
    // player without a continent.
    std::string error;
    auto rows = database.Query("SELECT value FROM player_data WHERE player_id = ?1 AND read_only = 0 AND key = ?2",
                               {playerId, std::string("leaderboard_data")}, error);
    if (!rows || rows->empty() || !std::holds_alternative<std::string>((*rows)[0][0])) return {};
    json record = BoundedJson::Parse(std::get<std::string>((*rows)[0][0]));
    if (!record.is_object()) return {};
    auto continent = record.find("LeaderboardContinent");
    if (continent == record.end() || !continent->is_number_integer()) return {};
    auto number = continent->get<std::int64_t>();
    // The range is tested on the 64-bit number before the cast, so a stored value outside the enum
    // never reaches ContinentName. SA is taken as the highest code, so a continent added after it
    // needs this bound moved.
    if (number < 0 || number > static_cast<int>(Model::Leaderboards::ContinentCode::SA)) return {};
    return Model::Leaderboards::ContinentName(static_cast<Model::Leaderboards::ContinentCode>(number));
}

}  // namespace

// Registers the handlers on _server. The path is passed again to the handlers because they write
// it to the log. UpdateAvatarUrl goes through HandlePlayerOperation, which hands it the player id,
// whereas the sign-in and ticket routes work out the player themselves.
void StandinServer::SignInRoutes() {
    _server->Post("/Client/LoginWithCustomID", [this](const httplib::Request& request, httplib::Response& response) {
        HandleSignIn(request, response, "/Client/LoginWithCustomID", "CustomId", LoginKind::CustomId);
    });
    _server->Post("/Client/LoginWithAndroidDeviceID",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      HandleSignIn(request, response, "/Client/LoginWithAndroidDeviceID", "AndroidDeviceId",
                                   LoginKind::AndroidDevice);
                  });
    _server->Post("/Client/LoginWithIOSDeviceID", [this](const httplib::Request& request, httplib::Response& response) {
        HandleSignIn(request, response, "/Client/LoginWithIOSDeviceID", "DeviceId", LoginKind::IosDevice);
    });
    _server->Post("/Client/UpdateAvatarUrl", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/UpdateAvatarUrl",
                              [this](const json& body, const std::string& player) { return UpdateAvatarUrl(body, player); });
    });
    _server->Post("/Server/AuthenticateSessionTicket",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      HandleAuthenticateSessionTicket(request, response);
                  });
}

// Works in three stages: check the member types, check the id and tag limits, then let _accounts
// find or create the account. A wrong type ends in HTTP 400, and a value past a limit ends in an
// InvalidParams envelope under HTTP 200.
void StandinServer::HandleSignIn(const httplib::Request& request, httplib::Response& response, const char* path,
                                 const char* idMember, LoginKind kind) {
    json body = BoundedJson::Parse(request.body);
    auto malformed = [&](const char* why) {
        Reply(response, 400, nlohmann::ordered_json{{"error", why}});
        Log(std::string("POST ") + path + " -> 400");
    };
    if (body.is_discarded() || !body.is_object()) return malformed("the body is not a JSON object");
    // Absent and null both count as correct and leave `out` unset; false is kept for a present
    // value of another type. The missing id is then caught by the limit check below, not here.
    auto text = [&](const char* name, std::optional<std::string>& out) {
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    std::optional<std::string> id, titleId;
    auto create = body.find("CreateAccount");
    nlohmann::ordered_json tags;
    bool tooBig = false;
    // The tests run left to right and stop at the first failure, so ReadTags is reached only when
    // the other members have fitting types. `create` is compared with end() before it is
    // dereferenced.
    if (!text(idMember, id) || !text("TitleId", titleId) ||
        (create != body.end() && !create->is_null() && !create->is_boolean()) || !ReadTags(body, tags, tooBig)) {
        return malformed("a member has the wrong type");
    }
    // An absent or null CreateAccount means no, so an unknown id then isn't turned into a new
    // account by default.
    bool createAccount = create != body.end() && create->is_boolean() && create->get<bool>();

    Envelope envelope;
    SignInResult result;
    std::string error;
    // An id goes into a digest only, but a control character in it is no id a device or the game makes.
    if (!id || id->empty() || id->size() > kMaxIdLength || !PlainText(*id) || tooBig) {
        envelope = InvalidParams();
    } else {
        // The outcome picks the envelope: `result` is read only after SignedIn, and `error` only
        // after Failed.
        switch (_accounts.SignIn(kind, *id, createAccount, tags, RealNowUnix(), _options.tokenLifetimeSeconds, result,
                                 error)) {
            case SignInOutcome::SignedIn: {
                nlohmann::ordered_json data;
                data["PlayerId"] = result.playerId;
                data["SessionTicket"] = result.sessionTicket;
                data["NewlyCreated"] = result.newlyCreated;
                // An account with no earlier login gives an explicit null, so the member is
                // present in both cases.
                data["LastLoginTime"] = result.lastLoginUnix ? nlohmann::ordered_json(Utc(*result.lastLoginUnix))
                                                             : nlohmann::ordered_json(nullptr);
                // The entity has the same id as the player.
                data["EntityToken"] = {{"Entity", {{"Id", result.playerId}, {"Type", "title_player_account"}}},
                                       {"EntityToken", result.entityToken},
                                       {"TokenExpiration", Utc(result.expiresUnix)}};
                envelope = Envelope::Ok(std::move(data));
                break;
            }
            case SignInOutcome::AccountNotFound:
                envelope = Envelope::Error(400, "BadRequest", 1001, "AccountNotFound");
                break;
            case SignInOutcome::Failed:
                // The client gets a general text, while the storage error itself goes to the log
                // alone.
                envelope = Envelope::Error(500, "InternalServerError", 1123, "storage failed");
                Log("sign-in failed: " + error);
                break;
        }
    }
    // The HTTP status is 200 even for a refusal; the client reads the real result from the
    // envelope. An account that isn't found thus arrives as HTTP 200 with code 1001 inside.
    Reply(response, 200, envelope.ToJson());
    // Neither the id, the tags nor the token is ever logged.
    Log(std::string("POST ") + path + " -> " + std::to_string(envelope.code));
}

// Returns nullopt when ImageUrl is missing or not a string, which leaves the answer for a
// malformed body to the caller. A value that is a string but too long or not plain gets an
// envelope. An empty string is accepted and stored.
std::optional<Envelope> StandinServer::UpdateAvatarUrl(const json& body, const std::string& playerId) {
    auto url = body.find("ImageUrl");
    if (url == body.end() || !url->is_string()) return std::nullopt;
    // A reference into `body`, so it is valid only as long as `body` lives and stays unchanged.
    const std::string& text = url->get_ref<const std::string&>();
    if (text.size() > kMaxAvatarUrlLength || !PlainText(text)) return InvalidParams();
    std::string error;
    // An UPDATE that matches no row is still a success in SQL, so Ok means the statement ran, not
    // that an account with this id exists.
    if (!_database.Execute("UPDATE accounts SET avatar_url = ?1 WHERE player_id = ?2", {text, playerId}, error)) {
        Log("avatar update failed: " + error);
        return Envelope::Error(500, "InternalServerError", 1123, "storage failed");
    }
    return Envelope::Ok(nlohmann::ordered_json::object());
}

// Order matters here: first the body's shape, then the caller's credential, then the ticket. A
// caller that isn't a match server is turned away before the ticket is looked up, so its answer
// says nothing about the ticket.
void StandinServer::HandleAuthenticateSessionTicket(const httplib::Request& request, httplib::Response& response) {
    const char* path = "/Server/AuthenticateSessionTicket";
    json body = BoundedJson::Parse(request.body);
    // Both iterators fall back to end() for a body that isn't an object, and the test below checks
    // is_object() first, so neither is dereferenced in that case.
    auto ticket = body.is_object() ? body.find("SessionTicket") : body.end();
    auto player = body.is_object() ? body.find("PlayerId") : body.end();
    if (!body.is_object() || ticket == body.end() || !ticket->is_string() ||
        (player != body.end() && !player->is_null() && !player->is_string())) {
        Reply(response, 400, nlohmann::ordered_json{{"error", "a member has the wrong type"}});
        Log(std::string("POST ") + path + " -> 400");
        return;
    }
    Envelope envelope;
    if (!IsMatchServer(request)) {
        envelope = Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    } else if (ticket->get_ref<const std::string&>().empty() ||
               ticket->get_ref<const std::string&>().size() > kMaxTicketLength) {
        envelope = InvalidTicket();
    } else {
        std::string error;
        // The table is searched by the ticket's SHA-256, so the ticket itself isn't part of the
        // query. The comparison is strict: a ticket with expires_unix 1000 is valid at 999 and
        // refused at 1000.
        auto rows = _database.Query("SELECT player_id FROM sessions WHERE ticket_hash = ?1 AND expires_unix > ?2",
                                    {Sha256Hex(ticket->get<std::string>()), RealNowUnix()}, error);
        if (!rows) {
            Log("ticket check failed: " + error);
            envelope = Envelope::Error(500, "InternalServerError", 1123, "storage failed");
        } else if (rows->empty() || !std::holds_alternative<std::string>((*rows)[0][0])) {
            envelope = InvalidTicket();
        } else {
            std::string owner = std::get<std::string>((*rows)[0][0]);
            // Naming the player is optional. Without a PlayerId, or with null, the ticket alone
            // decides and the answer tells who owns it; with one, it has to match the owner.
            bool named = player != body.end() && player->is_string();
            if (named && player->get<std::string>() != owner) {
                envelope = InvalidTicket();
            } else {
                // A check for a match session seats the player in it (its later PlayerDisconnected).
                std::string session = request.get_header_value(kMatchSessionHeader);
                // The player is recorded under the ticket's owner, not under the id in the
                // request. Without the header, or with one over 128 bytes, the ticket is still
                // accepted but nobody is seated. The statistics write holds its session id to the
                // same 128.
                if (!session.empty() && session.size() <= 128) _sessions.AddPlayer(session, owner);
                envelope = Envelope::Ok(
                    nlohmann::ordered_json{{"PlayerId", owner}, {"Continent", LeaderboardContinent(_database, owner)}});
            }
        }
    }
    Reply(response, 200, envelope.ToJson());
    // The ticket is never logged.
    Log(std::string("POST ") + path + " -> " + std::to_string(envelope.code));
}

}  // namespace Standin
