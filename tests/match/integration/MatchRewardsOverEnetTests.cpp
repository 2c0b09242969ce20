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

#include "support/AgentMatchFixture.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using ProcessWaits::CountOf;
using ProcessWaits::WaitFor;

// The match server's end-of-match report as the stand-in took it: the stand-in's hosting agent
// with one standby `marvane -server -batchmode -nographics`, the title data of a longer match with
// a triple-coins event (multiplier 2) and a battle pass running, the first two EndMatch calls
// failed on purpose, and three test peers as game clients over UDP on loopback.
class MatchRewardsOverEnetTest : public AgentMatchFixture {
protected:
    StandinProcess::Options StandinOptions() const override {
        StandinProcess::Options options = AgentMatchFixture::StandinOptions();
        options.extraArgs.insert(options.extraArgs.end(),
                                 {"--title-data",
                                  (fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-rewards").string(),
                                  "--fail-end-match", "2"});
        return options;
    }
};

TEST_F(MatchRewardsOverEnetTest, ADefeatIsReportedAtOnceAndTheEndReportsTheOthersOnceEach) {
    const std::vector<std::string> names = {"rewards-parked", "rewards-first", "rewards-second"};
    const std::vector<std::string> ids = Allocate(names);
    ASSERT_FALSE(HasFailure());

    // The parked guest's kart loses its lives to zone damage that reaches it alone; the others drive.
    PeerProcess& parked = Join(names[0], {"--self-zone-damage", "100000"}, 200);
    PeerProcess& first = Join(names[1], {"--drive"}, 200);
    PeerProcess& second = Join(names[2], {"--drive"}, 200);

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
