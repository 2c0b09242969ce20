#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

constexpr const char* Region = "NorthEurope";

using ProcessWaits::CountOf;
using ProcessWaits::ReadText;
using ProcessWaits::WaitFor;

// The match server's end-of-match report as the stand-in took it: the stand-in's hosting agent
// with one standby `marvane -server -batchmode -nographics`, the title data of a longer match with
// a triple-coins event (multiplier 2) and a battle pass running, the first two EndMatch calls
// failed on purpose, and three test peers as game clients over UDP on loopback.
class MatchRewardsOverEnetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path game = fs::path(MARVANE_BINARY_DIR) / "marvane";
        ASSERT_TRUE(fs::exists(game)) << "build the marvane target";
        ASSERT_TRUE(fs::exists(PeerExecutable())) << "build the marvane_matchpeer target";
        StandinProcess::Options options = StandinProcess::WithAgent(1, Region);
        options.extraArgs.insert(options.extraArgs.end(),
                                 {"--title-data",
                                  (fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-rewards").string(),
                                  "--fail-end-match", "2"});
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        folder = standin->Folder() / "guests";
        standin->WriteGuestSettings(folder);
    }
    void TearDown() override {
        if (HasFailure()) {
            for (std::size_t i = 0; i < peers.size(); ++i) std::cout << "peer " << i << ":\n" << peers[i]->Text();
            std::cout << "server:\n" << ServerLog();
        }
        peers.clear();
        standin.reset();
    }

    static fs::path PeerExecutable() { return fs::path(MARVANE_BINARY_DIR) / "marvane_matchpeer"; }

    json Call(const std::string& path, const json& body) {
        json envelope = json::parse(standin->Post(path, body.dump()).body, nullptr, false);
        return envelope.is_discarded() ? json::object() : envelope.value("data", json::object());
    }
    std::vector<json> Servers() {
        std::vector<json> servers;
        json data = Call("agent/operator/Servers", json::object());
        if (data.contains("Servers"))
            for (const auto& server : data["Servers"]) servers.push_back(server);
        return servers;
    }
    std::string ServerState() {
        for (const auto& server : Servers())
            if (server.value("ServerId", "") == serverId) return server.value("State", "");
        return {};
    }
    std::string ServerLog() {
        for (const auto& server : Servers())
            if (server.value("ServerId", "") == serverId)
                return ReadText(fs::path(server.value("LogFolder", "")).parent_path() / "stdout.txt");
        return {};
    }
    json Reports() { return Call("agent/operator/MatchReports", {{"SessionId", sessionId}}); }

    PeerProcess& Join(const std::string& customId, std::vector<std::string> extra) {
        std::vector<std::string> args{PeerExecutable().string(), "--config", (folder / "guest.json").string(),
                                      "--session", sessionId, "--join", "--custom-id", customId, "--region", Region,
                                      "--seconds", "200"};
        args.insert(args.end(), extra.begin(), extra.end());
        peers.push_back(std::make_unique<PeerProcess>(folder / (customId + ".log"), args));
        return *peers.back();
    }

    std::unique_ptr<StandinProcess> standin;
    fs::path folder;
    std::string serverId;
    std::string sessionId;
    std::vector<std::unique_ptr<PeerProcess>> peers;
};

