/*
 * Binds the player-data, statistics and leaderboard endpoints to their handlers and turns JSON
 * bodies into calls on the player store. Player handlers share one convention: none means the body
 * has the wrong shape, while an envelope carries either the result or a refusal. Read-only data
 * can be read by players but is written through a separate route for match servers. That route
 * checks the credential, the session and the player, then limits what one match may write and how
 * often.
 */
#include <httplib.h>

#include <algorithm>
#include <initializer_list>

#include <chrono>
#include <cstdio>

#include "standin/StandinServer.h"
#include "standin/StandinLedger.h"
#include "standin/StandinLog.h"
#include "standin/StandinReadOnlyBounds.h"
#include "standin/StandinTrophies.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using nlohmann::json;

// The detailed error goes to the log only; the client sees a fixed text.
Envelope StorageFailed(const std::string& what, const std::string& error) {
    StandinLog(what + " failed: " + error, StandinLogLevel::Error);
    return Envelope::Error(500, "InternalServerError", 1123, "storage failed");
}

Envelope InvalidParams(const std::string& why) { return Envelope::Error(400, "BadRequest", 1000, why); }

std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Absent, null and non-boolean members all read as false. A caller that wants to refuse wrong
// types has to check them first, as CombinedInfo does.
bool Flag(const json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// A list of texts under `name`: none when absent or null; `wrongType` when it is anything else.
std::optional<std::vector<std::string>> TextList(const json& body, const char* name, bool& wrongType) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) {
        wrongType = true;
        return std::nullopt;
    }
    // An empty array gives an empty list, not none, and the difference matters: for a data read,
    // "Keys": [] selects no records while leaving "Keys" out selects all of them.
    std::vector<std::string> list;
    for (const auto& item : *it) {
        if (!item.is_string()) {
            wrongType = true;
            return std::nullopt;
        }
        list.push_back(item.get<std::string>());
    }
    return list;
}

// The changes of a data write: "Data" (key -> JSON text, or null to remove) and "KeysToRemove".
// None when a member has the wrong shape; `why` names a refused key.
std::optional<std::map<std::string, std::optional<std::string>>> DataChanges(const json& body, std::string& why) {
    // Keyed by name, so each key ends up with one change, and the later source wins.
    std::map<std::string, std::optional<std::string>> changes;
    if (auto data = body.find("Data"); data != body.end() && !data->is_null()) {
        if (!data->is_object()) return std::nullopt;
        for (const auto& [key, value] : data->items()) {
            if (value.is_null()) {
                changes[key] = std::nullopt;
            } else if (value.is_string()) {
                changes[key] = value.get<std::string>();
            } else {
                // Values must already be JSON text. A bare number or object is a wrong shape and
                // is not converted.
                return std::nullopt;
            }
        }
    }
    bool wrongType = false;
    auto removed = TextList(body, "KeysToRemove", wrongType);
    if (wrongType) return std::nullopt;
    if (removed) {
        // Runs after "Data", so removal wins: {"Data": {"a": "1"}, "KeysToRemove": ["a"]} removes
        // a.
        for (const auto& key : *removed) changes[key] = std::nullopt;
    }
    // Bad keys are reported through `why` while the changes are still returned, so callers must
    // test both. Key length is counted in bytes, 1 to 100.
    for (const auto& [key, value] : changes) {
        if (key.empty() || key.size() > 100) why = "InvalidParams";
    }
    // Refusing an empty change set here matters because UpdateData would move the version on even
    // with nothing to write.
    if (changes.empty()) why = "InvalidParams";
    return changes;
}

}  // namespace

