#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/http/CurlHttpClient.h"
#include "standin/Sha256.h"
#include "standin/StandinDatabase.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

// Call returns the raw HTTP reply, and Envelope unwraps one that should have arrived with status
// 200. Envelope records a failure for any other status, so tests that expect an HTTP error read
// the result of Call directly.
class StandinServiceTest : public StandinFixture {
protected:
    // One request, waited for in real time.
    Http::HttpResponse Call(const std::string& path, const std::string& body,
                            std::vector<std::pair<std::string, std::string>> headers = {},
                            const std::string& method = "POST") {
        Http::HttpRequest request;
        request.method = method;
        // The path is appended without a separator, so callers pass it without a leading slash.
        request.url = Standin().BaseUrl() + path;
        request.body = body;
        request.headers = std::move(headers);
        request.headers.emplace_back("Content-Type", "application/json");
        std::optional<Http::HttpResponse> response;
        // The callback fills the local variable while the loop below polls, so the loop has to go
        // on calling Poll until the reply is there or ten seconds have passed.
        client.Send(request, [&](const Http::HttpResponse& r) { response = r; });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!response && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A timeout becomes status 0 with an error text, so the caller's checks fail and the test
        // does not hang.
        if (!response) return Http::HttpResponse{0, {}, "no reply"};
        return *response;
    }

    json Envelope(const Http::HttpResponse& response) {
        EXPECT_EQ(response.error, "");
        EXPECT_EQ(response.statusCode, 200);
        // With exceptions switched off, a body that is not JSON gives a discarded value here
        // instead of a throw from the parser.
        return json::parse(response.body, nullptr, false);
    }

    // Asked after bad input, to show that the process survived it and still answers.
    void ExpectHealthy() {
        json health = json::parse(Call("health", "", {}, "GET").body, nullptr, false);
        EXPECT_EQ(health.value("status", ""), "ok");
    }

    std::vector<std::pair<std::string, std::string>> ServerHeaders() {
        return {{"X-ServerCredential", Standin().ServerCredential()}};
    }

    Http::CurlHttpClient client;
};

TEST_F(StandinServiceTest, HealthNamesTheSchemaVersion) {
    json health = json::parse(Call("health", "", {}, "GET").body, nullptr, false);
    EXPECT_EQ(health.value("status", ""), "ok");
    // Compared with the database class's own constant, so raising the schema version needs no
    // change here.
    EXPECT_EQ(health.value("schemaVersion", 0), Standin::StandinDatabase::SchemaVersion);
}

TEST_F(StandinServiceTest, TheMatchmakingFunctionsRefuseABodyOfTheWrongShapeInsideAnHttp200Envelope) {
    // The calls below carry a live token, so the refusal can only come from the empty body and not
    // from authentication.
    TestAccount account = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    // An empty object: no queue, no ticket id, no Start flag.
    const char* names[] = {"CreateMatchmakingTicket", "GetMatch", "CancelAllMatchmakingTicketsForPlayer",
                           "RequestSingleplayerServer", "StartMatch"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        json envelope = Envelope(Call(std::string("api/") + name, "{}", {{"X-EntityToken", account.entityToken}}));
        EXPECT_EQ(envelope.value("code", 0), 400);
        EXPECT_EQ(envelope["data"].value("ErrorMessage", ""), "InvalidParams");
    }
}

TEST_F(StandinServiceTest, AFunctionForAPlayerIsRefusedWithoutALiveEntityToken) {
    TestAccount account = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    // No header, an empty one, an unknown token, and the live token with one character added. The
    // last shows that a matching beginning is not enough.
    const std::vector<std::vector<std::pair<std::string, std::string>>> refused = {
        {}, {{"X-EntityToken", ""}}, {{"X-EntityToken", "forged"}}, {{"X-EntityToken", account.entityToken + "0"}},
        // A player id in the body names nobody: only the token does.
    };
    for (const char* name : {"FocusReport", "GetPersonalizedStoreItems", "PurchaseItem"}) {
        for (const auto& headers : refused) {
            SCOPED_TRACE(std::string(name) + " " + (headers.empty() ? "no token" : headers[0].second));
            json envelope = Envelope(Call(std::string("api/") + name,
                                          json{{"PlayFabId", account.playerId}, {"PlayerId", account.playerId}}.dump(),
                                          headers));
            EXPECT_EQ(envelope.value("code", 0), 401);
            EXPECT_EQ(envelope["data"].value("ErrorMessage", ""), "NotAuthenticated");
        }
    }
}