TEST_F(MatchRewardsOverEnetTest, ADefeatIsReportedAtOnceAndTheEndReportsTheOthersOnceEach) {
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& server : Servers())
                if (server.value("State", "") == "StandingBy") return true;
            return false;
        },
        30))
        << "the standby never stood by";
    const std::vector<std::string> names = {"rewards-parked", "rewards-first", "rewards-second"};
    std::vector<std::string> ids;
    for (const auto& name : names) {
        TestAccount account = standin->SignInTestAccount(name);
        ASSERT_TRUE(account.SignedIn()) << account.error;
        ids.push_back(account.playerId);
    }
    json allocation = Call("agent/operator/Allocate", {{"Region", Region}, {"InitialPlayers", ids}});
    sessionId = allocation.value("SessionId", "");
    serverId = allocation.value("ServerId", "");
    ASSERT_FALSE(sessionId.empty()) << allocation.dump();

    // The parked guest's kart loses its lives to zone damage that reaches it alone; the others drive.
    PeerProcess& parked = Join(names[0], {"--self-zone-damage", "100000"});
    PeerProcess& first = Join(names[1], {"--drive"});
    PeerProcess& second = Join(names[2], {"--drive"});

    // The two drivers see the match to its end and go back to the main scene; the server quits.
    std::optional<long long> exitedAtMs;
    auto wallMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!exitedAtMs && ServerState() == "Exited") exitedAtMs = wallMs();
            return exitedAtMs.has_value() && first.Has("MAIN-SCENE") && second.Has("MAIN-SCENE");
        },
        240))
        << "the match never ended with the server's quit";

    const json reports = Reports();
    ASSERT_EQ(reports["Records"].size(), 3u) << reports.dump();
    const json& defeat = reports["Records"][0];
    const json& lastOne = reports["Records"][1];
    const json& lastTwo = reports["Records"][2];
    // The defeat's own report came first, alone, before the match ended.
    EXPECT_EQ(defeat.value("BackendPlayerId", ""), ids[0]);
    const auto matchEnded = first.Find("MATCH-ENDED");
    ASSERT_TRUE(matchEnded.has_value());
    EXPECT_LT(defeat.value("StoredAtUnixMs", 0.0), static_cast<double>(*matchEnded));
    // The end's one report held the two others: one call, both after the end.
    EXPECT_EQ((std::set<std::string>{lastOne.value("BackendPlayerId", ""), lastTwo.value("BackendPlayerId", "")}),
              (std::set<std::string>{ids[1], ids[2]}));
    EXPECT_EQ(lastOne.value("ArrivedAtUnixMs", 0.0), lastTwo.value("ArrivedAtUnixMs", -1.0));
    EXPECT_GE(lastOne.value("ArrivedAtUnixMs", 0.0), static_cast<double>(*matchEnded) - 1000.0);
    // Two failures on purpose, retried by the server, then the defeat's report and the end's.
    EXPECT_EQ(reports.value("Calls", 0), 4);
    const std::string server = ServerLog();
    EXPECT_EQ(CountOf(server, "EndMatch function failed, but will try again in 2s (1/5)"), 1u) << server;
    EXPECT_EQ(CountOf(server, "EndMatch function failed, but will try again in 2s (2/5)"), 1u);
    EXPECT_EQ(CountOf(server, "EndMatch function failed, but will try again in 2s (3/5)"), 0u);
    // The quit waited for the report: the server exited only after the final grants were stored.
    ASSERT_TRUE(exitedAtMs.has_value());
    EXPECT_GT(static_cast<double>(*exitedAtMs), lastOne.value("StoredAtUnixMs", 0.0));

    // Twice the coins a guest predicts (triple coins of multiplier 2), and the battle pass's stars.
    for (const PeerProcess* peer : {&first, &second})
        EXPECT_TRUE(peer->Has("Match rewards predicted: ") && peer->Has(", coins 10")) << peer->Text();
    for (const json& record : reports["Records"]) {
        EXPECT_EQ(record.value("GrantSC", 0), 20) << record.dump();
        EXPECT_EQ(record["CalendarEventStatistics"].value("BattlePass", 0), 3) << record.dump();
    }

    // The end's report sent again is ignored whole.
    json again = {{"PlayerData", json::array()}, {"CatalogVersion", "PROD1"}};
    for (const json* record : {&lastOne, &lastTwo}) {
        json copy = *record;
        copy.erase("ArrivedAtUnixMs");
        copy.erase("StoredAtUnixMs");
        again["PlayerData"].push_back(copy);
    }
    Http::HttpResponse repeated = standin->Post(
        "api/EndMatch", again.dump(), {{"X-MatchSessionId", sessionId}, {"X-ServerCredential", standin->ServerCredential()}});
    json answer = json::parse(repeated.body, nullptr, false);
    EXPECT_EQ(answer["data"].value("AlreadyGranted", 0), 2) << repeated.body;
    EXPECT_EQ(answer["data"].value("Granted", -1), 0);
    EXPECT_EQ(Reports().value("RepeatedRecordsIgnored", 0), 2);
    EXPECT_EQ(Reports()["Records"].size(), 3u);
    EXPECT_TRUE(parked.Has("MATCH-STARTED")) << parked.Text();

    // From the guest's receipt of MatchEnded (the host's send, one frame earlier at most) to the
    // stand-in committing the final report.
    std::printf("BENCH MatchEnded received -> final EndMatch stored: %.1f ms\n",
                lastOne.value("StoredAtUnixMs", 0.0) - static_cast<double>(*matchEnded));
}

}  // namespace
}  // namespace MarvaneTest
