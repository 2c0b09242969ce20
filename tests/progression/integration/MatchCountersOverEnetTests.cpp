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
#include "support/AgentMatchFixture.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using ProcessWaits::CountOf;
using ProcessWaits::WaitFor;

// One signed-in guest drives a whole match against bots on the stand-in's standby match server
// (title data with a triple-coins event of multiplier 2 and a battle pass); the match server
// counts the end-of-match quests and achievements into the guest's report, and the guest opens
// its reward screen afterwards.
class MatchCountersOverEnetTest : public AgentMatchFixture {
protected:
    StandinProcess::Options StandinOptions() const override {
        StandinProcess::Options options = AgentMatchFixture::StandinOptions();
        options.extraArgs.insert(options.extraArgs.end(),
                                 {"--title-data",
                                  (fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-rewards").string()});
        return options;
    }
};

// The whole-mile rounding of the game: the nearest whole number, halves to even.
int Miles(double metres) { return static_cast<int>(std::nearbyint(metres / 1609.0)); }

TEST_F(MatchCountersOverEnetTest, TheReportCarriesTheEndOfMatchCountsAndTheRewardScreenItsRows) {
    const std::string name = "counters-driver";
    const std::vector<std::string> ids = Allocate({name});
    ASSERT_FALSE(HasFailure());
    PeerProcess& peer = Join(name, {"--drive", "--show-rewards"}, 200);
    ASSERT_TRUE(WaitFor([&] { return ServerState() == "Exited" && peer.Has("REWARD-ROWS "); }, 240))
        << "the match never ended with the server's quit and the guest's reward screen";

    const json reports = Reports();
    ASSERT_EQ(reports["Records"].size(), 1u) << reports.dump();
    const json& record = reports["Records"][0];
    EXPECT_EQ(record.value("BackendPlayerId", ""), ids[0]);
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
    EXPECT_EQ(CountOf(peer.Text(), "AddQuestProgress: "), 0u);
    EXPECT_EQ(CountOf(peer.Text(), "AddAchievementProgress: "), 0u);

    // The guest's reward screen: the coins the record grants (10 doubled by the event) with the
    // event's badge, and the record's trophies.
    EXPECT_EQ(record.value("GrantSC", 0), 20);
    EXPECT_TRUE(peer.Has("REWARD-ROW Coins 20 x2")) << peer.Text();
    if (points > 0)
        EXPECT_TRUE(peer.Has("REWARD-ROW Trophy " + std::to_string(points) + " -")) << peer.Text();
    else
        EXPECT_FALSE(peer.Has("REWARD-ROW Trophy "));
}

}  // namespace
}  // namespace MarvaneTest