TEST_F(StandinServiceTest, BadRequestsGetHttpErrorsAndTheServiceKeepsServing) {
    struct Case {
        const char* path;
        std::string body;
        long status;
    };
    // The FocusReport rows send no entity token, so their HTTP 400 shows that the body is judged
    // before the caller. Keys must be an array of strings: a bare string and an array holding a
    // number are both refused. The last row is 2 MiB of opening brackets, which is turned away for
    // its size with 413.
    const Case cases[] = {
        {"api/FocusReport", "{not json", 400},
        {"api/FocusReport", "", 400},
        {"api/NoSuchFunction", "{}", 404},
        {"Server/GetTitleData", "[1,2]", 400},
        {"Server/GetTitleData", "{\"Keys\": \"settings_PROD1\"}", 400},
        {"Server/GetTitleData", "{\"Keys\": [1]}", 400},
        {"api/FocusReport", std::string(2 * 1024 * 1024, '['), 413},
    };
    for (const Case& c : cases) {
        // The inner parentheses make a std::string first; path + " " alone would try to add two
        // pointers and not compile. Only 20 characters of the body are shown, which keeps the 2
        // MiB row out of the trace.
        SCOPED_TRACE(c.path + (" " + c.body.substr(0, 20)));
        Http::HttpResponse response = Call(c.path, c.body, ServerHeaders());
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_FALSE(response.error.empty());
        ExpectHealthy();
    }
}

TEST_F(StandinServiceTest, ServerInterfaceGivesTheAuthoredTitleDataToTheMatchServerOnly) {
    json all = Envelope(Call("Server/GetTitleData", "{}", ServerHeaders()));
    ASSERT_EQ(all.value("code", 0), 200);
    const json& data = all["data"]["Data"];
    ASSERT_TRUE(data.is_object());
    EXPECT_TRUE(data.contains("settings_PROD1"));
    EXPECT_TRUE(data.contains("MinBuildNumber_PROD1"));
    EXPECT_TRUE(data.contains("MaintenanceMode_PROD1"));
    // Title data values are strings, so the settings are JSON inside JSON and need a second parse.
    json settings = json::parse(data["settings_PROD1"].get<std::string>(), nullptr, false);
    EXPECT_EQ(settings["GameConfigManager"].value("KartRespawnTime", 0), 6);

    json some = Envelope(Call("Server/GetTitleData", R"({"Keys": ["MinBuildNumber_PROD1", "Unknown_PROD1"]})",
                              ServerHeaders()));
    // Two keys are asked for and one is known: an unknown key is left out of the answer and does
    // not make the call fail.
    EXPECT_EQ(some["data"]["Data"].size(), 1u);

    for (const auto& headers : {std::vector<std::pair<std::string, std::string>>{},
                                {{"X-ServerCredential", "wrong"}},
                                {{"X-ServerCredential", ""}}}) {
        json refused = Envelope(Call("Server/GetTitleData", "{}", headers));
        EXPECT_EQ(refused.value("code", 0), 401);
        // Besides the code, the reply itself must not carry the data to a refused caller.
        EXPECT_FALSE(refused["data"].contains("Data"));
    }
}

TEST_F(StandinServiceTest, ClientInterfaceRefusesACallWithoutALiveEntityToken) {
    json refused = Envelope(Call("Client/GetTitleData", "{}", {{"X-EntityToken", "made-up"}}));
    EXPECT_EQ(refused.value("code", 0), 401);
}

// ---- Accounts -------------------------------------------------------------------------------

json SignInBody(const std::string& customId, bool create) {
    return json{{"TitleId", "local"}, {"CustomId", customId}, {"CreateAccount", create}};
}

