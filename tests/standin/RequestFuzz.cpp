#include "RequestFuzz.h"

#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "standin/StandinServer.h"

namespace MarvaneTest {

namespace {

// Given to the server as its option and sent back in the header, so inputs with that flag carry
// the matching credential.
constexpr const char kCredential[] = "fuzz-server-credential";
// The publish and allocate bodies below name the same session, so a request with this header can
// refer to one they made.
constexpr const char kMatchSession[] = "fuzz-session";

// A finding: abort, so that libFuzzer and the seeded test both stop on it.
void Require(bool condition, const char* what, const std::string& detail) {
    if (!condition) {
        // Standard error is unbuffered, so the message is out before abort ends the process.
        std::fprintf(stderr, "stand-in request fuzz: %s: %s\n", what, detail.c_str());
        std::abort();
    }
}

struct Route {
    const char* path;
    // A body of the shape the game (or a match server, or an operator) sends.
    const char* body;
};

// Every route the stand-in serves, with the body each expects.
const std::vector<Route>& Routes() {
    // Built on first use and kept for the whole run, so references to its entries stay valid.
    // Moving or inserting an entry changes which route a saved input reaches.
    static const std::vector<Route> routes = {
        {"/Client/LoginWithCustomID", R"({"CustomId":"fuzz-one","CreateAccount":true,"TitleId":"MARV","CustomTags":{"a":"b"}})"},
        {"/Client/LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"fuzz-device","CreateAccount":true})"},
        {"/Client/LoginWithIOSDeviceID", R"({"DeviceId":"fuzz-device","CreateAccount":false})"},
        {"/Client/UpdateAvatarUrl", R"({"ImageUrl":"https://example.invalid/avatar.png"})"},
        {"/Server/AuthenticateSessionTicket", R"({"SessionTicket":"ticket","PlayerId":"player"})"},
        {"/Client/GetTitleData", R"({"Keys":["settings_PROD1","Perks_PROD1"]})"},
        {"/Server/GetTitleData", R"({"Keys":null})"},
        {"/Client/GetCatalogItems", R"({"CatalogVersion":"PROD1"})"},
        {"/Client/GetStoreItems", R"({"CatalogVersion":"PROD1","StoreId":"MainStore"})"},
        {"/Client/GetUserInventory", "{}"},
        {"/Client/GetAccountInfo", R"({"TitleDisplayName":"Pilot"})"},
        {"/Client/GetPlayerCombinedInfo",
         R"({"InfoRequestParameters":{"GetUserAccountInfo":true,"GetUserInventory":true,"GetUserVirtualCurrency":true,)"
         R"("GetUserData":true,"UserDataKeys":["a"],"GetUserReadOnlyData":true,"GetPlayerStatistics":true,)"
         R"("PlayerStatisticNames":["Trophies"],"GetPlayerProfile":true,"ProfileConstraints":{"ShowLocations":true}}})"},
        {"/Client/GetUserData", R"({"Keys":["a","b"]})"},
        {"/Client/GetUserReadOnlyData", R"({"Keys":["playerProgress"]})"},
        {"/Client/UpdateUserData", R"({"Data":{"a":"{\"x\":1}","b":null},"KeysToRemove":["c"]})"},
        {"/Client/GetPlayerStatistics", R"({"StatisticNames":["Trophies"]})"},
        {"/Client/UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"Trophies","Value":3}]})"},
        {"/Client/GetLeaderboardAroundPlayer", R"({"StatisticName":"Trophies","MaxResultsCount":10})"},
        {"/Client/GetPlayerStatisticVersions", R"({"StatisticName":"Trophies"})"},
        {"/Server/UpdateUserReadOnlyData", R"({"PlayerId":"player","Data":{"a":"{}"}})"},
        {"/Sessions/Publish",
         R"({"Id":"fuzz-session","HostName":"fuzz-session","Region":"NorthEurope","Address":"127.0.0.1","Port":7777,)"
         R"("ConnectionsCurrent":1,"ConnectionsMax":8,"IsOpen":true,"IsVisible":true,)"
         R"("Properties":[{"Key":"Mode","Type":1,"Int":0,"Text":"Race","Show":true}]})"},
        {"/Sessions/Unpublish", R"({"Region":"NorthEurope","Id":"fuzz-session"})"},
        {"/Sessions/List", R"({"Region":"NorthEurope"})"},
        {"/api/ChangeNickname",
         R"({"CatalogVersion":"PROD1","ItemId":"ChangeNameCoupon","VirtualCurrency":"HC","Price":0,"CustomTags":{"name":"Pilot"}})"},
        {"/api/SubscribeToNotifications", R"("device-push-token")"},
        {"/api/CreateMatchmakingTicket", R"({"Region":"NorthEurope"})"},
        {"/api/GetMatch", R"({"TicketId":"t"})"},
        {"/api/CancelAllMatchmakingTicketsForPlayer", "{}"},
        {"/api/RequestSingleplayerServer", "{}"},
        {"/api/NewPlayerCreated", R"("PROD1")"},
        {"/api/UpgradeKart", R"({"Kart":1,"AddPerk":2,"RemovePerk":null})"},
        {"/api/ClaimBattlePassReward", R"({"Level":1})"},
        {"/api/ClaimEventReward", R"({"EventId":"e"})"},
        {"/api/FocusReport", "true"},
        {"/api/PurchaseItem", R"({"CatalogVersion":"PROD1","ItemId":"SportKart1","VirtualCurrency":"SC","Price":100,"StoreId":"MainStore"})"},
        {"/api/GrantItemForTrophies", R"({"ItemId":"x"})"},
        {"/api/AssembleKart", R"({"CatalogVersion":"PROD1","ItemId":"SportKart1","VirtualCurrency":"SC","Price":0})"},
        {"/api/ClaimQuest", R"({"Objective":"RamKill"})"},
        {"/api/ClaimAchievement", R"({"Objective":"RamKill"})"},
        {"/api/GetQuestsProgress", "{}"},
        {"/api/GetAchievementsProgress", "{}"},
        {"/api/GetPersonalizedStoreItems", R"("PROD1")"},
        {"/api/StartMatch", "{}"},
        {"/api/PlayerDisconnected", R"("player")"},
        {"/api/EndMatch",
         R"({"CatalogVersion":"PROD1","PlayerData":[{"BackendPlayerId":"player","GrantTrophies":1,"GrantXP":10,"GrantSC":5,)"
         R"("QuestStatistics":{"RamKill":1},"AchievementStatistics":{"RamKill":2},"CalendarEventStatistics":{"e":1}}]})"},
        {"/api/NoSuchFunction", "{}"},
        {"/agent/Start", "{}"},
        {"/agent/ReadyForPlayers", "{}"},
        {"/agent/Notices", R"({"After":0})"},
        {"/agent/ConnectedPlayers", R"({"Players":[{"PlayerId":"player"}]})"},
        {"/agent/operator/Allocate", R"({"Region":"NorthEurope","SessionId":"fuzz-session","InitialPlayers":["player"]})"},
        {"/agent/operator/Shutdown", R"({"ServerId":"server"})"},
        {"/agent/operator/Maintenance", R"({"ServerId":"server","MaintenanceUtc":1767225600})"},
        {"/agent/operator/Servers", "{}"},
        {"/agent/operator/Register", R"({"Region":"NorthEurope"})"},
    };
    return routes;
}

// One bit per credential, so they combine freely: 5 is the entity token with the match session,
// and 0x0F is all four. Fuzz ignores the higher bits.
enum Credential : std::uint8_t { EntityToken = 1, ServerCredential = 2, MatchSession = 4, AgentToken = 8 };

// The reverse of what Fuzz takes apart: Input(2, 0, "{}") gives the bytes 02 00 7B 7D, the third
// route with no credentials and an empty object. The route is cut to one byte, so the table may
// hold at most 256 entries.
std::vector<std::uint8_t> Input(std::size_t route, std::uint8_t credentials, const std::string& body) {
    std::vector<std::uint8_t> input{static_cast<std::uint8_t>(route), credentials};
    input.insert(input.end(), body.begin(), body.end());
    return input;
}

}  // namespace

StandinRequestFuzz::StandinRequestFuzz() {
    _folder = std::filesystem::temp_directory_path() / ("marvane-standin-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    // A process id can come round again, so a folder left by an earlier process is removed and the
    // database starts empty. The error code keeps a failure from throwing.
    std::filesystem::remove_all(_folder, ec);
    std::filesystem::create_directories(_folder, ec);

    Standin::StandinOptions options;
    // Port 0 lets the system choose a free port; the client below asks the server which one it
    // got.
    options.port = 0;
    options.databasePath = _folder / "standin.sqlite";
    options.contentDir = MARVANE_CONTENT_DIR;
    options.serverCredential = kCredential;
    // A fixed clock keeps day-dependent answers the same from one run to the next.
    options.testNowUnix = 1767225600;  // 2026-01-01
    options.agent.root = _folder / "agent-servers";
    options.agent.holdSeconds = 0.01;  // a held notices poll must not hold the run
    _server = std::make_unique<Standin::StandinServer>();
    // On failure the thread is never started and no client exists, which is why the destructor
    // tests for both the server and a joinable thread.
    if (!_server->Start(options, _error)) return;
    // The server runs on its own thread so that this one can send requests. The lambda holds this,
    // which stays valid because the class cannot be copied and the destructor joins the thread.
    _serving = std::thread([this] { _server->Run(); });

    _client = std::make_unique<httplib::Client>("127.0.0.1", _server->Port());
    // One connection is kept open for the many small requests instead of opening one per input.
    _client->set_keep_alive(true);
    // The header and the body go out in two writes; without this the second waits for a delayed ACK.
    _client->set_tcp_nodelay(true);
    // A request that hangs for ten seconds ends without a result, which Fuzz reports as "no
    // answer".
    _client->set_read_timeout(10, 0);
    auto signIn = _client->Post("/Client/LoginWithCustomID", R"({"CustomId":"fuzz-player","CreateAccount":true})",
                                "application/json");
    // No response becomes a null value, which the is_object test below turns into the setup error.
    auto reply = signIn ? nlohmann::json::parse(signIn->body, nullptr, false) : nlohmann::json();
    // On a JSON object, indexing a missing key gives null, so a refusal without a token ends here
    // too.
    if (!reply.is_object() || !reply["data"]["EntityToken"]["EntityToken"].is_string()) {
        _error = "the fuzz player could not sign in";
        return;
    }
    _entityToken = reply["data"]["EntityToken"]["EntityToken"].get<std::string>();
    auto registered = _client->Post("/agent/operator/Register", R"({"Region":"NorthEurope"})", "application/json");
    reply = registered ? nlohmann::json::parse(registered->body, nullptr, false) : nlohmann::json();
    if (!reply.is_object() || !reply["data"]["AgentToken"].is_string()) {
        _error = "no match server could be registered";
        return;
    }
    // Reaching this line with _error still empty is what marks the object as ready.
    _agentToken = reply["data"]["AgentToken"].get<std::string>();
}

// The order matters. The client closes its connection first, Stop then lets Run return, and the
// thread is joined before the server it uses is destroyed. A std::thread destroyed while still
// joinable would end the process. The folder goes last, once the server no longer uses its
// database.
StandinRequestFuzz::~StandinRequestFuzz() {
    _client.reset();
    if (_server) _server->Stop();
    if (_serving.joinable()) _serving.join();
    _server.reset();
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}

void StandinRequestFuzz::Fuzz(const std::uint8_t* data, std::size_t size) {
    // An input needs a route byte and a credentials byte. After a failed setup nothing is sent and
    // nothing is reported, so callers have to check Error() first.
    if (size < 2 || !_error.empty()) return;
    // The remainder makes any byte a valid route: with 55 entries, 57 picks index 2, the same as 2
    // does.
    const Route& route = Routes()[data[0] % Routes().size()];
    const std::uint8_t credentials = data[1];
    httplib::Headers headers;
    if (credentials & EntityToken) headers.emplace(Standin::kEntityTokenHeader, _entityToken);
    if (credentials & ServerCredential) headers.emplace(Standin::kServerCredentialHeader, kCredential);
    if (credentials & MatchSession) headers.emplace(Standin::kMatchSessionHeader, kMatchSession);
    if (credentials & AgentToken) headers.emplace(Standin::kAgentTokenHeader, _agentToken);
    // Built from a pointer and a length, so zero bytes are kept. An input of exactly two bytes
    // sends an empty body.
    std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

    auto result = _client->Post(route.path, headers, body, "application/json");
    // Has to come before the status is read, since a failed request has no response to look into.
    Require(static_cast<bool>(result), "no answer", route.path);
    // Other statuses pass, because refusing a malformed body is a proper answer. The body is
    // printed so that the request can be repeated.
    Require(result->status != 500, "an exception answered", std::string(route.path) + " " + body);
}

// Adds four seeds in a row per route: the empty object and the route's body without credentials,
// then both with all four. With 55 routes that makes 220.
std::vector<std::vector<std::uint8_t>> StandinRequestFuzz::Seeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    const auto& routes = Routes();
    for (std::size_t i = 0; i < routes.size(); ++i) {
        for (std::uint8_t credentials : {std::uint8_t{0}, std::uint8_t{0x0F}}) {
            // A route whose own body is "{}" gets the same seed twice; the repeat is kept, so the
            // total stays four times RouteCount().
            seeds.push_back(Input(i, credentials, "{}"));
            seeds.push_back(Input(i, credentials, routes[i].body));
        }
    }
    return seeds;
}

std::size_t StandinRequestFuzz::RouteCount() { return Routes().size(); }

}  // namespace MarvaneTest