void StandinServer::PlayerRoutes() {
    // Registers one POST route whose handler passes the request to HandlePlayerOperation together
    // with `answer`. `path` and `answer` are captured by value because this helper is gone by the
    // time a request arrives. `path` is still only a pointer, so it must be a string literal or
    // something that lives as long.
    auto player = [this](const char* path, auto answer) {
        _server->Post(path, [this, path, answer](const httplib::Request& request, httplib::Response& response) {
            HandlePlayerOperation(request, response, path, answer);
        });
    };
    player("/Client/GetPlayerCombinedInfo",
           [this](const json& body, const std::string& id) { return CombinedInfo(body, id); });
    player("/Client/GetUserData", [this](const json& body, const std::string& id) { return ReadData(body, id, false); });
    player("/Client/GetUserReadOnlyData",
           [this](const json& body, const std::string& id) { return ReadData(body, id, true); });
    // The last argument selects the set. WriteData is registered only with false, which leaves
    // players no route to write their read-only data.
    player("/Client/UpdateUserData",
           [this](const json& body, const std::string& id) { return WriteData(body, id, false); });
    player("/Client/GetPlayerStatistics",
           [this](const json& body, const std::string& id) { return ReadStatistics(body, id); });
    player("/Client/UpdatePlayerStatistics",
           [this](const json& body, const std::string& id) { return WriteStatistics(body, id); });
    player("/Client/GetLeaderboardAroundPlayer",
           [this](const json& body, const std::string& id) { return LeaderboardAroundPlayer(body, id); });
    player("/Client/GetPlayerStatisticVersions",
           [this](const json& body, const std::string&) { return StatisticVersions(body); });
    // Registered without the helper, since the caller is a match server and the player is named in
    // the body.
    _server->Post("/Server/UpdateUserReadOnlyData", [this](const httplib::Request& request, httplib::Response& response) {
        HandleServerReadOnlyWrite(request, response);
    });
}

// Checks the type of every flag it knows before reading anything, then adds one payload section
// for each flag that is true. The first storage failure ends the call, so no partial payload is
// sent.
std::optional<Envelope> StandinServer::CombinedInfo(const json& body, const std::string& playerId) {
    auto parameters = body.find("InfoRequestParameters");
    if (parameters == body.end() || !parameters->is_object()) return std::nullopt;
    const json& p = *parameters;
    // A const json must not be indexed with a missing key, hence contains() first. Absent or null
    // constraints become an empty object, so the later Flag calls simply find nothing set.
    json constraints = p.contains("ProfileConstraints") && p["ProfileConstraints"].is_object() ? p["ProfileConstraints"]
                                                                                                : json::object();
    // Every flag is a boolean (or null); "yes" is a request of the wrong shape, not a no.
    auto wrongFlag = [](const json& object, std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) {
            auto it = object.find(name);
            return it != object.end() && !it->is_boolean() && !it->is_null();
        });
    };
    // ShowValuesToDate and ShowTotalValueToDateInUsd are checked for type only; Profile includes
    // both values whatever they say.
    if (wrongFlag(p, {"GetUserAccountInfo", "GetUserData", "GetUserReadOnlyData", "GetUserInventory",
                      "GetUserVirtualCurrency", "GetPlayerProfile", "GetPlayerStatistics", "GetTitleData"}) ||
        wrongFlag(constraints, {"ShowCreated", "ShowLocations", "ShowValuesToDate", "ShowTotalValueToDateInUsd",
                                "ShowAvatarUrl"}) ||
        (p.contains("ProfileConstraints") && !p["ProfileConstraints"].is_object() && !p["ProfileConstraints"].is_null())) {
        return std::nullopt;
    }
    std::string error;
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    // Captures `error` by reference, so it reports the text that the failing call has just stored.
    auto fail = [&](const char* what) { return StorageFailed(std::string("combined info: ") + what, error); };
    if (Flag(p, "GetUserAccountInfo")) {
        auto info = _players.AccountInfo(playerId, error);
        if (!info) return fail("account");
        payload["AccountInfo"] = *info;
    }
    if (Flag(p, "GetUserInventory")) {
        auto inventory = _accounts.Inventory(playerId, error);
        if (!inventory) return fail("inventory");
        payload["UserInventory"] = *inventory;
    }
    if (Flag(p, "GetUserVirtualCurrency")) {
        auto wallet = _players.Wallet(playerId, error);
        if (!wallet) return fail("wallet");
        payload["UserVirtualCurrency"] = *wallet;
    }
    // One pass for each data set: false reads the player's own data, true the read-only data. Each
    // set is sent together with its version under matching names.
    for (bool readOnly : {false, true}) {
        if (!Flag(p, readOnly ? "GetUserReadOnlyData" : "GetUserData")) continue;
        auto data = _players.Data(playerId, readOnly, nullptr, error);
        auto version = _players.DataVersion(playerId, readOnly, error);
        if (!data || !version) return fail("player data");
        payload[readOnly ? "UserReadOnlyData" : "UserData"] = *data;
        payload[readOnly ? "UserReadOnlyDataVersion" : "UserDataVersion"] = *version;
    }
    if (Flag(p, "GetPlayerProfile")) {
        // The two booleans before `error` are locations, then creation. Swapping them would
        // compile without complaint.
        auto profile = _players.Profile(playerId, Flag(constraints, "ShowLocations"), Flag(constraints, "ShowCreated"),
                                        error, Flag(constraints, "ShowAvatarUrl"));
        if (!profile) return fail("profile");
        payload["PlayerProfile"] = *profile;
    }
    if (Flag(p, "GetPlayerStatistics")) {
        auto statistics = _players.Statistics(playerId, nullptr, error);
        if (!statistics) return fail("statistics");
        payload["PlayerStatistics"] = *statistics;
    }
    if (Flag(p, "GetTitleData")) {
        auto titleData = _database.TitleData(nullptr, error);
        if (!titleData) return fail("title data");
        payload["TitleData"] = *titleData;
    }
    return Envelope::Ok(nlohmann::ordered_json{{"PlayerId", playerId}, {"InfoResultPayload", std::move(payload)}});
}