TEST_F(StandinServiceTest, SignInCreatesTheAccountOnceAndGivesEachSignInItsOwnToken) {
    // The process id keeps this account apart from those of other test processes.
    std::string customId = "device-" + std::to_string(::getpid()) + "-once";
    json first = Envelope(Call("Client/LoginWithCustomID", SignInBody(customId, true).dump()));
    ASSERT_EQ(first.value("code", 0), 200) << first.dump();
    json second = Envelope(Call("Client/LoginWithCustomID", SignInBody(customId, true).dump()));
    ASSERT_EQ(second.value("code", 0), 200) << second.dump();

    // The defaults here and in the next check are the opposite of what is expected, so a missing
    // field fails instead of passing unnoticed.
    EXPECT_TRUE(first["data"].value("NewlyCreated", false));
    EXPECT_FALSE(second["data"].value("NewlyCreated", true));
    EXPECT_TRUE(first["data"]["LastLoginTime"].is_null());
    EXPECT_TRUE(second["data"]["LastLoginTime"].is_string());
    std::string player = first["data"].value("PlayerId", "");
    EXPECT_FALSE(player.empty());
    EXPECT_EQ(second["data"].value("PlayerId", ""), player);
    EXPECT_EQ(first["data"]["EntityToken"]["Entity"].value("Id", ""), player);
    EXPECT_TRUE(first["data"]["EntityToken"]["TokenExpiration"].is_string());

    std::string tokenA = first["data"]["EntityToken"].value("EntityToken", "");
    std::string tokenB = second["data"]["EntityToken"].value("EntityToken", "");
    EXPECT_NE(tokenA, tokenB);
    EXPECT_NE(first["data"].value("SessionTicket", ""), second["data"].value("SessionTicket", ""));
    // Signing in again must not end the earlier session: both tokens have to work afterwards.
    for (const std::string& token : {tokenA, tokenB}) {
        json inventory = Envelope(Call("Client/GetUserInventory", "{}", {{"X-EntityToken", token}}));
        EXPECT_EQ(inventory.value("code", 0), 200);
    }
    // A different custom id is a different account.
    json other = Envelope(Call("Client/LoginWithCustomID", SignInBody(customId + "x", true).dump()));
    EXPECT_NE(other["data"].value("PlayerId", ""), player);
}

TEST_F(StandinServiceTest, SignInRefusesAMissingAccountWhenNotAskedToCreateItAndBadIds) {
    json missing = Envelope(Call("Client/LoginWithCustomID", SignInBody("never-seen-" + std::to_string(::getpid()), false).dump()));
    EXPECT_EQ(missing.value("code", 0), 400);
    EXPECT_EQ(missing["data"].value("ErrorMessage", ""), "AccountNotFound");
    // An empty id and one of 101 characters have the right type but a bad value, so the refusal
    // comes in the envelope. The wrongly typed bodies further down get an HTTP 400 instead, which
    // is why they do not go through Envelope.
    for (const std::string& id : {std::string(), std::string(101, 'a')}) {
        json refused = Envelope(Call("Client/LoginWithCustomID", SignInBody(id, true).dump()));
        EXPECT_EQ(refused.value("code", 0), 400);
        EXPECT_EQ(refused["data"].value("ErrorMessage", ""), "InvalidParams");
    }
    for (const std::string& body : {std::string("[]"), std::string("{\"CustomId\": 7}"),
                                    std::string("{\"CustomId\": \"a\", \"CreateAccount\": \"yes\"}")}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Call("Client/LoginWithCustomID", body).statusCode, 400);
    }
    ExpectHealthy();
}

