#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* Region = "NorthEurope";

using ProcessWaits::CountOf;
using ProcessWaits::ReadText;
using ProcessWaits::WaitFor;

// One signed-in guest drives a whole match against bots on the stand-in's standby match server
// (title data with a triple-coins event of multiplier 2 and a battle pass); the match server
// counts the end-of-match quests and achievements into the guest's report, and the guest opens
// its reward screen afterwards.
class MatchCountersOverEnetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(MARVANE_BINARY_DIR) / "marvane")) << "build the marvane target";
        ASSERT_TRUE(fs::exists(PeerExecutable())) << "build the marvane_matchpeer target";
        StandinProcess::Options options = StandinProcess::WithAgent(1, Region);
        options.extraArgs.insert(options.extraArgs.end(),
                                 {"--title-data",
                                  (fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-rewards").string()});
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        folder = standin->Folder() / "guests";
        standin->WriteGuestSettings(folder);
    }
    void TearDown() override {
        if (HasFailure()) {
            if (peer) std::cout << "peer:\n" << peer->Text();
            std::cout << "server:\n" << ServerLog();
        }
        peer.reset();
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

    std::unique_ptr<StandinProcess> standin;
    std::unique_ptr<PeerProcess> peer;
    fs::path folder;
    std::string serverId;
    std::string sessionId;
};

// The whole-mile rounding of the game: the nearest whole number, halves to even.
int Miles(double metres) { return static_cast<int>(std::nearbyint(metres / 1609.0)); }

TEST_F(MatchCountersOverEnetTest, TheReportCarriesTheEndOfMatchCountsAndTheRewardScreenItsRows) {
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& server : Servers())
                if (server.value("State", "") == "StandingBy") return true;
            return false;
        },
        30))
        << "the standby never stood by";
    const std::string name = "counters-driver";
    TestAccount account = standin->SignInTestAccount(name);
    ASSERT_TRUE(account.SignedIn()) << account.error;
    json allocation = Call("agent/operator/Allocate", {{"Region", Region}, {"InitialPlayers", {account.playerId}}});
    sessionId = allocation.value("SessionId", "");
    serverId = allocation.value("ServerId", "");
    ASSERT_FALSE(sessionId.empty()) << allocation.dump();

    peer = std::make_unique<PeerProcess>(
        folder / (name + ".log"),
        std::vector<std::string>{PeerExecutable().string(), "--config", (folder / "guest.json").string(), "--session",
                                 sessionId, "--join", "--custom-id", name, "--region", Region, "--seconds", "200",
                                 "--drive", "--show-rewards"});
    ASSERT_TRUE(WaitFor([&] { return ServerState() == "Exited" && peer->Has("REWARD-ROWS "); }, 240))
        << "the match never ended with the server's quit and the guest's reward screen";

    const json reports = Call("agent/operator/MatchReports", {{"SessionId", sessionId}});
    ASSERT_EQ(reports["Records"].size(), 1u) << reports.dump();
    const json& record = reports["Records"][0];
    EXPECT_EQ(record.value("BackendPlayerId", ""), account.playerId);
    const json& quests = record["QuestStatistics"];
    const json& achievements = record["AchievementStatistics"];

    // The miles from the metres the match server measured, each part rounded before the sum.
    const std::string server = ServerLog();
    std::smatch driven;
    ASSERT_TRUE(std::regex_search(server, driven, std::regex("CheckEndMatchQuests: .*drove ([0-9.]+) m on the road and ([0-9.]+) m off-road")))
        << server;
    const int road = Miles(std::stod(driven[1].str()));
    const int offroad = Miles(std::stod(driven[2].str()));
    EXPECT_EQ(quests.value("DriveHighway", -1), road) << quests.dump();
    EXPECT_EQ(quests.value("DriveOffroad", -1), offroad);
    EXPECT_EQ(quests.value("Drive", -1), road + offroad);
    EXPECT_EQ(achievements.value("DriveHighway", -1), road) << achievements.dump();
    EXPECT_EQ(achievements.value("DriveOffroad", -1), offroad);

    // Both victory-point objectives hold the final points, which are the granted trophies.
    const int points = record.value("GrantTrophies", -1);
    EXPECT_EQ(quests.value("VictoryPoints", -1), points);
    EXPECT_EQ(quests.value("VictoryPointsPerMatch", -1), points);

    // First in a zone: the guest's credits are among those the server logged (bots get them too;
    // once per zone is the unit tests' to show, the host logs no objective changes to count by).
    EXPECT_LE(static_cast<std::size_t>(quests.value("GetToZoneFirst", 0)), CountOf(server, "AddQuestProgress: GetToZoneFirst for "));

    // The phone counts nothing itself.
    EXPECT_EQ(CountOf(peer->Text(), "AddQuestProgress: "), 0u);
    EXPECT_EQ(CountOf(peer->Text(), "AddAchievementProgress: "), 0u);

    // The guest's reward screen: the coins the record grants (10 doubled by the event) with the
    // event's badge, and the record's trophies.
    EXPECT_EQ(record.value("GrantSC", 0), 20);
    EXPECT_TRUE(peer->Has("REWARD-ROW Coins 20 x2")) << peer->Text();
    if (points > 0)
        EXPECT_TRUE(peer->Has("REWARD-ROW Trophy " + std::to_string(points) + " -")) << peer->Text();
    else
        EXPECT_FALSE(peer->Has("REWARD-ROW Trophy "));
}

}  // namespace
}  // namespace MarvaneTest
