#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/http/CurlHttpClient.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

class StandinServiceTest : public StandinFixture {
protected:
    // One request, waited for in real time.
    Http::HttpResponse Call(const std::string& path, const std::string& body,
                            std::vector<std::pair<std::string, std::string>> headers = {},
                            const std::string& method = "POST") {
        Http::HttpRequest request;
        request.method = method;
        request.url = Standin().BaseUrl() + path;
        request.body = body;
        request.headers = std::move(headers);
        request.headers.emplace_back("Content-Type", "application/json");
        std::optional<Http::HttpResponse> response;
        client.Send(request, [&](const Http::HttpResponse& r) { response = r; });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!response && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!response) return Http::HttpResponse{0, {}, "no reply"};
        return *response;
    }

    json Envelope(const Http::HttpResponse& response) {
        EXPECT_EQ(response.error, "");
        EXPECT_EQ(response.statusCode, 200);
        return json::parse(response.body, nullptr, false);
    }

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
    EXPECT_EQ(health.value("schemaVersion", 0), 1);
}

TEST_F(StandinServiceTest, EveryFunctionNotYetServedAnswersNotImplementedInsideAnHttp200Envelope) {
    const char* names[] = {"ChangeNickname", "SubscribeToNotifications", "CreateMatchmakingTicket", "GetMatch",
                           "CancelAllMatchmakingTicketsForPlayer", "RequestSingleplayerServer", "NewPlayerCreated",
                           "UpgradeKart", "ClaimBattlePassReward", "ClaimEventReward", "FocusReport", "PurchaseItem",
                           "GrantItemForTrophies", "AssembleKart", "ClaimQuest", "ClaimAchievement",
                           "GetQuestsProgress", "GetAchievementsProgress", "GetPersonalizedStoreItems", "StartMatch",
                           "PlayerDisconnected", "EndMatch"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        json envelope = Envelope(Call(std::string("api/") + name, "{}"));
        EXPECT_EQ(envelope.value("code", 0), 501);
        EXPECT_EQ(envelope["data"].value("ErrorMessage", ""), "not implemented");
        EXPECT_EQ(envelope["data"].value("HttpCode", 0), 501);
    }
}

TEST_F(StandinServiceTest, BadRequestsGetHttpErrorsAndTheServiceKeepsServing) {
    struct Case {
        const char* path;
        std::string body;
        long status;
    };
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
    json settings = json::parse(data["settings_PROD1"].get<std::string>(), nullptr, false);
    EXPECT_EQ(settings["GameConfigManager"].value("KartRespawnTime", 0), 6);

    json some = Envelope(Call("Server/GetTitleData", R"({"Keys": ["MinBuildNumber_PROD1", "Unknown_PROD1"]})",
                              ServerHeaders()));
    EXPECT_EQ(some["data"]["Data"].size(), 1u);

    for (const auto& headers : {std::vector<std::pair<std::string, std::string>>{},
                                {{"X-ServerCredential", "wrong"}},
                                {{"X-ServerCredential", ""}}}) {
        json refused = Envelope(Call("Server/GetTitleData", "{}", headers));
        EXPECT_EQ(refused.value("code", 0), 401);
        EXPECT_FALSE(refused["data"].contains("Data"));
    }
}

TEST_F(StandinServiceTest, ClientInterfaceRefusesACallWithoutALiveEntityToken) {
    json refused = Envelope(Call("Client/GetTitleData", "{}", {{"X-EntityToken", "made-up"}}));
    EXPECT_EQ(refused.value("code", 0), 401);
}

TEST(StandinWithoutCredential, RefusesEveryServerInterfaceCall) {
    StandinProcess::Options options;
    options.withServerCredential = false;
    StandinProcess standin(options);
    ASSERT_TRUE(standin.Running()) << standin.Error();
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

}  // namespace
}  // namespace MarvaneTest