std::optional<Envelope> StandinServer::ReadData(const json& body, const std::string& playerId, bool readOnly) {
    bool wrongType = false;
    auto keys = TextList(body, "Keys", wrongType);
    if (wrongType) return std::nullopt;
    std::string error;
    // The pointer refers into `keys`, which lives until this function returns. Null stands for no
    // filter.
    auto data = _players.Data(playerId, readOnly, keys ? &*keys : nullptr, error);
    auto version = _players.DataVersion(playerId, readOnly, error);
    if (!data || !version) return StorageFailed("data read", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Data", *data}, {"DataVersion", *version}});
}

// Three outcomes have to stay apart: none for a wrong shape, InvalidParams for a refused key or an
// empty change set, and otherwise the set's new version or a storage failure.
std::optional<Envelope> StandinServer::WriteData(const json& body, const std::string& playerId, bool readOnly) {
    std::string why;
    auto changes = DataChanges(body, why);
    if (!changes) return std::nullopt;
    if (!why.empty()) return InvalidParams(why);
    std::string error;
    auto version = _players.UpdateData(playerId, readOnly, *changes, NowUnix(), error);
    if (!version) return StorageFailed("data write", error);
    return Envelope::Ok(nlohmann::ordered_json{{"DataVersion", *version}});
}

std::optional<Envelope> StandinServer::ReadStatistics(const json& body, const std::string& playerId) {
    bool wrongType = false;
    auto names = TextList(body, "StatisticNames", wrongType);
    if (wrongType) return std::nullopt;
    std::string error;
    auto statistics = _players.Statistics(playerId, names ? &*names : nullptr, error);
    if (!statistics) return StorageFailed("statistics read", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Statistics", *statistics}});
}

// The whole list is checked before anything is stored, so one bad entry means no statistic is
// written. A name given twice keeps its last value, and an empty list succeeds without changing
// anything.
std::optional<Envelope> StandinServer::WriteStatistics(const json& body, const std::string& playerId) {
    auto list = body.find("Statistics");
    if (list == body.end() || !list->is_array()) return std::nullopt;
    std::map<std::string, std::int64_t> values;
    for (const auto& item : *list) {
        // Each contains() test must precede the lookup beside it, because indexing a const json
        // with a missing key is undefined. A fractional value such as 3.5 is no integer and makes
        // the whole request wrong.
        if (!item.is_object() || !item.contains("StatisticName") || !item["StatisticName"].is_string() ||
            !item.contains("Value") || !item["Value"].is_number_integer()) {
            return std::nullopt;
        }
        std::string name = item["StatisticName"].get<std::string>();
        if (name.empty() || name.size() > 100) return InvalidParams("InvalidParams");
        // Trophies count only as the match server reports them.
        if (StandinTrophies::IsServerOnlyStatistic(name)) {
            return Envelope::Error(403, "Forbidden", StandinTrophies::kServerOnlyStatisticError, "StatisticNotWritable");
        }
        values[name] = item["Value"].get<std::int64_t>();
    }
    std::string error;
    if (!_players.UpdateStatistics(playerId, values, error)) return StorageFailed("statistics write", error);
    return Envelope::Ok(nlohmann::ordered_json::object());
}

std::optional<Envelope> StandinServer::LeaderboardAroundPlayer(const json& body, const std::string& playerId) {
    auto name = body.find("StatisticName");
    if (name == body.end() || !name->is_string()) return std::nullopt;
    // Used when MaxResultsCount is absent or null.
    int count = 10;
    if (auto max = body.find("MaxResultsCount"); max != body.end() && !max->is_null()) {
        if (!max->is_number_integer()) return std::nullopt;
        // Compared as 64-bit before the cast: 4294967297 narrowed to a 32-bit int would become 1
        // and slip through. The store clamps to the same 1 to 100, but here a value outside that
        // range is refused, not adjusted.
        if (max->get<std::int64_t>() < 1 || max->get<std::int64_t>() > 100) return InvalidParams("InvalidParams");
        count = static_cast<int>(max->get<std::int64_t>());
    }
    std::string error;
    auto board = _players.LeaderboardAroundPlayer(playerId, name->get<std::string>(), count, error);
    auto version = _players.StatisticVersion(name->get<std::string>(), error);
    if (!board || !version) return StorageFailed("leaderboard read", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Leaderboard", *board}, {"Version", *version}});
}

// A statistic without a version row is still listed, with version 0, so an unknown name is not an
// error.
std::optional<Envelope> StandinServer::StatisticVersions(const json& body) {
    auto name = body.find("StatisticName");
    if (name == body.end() || !name->is_string()) return std::nullopt;
    std::string error;
    auto version = _players.StatisticVersion(name->get<std::string>(), error);
    if (!version) return StorageFailed("statistic version read", error);
    nlohmann::ordered_json entry = {{"StatisticName", name->get<std::string>()}, {"Version", *version}};
    // A trophy board's version began with the running month.
    if (StandinTrophies::IsTrophyBoard(name->get<std::string>())) {
        // Derived from the server's day clock, not from a stored date, so it moves on when that
        // clock enters a new month.
        entry["ActivationTime"] = JsonRecords::FormatUtc(
            Engine::WallTime(std::chrono::seconds(StandinTrophies::MonthStartUnix(DayClockUnix()))));
    }
    return Envelope::Ok(nlohmann::ordered_json{{"StatisticVersions", nlohmann::ordered_json::array({entry})}});
}

// Read-only data is the backend functions' to write: only the match server's credential may.
void StandinServer::HandleServerReadOnlyWrite(const httplib::Request& request, httplib::Response& response) {
    json body = BoundedJson::Parse(request.body);
    Envelope envelope;
    // Only a wrong shape changes this. Other refusals are sent with HTTP status 200 and carry
    // their own code inside the envelope.
    int httpStatus = 200;
    std::string why;
    std::optional<std::map<std::string, std::optional<std::string>>> changes;
    // The checks below run from shape to credential, key rules, session, player and account, and
    // the first failure decides the answer. Nothing is written until all of them have passed.
    if (body.is_object()) changes = DataChanges(body, why);
    auto player = body.is_object() ? body.find("PlayerId") : body.end();
    // The order of these tests matters: `player` may be dereferenced only once it is known not to
    // be the end iterator.
    if (!body.is_object() || !changes || player == body.end() || !player->is_string()) {
        httpStatus = 400;
    } else if (!IsMatchServer(request)) {
        envelope = Envelope::Error(401, "Unauthorized", 1074, "NotAuthorized");
    } else if (!why.empty()) {
        envelope = InvalidParams(why);
    } else if (const std::string session = request.get_header_value(kMatchSessionHeader);
               session.empty() || session.size() > 128) {
        envelope = InvalidParams("MissingMatchSession");
    } else if (!_agent.IsAllocated(session)) {
        // The credential is shared by every match server: it writes a player's records only for
        // a match the agent allocated, and only for a player that match checked in.
        StandinLog("read-only write refused: session " + session + " was never allocated");
        envelope = Envelope::Error(403, "Forbidden", 1136, "NotTheSessionServer");
    } else if (!_sessions.HasPlayer(session, player->get<std::string>())) {
        StandinLog("read-only write refused: " + player->get<std::string>() + " is no player of session " + session);
        envelope = Envelope::Error(403, "Forbidden", 1134, "NotAPlayerOfTheSession");
    } else {
        std::string error;
        // Keeps records from being stored under an id that has no account, even if the session
        // lists that player.
        auto known = _database.Query("SELECT 1 FROM accounts WHERE player_id = ?1", {player->get<std::string>()}, error);
        if (!known) {
            envelope = StorageFailed("read-only write", error);
        } else if (known->empty()) {
            envelope = InvalidParams("AccountNotFound");
        } else {
            envelope = WriteReadOnlyWithinOneMatch(session, player->get<std::string>(), *changes);
        }
    }
    response.status = httpStatus;
    if (httpStatus == 400) {
        // The envelope is still empty in this case, so a plain error object is sent instead.
        response.set_content(nlohmann::ordered_json{{"error", "a member has the wrong type"}}.dump(), "application/json");
    } else {
        response.set_content(envelope.ToJson().dump(), "application/json");
    }
    StandinLog("POST /Server/UpdateUserReadOnlyData -> " + std::to_string(httpStatus == 400 ? 400 : envelope.code));
}

// The credential is shared by every match server: what it writes of a player's records is held
// to what one match's report would write, and each record is written once per match, so neither
// a forged value nor a loop of writes claims what no match granted.
Envelope StandinServer::WriteReadOnlyWithinOneMatch(const std::string& session, const std::string& playerId,
                                                    const std::map<std::string, std::optional<std::string>>& changes) {
    // Works in four steps: read the stored values, check the bounds, claim each key for this
    // session and player, and write what was claimed. The bounds come before the claims so that a
    // refused write uses up none of them.
    std::string error;
    StandinLedger ledger(_database, _catalog);
    // The current value of each changed key, which the bounds check gets alongside the proposed
    // one.
    StandinReadOnlyBounds::Changes stored;
    for (const auto& [key, value] : changes) {
        auto text = ledger.ReadOnlyValue(playerId, key, error);
        if (!text) return StorageFailed("read-only read", error);
        stored[key] = *text;
    }
    auto past = StandinReadOnlyBounds::KeysPastBounds(changes, stored, _database, _rules, DayClockUnix());
    // One record past its bounds refuses the whole request, including records that are within
    // theirs.
    if (!past.empty()) {
        StandinLog("read-only write for " + playerId + " in session " + session +
                   " refused: a record is more than one match makes of it");
        Envelope refusal = InvalidParams("ReadOnlyDataOutOfBounds");
        // Lists the offending keys under the player's id, so the caller can see which records were
        // too large.
        refusal.data["ErrorDetails"] = nlohmann::ordered_json{{playerId, past}};
        return refusal;
    }
    std::map<std::string, std::optional<std::string>> taken;
    nlohmann::ordered_json ignored = nlohmann::ordered_json::array();
    for (const auto& [key, value] : changes) {
        // A key claimed earlier is skipped without failing the rest. If a match first writes A and
        // B and then sends B and C, the second call stores C and returns B in AlreadyWritten.
        if (_sessions.TakeReadOnlyWrite(session, playerId, key)) {
            taken[key] = value;
        } else {
            ignored.push_back(key);
            StandinLog("read-only write of " + key + " for " + playerId + " in session " + session +
                       " ignored: written once already");
        }
    }
    // With nothing left to write, only the version is read; calling UpdateData with an empty map
    // would move it on although no record changed.
    std::optional<std::uint32_t> version = taken.empty() ? _players.DataVersion(playerId, true, error)
                                                         : _players.UpdateData(playerId, true, taken, NowUnix(), error);
    if (!version) {
        // Gives back the claims made by this call so that the match server can try again; without
        // this, a storage failure would block those keys for the rest of the match. Keys in
        // `ignored` belong to an earlier write and stay claimed.
        for (const auto& [key, value] : taken) _sessions.ReleaseReadOnlyWrite(session, playerId, key);
        return StorageFailed("read-only write", error);
    }
    return Envelope::Ok(nlohmann::ordered_json{{"DataVersion", *version}, {"AlreadyWritten", std::move(ignored)}});
}

}  // namespace Standin