TEST_F(StandinServiceTest, CredentialsAreNeitherStoredNorLoggedInTheClear) {
    std::string customId = "secret-device-" + std::to_string(::getpid());
    TestAccount account = Standin().SignInTestAccount(customId);
    ASSERT_TRUE(account.SignedIn()) << account.error;
    // Uses the token once, so that it has passed through request handling before the files and the
    // log are searched for it.
    Envelope(Call("Client/GetUserInventory", "{}", {{"X-EntityToken", account.entityToken}}));
    std::string stored;
    // SQLite in write-ahead mode keeps recent changes in the -wal file until a checkpoint, so the
    // main file alone could miss the account just written.
    for (const char* file : {"standin.sqlite", "standin.sqlite-wal"}) {
        std::ifstream in(Standin().Folder() / file, std::ios::binary);
        stored.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // If neither file could be read, the searches below would succeed on empty text and prove
    // nothing.
    EXPECT_FALSE(stored.empty());
    for (const std::string& secret : {customId, account.entityToken, account.sessionTicket}) {
        EXPECT_EQ(stored.find(secret), std::string::npos);
        EXPECT_EQ(Standin().Log().find(secret), std::string::npos);
    }
}

// Outside text in a log line is escaped: a newline in a caller's text cannot start a line of its own.
TEST_F(StandinServiceTest, OutsideTextCannotForgeALogLine) {
    // Shaped like a genuine request line, so an unescaped line break in front of it would leave a
    // believable entry in the log.
    const std::string forged = "2026-12-29T10:00:00.000Z INFO [standin] POST /api/Forged -> 200";
    std::string tag = std::to_string(::getpid());
    Envelope(Call("agent/operator/Register", json{{"Region", "eu" + tag + "\n" + forged}}.dump()));
    // The second attempt uses another route and field, and adds a carriage return to the newline.
    json report{{"PlayerData", json::array({json{{"BackendPlayerId", "P" + tag + "\r\n" + forged}}})},
                {"CatalogVersion", "PROD1"}};
    Envelope(Call("api/EndMatch", report.dump(), {{"X-ServerCredential", Standin().ServerCredential()},
                                                   {"X-MatchSessionId", "forge-" + tag}}));
    ExpectHealthy();
    std::string log = Standin().Log();
    // The backslash and the n must stand in the log as two characters. This also proves that the
    // caller's text was logged at all; without it, the checks below would pass on a log that never
    // held the text.
    EXPECT_NE(log.find("eu" + tag + "\\n"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line. The forged text may still
        // appear further in, as part of an escaped entry.
        EXPECT_EQ(line.rfind(forged, 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("POST /api/Forged", 0), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
}

// Each line says when (UTC, to the millisecond) and how grave; a request's line also says who
// asked and how long the answer took.
TEST_F(StandinServiceTest, LogLinesCarryTheTimeTheLevelAndARequestsPeerAndDuration) {
    TestAccount account = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    Envelope(Call("Client/GetUserInventory", "{}", {{"X-EntityToken", "not-a-token"}}));
    // The shape every line must have. The second pattern narrows it to the sign-in request, with
    // the peer's address and port and a duration to a tenth of a millisecond.
    const std::regex line(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (INFO|WARN|ERROR) \[standin\] .+$)");
    const std::regex request(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z INFO \[standin\] POST /Client/LoginWithCustomID -> 200 from 127\.0\.0\.1:\d+ in \d+\.\d ms$)");
    std::istringstream lines(Standin().Log());
    int requestLines = 0, all = 0;
    for (std::string text; std::getline(lines, text);) {
        // The start-up notice carries no time or level, so it is neither checked nor counted.
        if (text.rfind("marvane-standin listening on", 0) == 0) continue;
        ++all;
        EXPECT_TRUE(std::regex_match(text, line)) << text;
        if (std::regex_match(text, request)) ++requestLines;
    }
    // Guards against a loop that checked next to nothing; the sign-in itself must be logged
    // exactly once.
    EXPECT_GT(all, 1);
    EXPECT_EQ(requestLines, 1) << Standin().Log();
}

// ---- Catalogue, store, inventory ------------------------------------------------------------

TEST_F(StandinServiceTest, CatalogueStoreAndInventoryAnswerASignedInPlayerWithTheirListsAlwaysPresent) {
    TestAccount account = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    std::vector<std::pair<std::string, std::string>> token = {{"X-EntityToken", account.entityToken}};

    json catalog = Envelope(Call("Client/GetCatalogItems", R"({"CatalogVersion": "PROD1"})", token));
    ASSERT_EQ(catalog.value("code", 0), 200);
    ASSERT_TRUE(catalog["data"]["Catalog"].is_array());
    EXPECT_GT(catalog["data"]["Catalog"].size(), 100u);
    EXPECT_EQ(catalog["data"]["Catalog"][0].value("CatalogVersion", ""), "PROD1");

    json store = Envelope(Call("Client/GetStoreItems", R"({"CatalogVersion": "PROD1", "StoreId": "MainStore"})", token));
    ASSERT_EQ(store.value("code", 0), 200);
    EXPECT_EQ(store["data"].value("StoreId", ""), "MainStore");
    ASSERT_TRUE(store["data"]["Store"].is_array());
    EXPECT_FALSE(store["data"]["Store"].empty());
    EXPECT_TRUE(store["data"]["MarketingData"]["Metadata"].contains("version"));

    Http::HttpResponse inventory = Call("Client/GetUserInventory", "{}", token);
    // A new account owns nothing, yet the Inventory field must be present as an empty array and
    // not be missing or null.
    json envelope = Envelope(inventory);
    ASSERT_EQ(envelope.value("code", 0), 200);
    ASSERT_TRUE(envelope["data"].contains("Inventory"));
    EXPECT_TRUE(envelope["data"]["Inventory"].is_array());
    EXPECT_TRUE(envelope["data"]["Inventory"].empty());

    // An unknown catalogue or store is refused in the envelope with a message of its own, while a
    // field or body of the wrong type is an HTTP 400.
    json noCatalog = Envelope(Call("Client/GetCatalogItems", R"({"CatalogVersion": "PROD9"})", token));
    EXPECT_EQ(noCatalog.value("code", 0), 400);
    EXPECT_EQ(noCatalog["data"].value("ErrorMessage", ""), "CatalogNotFound");
    json noStore = Envelope(Call("Client/GetStoreItems", R"({"CatalogVersion": "PROD1", "StoreId": "Other"})", token));
    EXPECT_EQ(noStore["data"].value("ErrorMessage", ""), "StoreNotFound");
    EXPECT_EQ(Call("Client/GetCatalogItems", R"({"CatalogVersion": 1})", token).statusCode, 400);
    EXPECT_EQ(Call("Client/GetStoreItems", "[]", token).statusCode, 400);
    ExpectHealthy();
}

TEST_F(StandinServiceTest, PlayerOperationsRefuseAMissingOrForgedToken) {
    for (const char* path : {"Client/GetCatalogItems", "Client/GetStoreItems", "Client/GetUserInventory"}) {
        for (const auto& headers : {std::vector<std::pair<std::string, std::string>>{},
                                    {{"X-EntityToken", "forged"}}}) {
            SCOPED_TRACE(path);
            // The body would do for all three paths, so only the token can be the cause of the
            // 401.
            json refused = Envelope(Call(path, R"({"CatalogVersion": "PROD1", "StoreId": "MainStore"})", headers));
            EXPECT_EQ(refused.value("code", 0), 401);
            EXPECT_EQ(refused["data"].value("ErrorMessage", ""), "NotAuthenticated");
            EXPECT_FALSE(refused["data"].contains("Catalog"));
        }
    }
}

TEST(StandinTokens, AnExpiredEntityTokenIsRefused) {
    StandinProcess::Options options;
    // With a lifetime of 0 the token has expired by the time it is used, so the test need not
    // wait. The sign-in itself must still succeed.
    options.extraArgs = {"--token-lifetime", "0"};
    StandinProcess standin(options);
    ASSERT_TRUE(standin.Running()) << standin.Error();
    TestAccount account = standin.SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    for (const char* path : {"Client/GetUserInventory", "api/FocusReport", "Client/GetTitleData"}) {
        SCOPED_TRACE(path);
        json refused = json::parse(standin.Post(path, "{}", {{"X-EntityToken", account.entityToken}}).body, nullptr, false);
        EXPECT_EQ(refused.value("code", 0), 401);
    }
}

TEST(StandinCatalogue, ServesPricesInTheOrderTheyAreWrittenAndRefusesAStoreSellingAnUnknownItem) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("marvane-standin-catalog-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "titledata");
    fs::create_directories(folder / "backend" / "catalogs");
    fs::create_directories(folder / "backend" / "stores");
    std::ofstream(folder / "backend" / "catalogs" / "PROD1.json")
        << R"({"CatalogVersion": "PROD1", "Catalog": [{"ItemId": "Pack", "VirtualCurrencyPrices": {"SC": 5, "HC": 1}}]})";
    std::ofstream(folder / "backend" / "stores" / "MainStore.json")
        << R"({"CatalogVersion": "PROD1", "StoreId": "MainStore", "Store": [{"ItemId": "Pack", "VirtualCurrencyPrices": {"SC": 5, "HC": 1}}]})";
    {
        StandinProcess::Options options;
        options.contentDir = folder;
        StandinProcess standin(options);
        ASSERT_TRUE(standin.Running()) << standin.Error();
        TestAccount account = standin.SignInTestAccount();
        ASSERT_TRUE(account.SignedIn()) << account.error;
        for (const auto& [path, body] : {std::pair{"Client/GetCatalogItems", R"({"CatalogVersion": "PROD1"})"},
                                         std::pair{"Client/GetStoreItems", R"({"CatalogVersion": "PROD1", "StoreId": "MainStore"})"}}) {
            // The raw text is searched and not a parsed reply, because nlohmann's default object
            // sorts its keys and would put HC before SC whatever was sent. The files list SC
            // first, against the alphabet, so a reply with sorted keys fails.
            std::string reply = standin.Post(path, body, {{"X-EntityToken", account.entityToken}}).body;
            SCOPED_TRACE(reply);
            ASSERT_NE(reply.find(R"("SC":5)"), std::string::npos);
            EXPECT_LT(reply.find(R"("SC":5)"), reply.find(R"("HC":1)"));
        }
    }
    std::ofstream(folder / "backend" / "stores" / "MainStore.json")
        << R"({"CatalogVersion": "PROD1", "StoreId": "MainStore", "Store": [{"ItemId": "Missing"}]})";
    {
        StandinProcess::Options options;
        options.contentDir = folder;
        StandinProcess standin(options);
        EXPECT_FALSE(standin.Running());
        EXPECT_NE(standin.Error().find("Missing"), std::string::npos) << standin.Error();
    }
    fs::remove_all(folder);
}

TEST(StandinWithoutCredential, RefusesEveryServerInterfaceCall) {
    StandinProcess::Options options;
    options.withServerCredential = false;
    StandinProcess standin(options);
    ASSERT_TRUE(standin.Running()) << standin.Error();
    // This test does not use the fixture, so it has its own client and repeats the send-and-poll
    // loop.
    Http::CurlHttpClient client;
    Http::HttpRequest request;
    request.url = standin.BaseUrl() + "Server/GetTitleData";
    request.body = "{}";
    request.headers = {{"X-ServerCredential", ""}};
    std::optional<Http::HttpResponse> response;
    client.Send(request, [&](const Http::HttpResponse& r) { response = r; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!response && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(response.has_value());
    // The refusal is an ordinary envelope: without a configured credential, a server call is
    // answered with 401 and not let through.
    EXPECT_EQ(json::parse(response->body, nullptr, false).value("code", 0), 401);
}

TEST(StandinDatabaseFile, IsCreatedOnFirstStartAndReopenedAfterwards) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("marvane-standin-reopen-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    StandinProcess::Options options;
    options.extraArgs = {"--db", (folder / "kept.sqlite").string()};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        StandinProcess standin(options);
        ASSERT_TRUE(standin.Running()) << standin.Error();
        EXPECT_TRUE(std::filesystem::exists(folder / "kept.sqlite"));
    }
    std::filesystem::remove_all(folder);
}

// Two stand-ins on one port would split the players between two databases: the second one ends
// at once with a clear message.
TEST(StandinPort, ASecondStandinOnAPortInUseEndsWithExitCodeOne) {
    StandinProcess first;
    ASSERT_TRUE(first.Running()) << first.Error();
    StandinProcess::Options options;
    options.extraArgs = {"--port", std::to_string(first.Port())};
    StandinProcess second(options);
    EXPECT_FALSE(second.Running()) << "the second stand-in listens too";
    EXPECT_EQ(second.WaitForExit(10), 1);
    EXPECT_NE(second.Log().find("127.0.0.1:" + std::to_string(first.Port()) + ": the port is already in use"),
              std::string::npos)
        << second.Log();
    EXPECT_TRUE(first.SignInTestAccount().SignedIn()) << "the first one serves on";
}

// Resident memory of the stand-in, in kilobytes (0 when unreadable).
long ResidentKilobytes(int pid) {
    // Linux lists the figure in the process's status file. For a line "VmRSS:   5120 kB", the six
    // characters of the label are skipped, and atol passes over the blanks and stops at the unit,
    // giving 5120.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by this macro, Clang through __has_feature. That second question
// sits in a nested #if because a preprocessor without __has_feature could not parse the call, even
// behind a defined() check on the same line.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Under the address sanitizer, a process started while this lives reuses freed blocks at once, as
// the ordinary allocator does: the sanitizer's quarantine (256 MB) would otherwise keep every
// freed buffer resident, and resident memory would measure the traffic, not what is kept.
class FreedBlocksReusedAtOnce {
public:
    // The setting is added behind any existing ones, separated by a colon: "detect_leaks=0"
    // becomes "detect_leaks=0:quarantine_size_mb=0", and an unset or empty variable becomes
    // "quarantine_size_mb=0". The sanitizer reads its options when a process starts, so this
    // reaches children started from now on, not the test process itself.
    FreedBlocksReusedAtOnce() {
        if (!kAddressSanitizer) return;
        const char* options = std::getenv("ASAN_OPTIONS");
        if (options != nullptr) _saved = options;
        const std::string reuse = (_saved && !_saved->empty() ? *_saved + ":" : std::string()) + "quarantine_size_mb=0";
        ::setenv("ASAN_OPTIONS", reuse.c_str(), 1);
    }
    // Puts the variable back as it was. One that was set but empty is set to empty again, and one
    // that did not exist is removed.
    ~FreedBlocksReusedAtOnce() {
        if (!kAddressSanitizer) return;
        if (_saved)
            ::setenv("ASAN_OPTIONS", _saved->c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }
    // A copy would restore the environment a second time, possibly over a later change.
    FreedBlocksReusedAtOnce(const FreedBlocksReusedAtOnce&) = delete;
    FreedBlocksReusedAtOnce& operator=(const FreedBlocksReusedAtOnce&) = delete;

private:
    // Empty when the variable was not set at all, which the destructor must tell apart from an
    // empty value.
    std::optional<std::string> _saved;
};

// A body nested 100,000 levels deep is refused before it is parsed, so the heap does not keep
// the tree it would have built.
TEST(StandinNestedBodies, AreRefusedWithoutTheResidentMemoryGrowing) {
    std::optional<StandinProcess> started;
    {
        // The guard needs to live only while the child is started, since the child takes over its
        // environment then. The optional lets the process be created inside this block and outlive
        // it.
        FreedBlocksReusedAtOnce reuse;
        started.emplace();
    }
    StandinProcess& standin = *started;
    ASSERT_TRUE(standin.Running()) << standin.Error();
    TestAccount account = standin.SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    // Routes with and without credentials, so the depth check is tried for anonymous, player and
    // server callers alike.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> routes = {
        {"Client/LoginWithCustomID", {}},
        {"api/PurchaseItem", {{"X-EntityToken", account.entityToken}}},
        {"Client/GetUserData", {{"X-EntityToken", account.entityToken}}},
        {"api/EndMatch", {{"X-ServerCredential", standin.ServerCredential()}, {"X-MatchSessionId", "deep"}}},
        {"Sessions/Publish", {{"X-ServerCredential", standin.ServerCredential()}}},
        {"agent/operator/Register", {}},
    };
    // Every route has served once, so what it keeps for itself is in the first figure.
    for (const auto& [path, headers] : routes) standin.Post(path, "{}", headers);
    const long before = ResidentKilobytes(standin.Pid());
    // ResidentKilobytes gives 0 when it cannot read the figure, and growth measured from 0 would
    // mean nothing.
    ASSERT_GT(before, 0);

    // The brackets are balanced, so this is valid JSON and only its depth can be the reason for
    // refusal. At about 200 kB it is also far smaller than the 2 MiB body that gets a 413.
    std::string deep = "{\"Keys\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (int i = 0; i < 100; ++i) {
        // Takes the routes in turn: 100 requests over six routes give each at least 16.
        const auto& [path, headers] = routes[static_cast<std::size_t>(i) % routes.size()];
        Http::HttpResponse response = standin.Post(path, deep, headers);
        EXPECT_EQ(response.statusCode, 400) << path << ": " << response.body;
    }
    const long after = ResidentKilobytes(standin.Pid());
    // The limit is 10 MB. The 100 bodies come to about 20 MB as plain text, so even keeping the
    // raw text of them all would exceed it, before counting any parsed tree.
    EXPECT_LE(after - before, 10 * 1024) << "resident memory grew from " << before << " kB to " << after << " kB";
    EXPECT_TRUE(standin.SignInTestAccount().SignedIn());
}

}  // namespace
}  // namespace MarvaneTest

namespace MarvaneTest {
namespace {

// Adds nothing to its base; it only gives the test below a suite name of its own, with the same
// helpers.
class SubscribeToNotificationsTest : public StandinServiceTest {};

TEST_F(SubscribeToNotificationsTest, ThePushTokenIsKeptAsADigestOnlyAndABadBodyIsRefused) {
    TestAccount account = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    const std::vector<std::pair<std::string, std::string>> player{{"X-EntityToken", account.entityToken}};
    const std::string token = "device-push-token-" + std::string(40, 'q');
    struct Case {
        const char* what;
        std::string body;
        int code;
    };
    // The body is a bare JSON string, not an object. 4096 characters are accepted and 4097
    // refused, which pins the limit from both sides. The first token is sent again at the end so
    // that the stored row can be compared with a known value.
    const Case cases[] = {
        {"a token", json(token).dump(), 200},
        {"an object", R"({"token": "x"})", 1000},
        {"a number", "17", 1000},
        {"4096 characters", json(std::string(4096, 't')).dump(), 200},
        {"4097 characters", json(std::string(4097, 't')).dump(), 1000},
        {"the token again, last", json(token).dump(), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json envelope = Envelope(Call("api/SubscribeToNotifications", c.body, player));
        if (c.code == 200) {
            EXPECT_EQ(envelope.value("code", 0), 200);
        } else {
            // This refusal is read from the Error field inside data, not from the envelope's own
            // code.
            EXPECT_EQ(envelope["data"].value("Error", 0), c.code);
        }
    }
    json refused = Envelope(Call("api/SubscribeToNotifications", json(token).dump()));
    EXPECT_EQ(refused.value("code", 0), 401) << "a player call";

    std::string error;
    Standin::StandinDatabase database;
    ASSERT_TRUE(database.Open(Standin().Folder() / "standin.sqlite", error)) << error;
    auto rows = database.Query("SELECT player_id, token_hash FROM push_tokens", {}, error);
    // Three different tokens were accepted, yet one row remains, so a new token replaces the
    // player's earlier one. The check also guards the indexing below, which needs a result with a
    // row in it.
    ASSERT_TRUE(rows && rows->size() == 1u) << error;
    EXPECT_EQ(std::get<std::string>((*rows)[0][0]), account.playerId);
    // Equal to the digest of the token sent last, so the column holds neither the token itself nor
    // the digest of the 4096-character one.
    EXPECT_EQ(std::get<std::string>((*rows)[0][1]), Standin::Sha256Hex(token));
    EXPECT_EQ(Standin().Log().find(token), std::string::npos) << "never logged";
}

}  // namespace
}  // namespace MarvaneTest
