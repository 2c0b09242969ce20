#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "app/AutoPlay.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using ProcessWaits::WaitFor;

// One -autoplay client, done with the tutorial, matched alone through the stand-in's queue onto
// its standby dedicated server, which fills the other 19 seats with bots; the short test
// objectives end the round in about half a minute.
class RaceDialogsAutoplay : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("marvane-race-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto options = StandinProcess::WithAgent(1, "NorthEurope");
        options.contentDir = MarvaneTest::ContentWithTutorialDone(folder);
        for (const char* arg : {"--qos-port", "0", "--match-size", "1", "--match-wait", "30"})
            options.extraArgs.emplace_back(arg);
        options.extraArgs.emplace_back("--title-data");
        options.extraArgs.push_back((fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-short").string());
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        config = standin->WriteGuestSettings(folder);
        ASSERT_TRUE(WaitFor([&] { return Holds(standin->Log(), "standing by in NorthEurope"); }, 30)) << standin->Log();
    }
    void TearDown() override {
        client.reset();
        standin.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    PeerProcess& StartClient() {
        const fs::path data = folder / "client";
        fs::create_directories(data);
        client = std::make_unique<PeerProcess>(
            folder / "client.log",
            std::vector<std::string>{(fs::path(MARVANE_BINARY_DIR) / "marvane").string(), "-batchmode", "-nographics",
                                     "-autoplay", "--config", config.string(), "--data-dir", data.string()});
        return *client;
    }
    static bool Holds(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
    std::string All() const { return (client ? client->Text() : std::string()) + "\n----\n" + standin->Log(); }

    fs::path folder;
    fs::path config;
    std::unique_ptr<StandinProcess> standin;
    std::unique_ptr<PeerProcess> client;
};

// The names a "Race Results, Player names:" line lists, one per " - ".
int NamesInResultsLine(const std::string& text) {
    const std::string mark = "Race Results, Player names:";
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) return -1;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    int names = 0;
    for (std::size_t i = line.find(" - "); i != std::string::npos; i = line.find(" - ", i + 3)) ++names;
    return names;
}

TEST_F(RaceDialogsAutoplay, TheMatchStarterClosesAtTheRoundStartAndTheRaceEndAndResultsFollowTheMatch) {
    PeerProcess& player = StartClient();
    ASSERT_TRUE(WaitFor([&] { return player.Has("AUTOPLAY: done"); }, 180)) << All();
    const std::string text = player.Text();

    // In the order the player sees them.
    const std::vector<std::string> road = {
        "AUTOPLAY: MatchStarterDialog opened",
        "AUTOPLAY: match started",
        "AUTOPLAY: MatchStarterDialog closed",
        "AUTOPLAY: RaceEndDialog opened",
        // The screen logs its rows while it opens.
        "Race Results, Player names:",
        "AUTOPLAY: RaceResultsDialog opened",
        "AUTOPLAY: results shown",
    };
    std::size_t at = 0;
    for (const std::string& step : road) {
        const std::size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing after the steps before it: " << step << "\n" << text;
        at = found + step.size();
    }
    // Closed by the round's start, not by the scene change at the match's end.
    const std::size_t started = text.find("AUTOPLAY: match started");
    const std::size_t closed = text.find("AUTOPLAY: MatchStarterDialog closed", started);
    EXPECT_FALSE(Holds(text.substr(started, closed - started), "OnSceneLoadedHandler")) << text;
    EXPECT_EQ(NamesInResultsLine(text), 20) << text;
    EXPECT_FALSE(Holds(text, "Template 'RaceEndDialog' is not registered")) << text;
    EXPECT_FALSE(Holds(text, "Template 'RaceResultsDialog' is not registered")) << text;
    EXPECT_FALSE(Holds(text, "Template 'MatchStarterDialog' is not registered")) << text;
    EXPECT_FALSE(Holds(text, "row templates")) << text;
}

// The match's server goes away mid-round: the client finishes its match as lost, with the
// disconnect popup (opened without a state, so it stays) over the gameplay scene, and goes back to
// the lobby without the race-end cover or the results; loading the main scene closes the popup.
TEST_F(RaceDialogsAutoplay, AnOperatorShutdownMidRoundBringsTheClientBackToTheLobbyAndTheMainSceneClosesThePopup) {
    PeerProcess& player = StartClient();
    ASSERT_TRUE(WaitFor([&] { return player.Has("AUTOPLAY: the brain drives the own kart"); }, 120)) << All();
    const std::string mark = "allocated to server ";
    const std::string log = standin->Log();
    const std::size_t at = log.find(mark);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string serverId = log.substr(at + mark.size(), log.find(' ', at + mark.size()) - at - mark.size());
    const std::size_t before = player.Text().size();
    const Http::HttpResponse answer =
        standin->Post("agent/operator/Shutdown", nlohmann::json{{"ServerId", serverId}}.dump());
    ASSERT_EQ(nlohmann::json::parse(answer.body, nullptr, false).value("code", 0), 200) << answer.body;
    ASSERT_TRUE(WaitFor([&] { return player.Text().find("AUTOPLAY: done", before) != std::string::npos; }, 60)) << All();

    const std::string text = player.Text();
    const std::string after = text.substr(before);
    const std::vector<std::string> road = {
        "AUTOPLAY: popup DisconnectDialog opened",
        "OnSceneLoadedHandler: MainScene",
        "AUTOPLAY: popup DisconnectDialog closed",
        "AUTOPLAY: LobbyDialog opened",
    };
    std::size_t from = 0;
    for (const std::string& step : road) {
        const std::size_t found = after.find(step, from);
        ASSERT_NE(found, std::string::npos) << "missing after the steps before it: " << step << "\n" << text;
        from = found + step.size();
    }
    EXPECT_FALSE(Holds(after, "AUTOPLAY: RaceEndDialog opened")) << text;
    EXPECT_FALSE(Holds(after, "AUTOPLAY: RaceResultsDialog opened")) << text;
    EXPECT_FALSE(Holds(text, "Template 'DisconnectDialog' is not registered")) << text;
}

// The client freezes mid-round for longer than the host's ping watch allows: the host drops it
// and a bot takes its place. Running again, the client hears nothing from its host: it loses the
// match through the disconnect sequence, with the popup and back to the lobby, shows no results
// of its own making and quits as a lost match.
TEST_F(RaceDialogsAutoplay, AClientTheHostDroppedWhileFrozenLeavesByThePopupToTheLobbyWithoutResults) {
    PeerProcess& player = StartClient();
    ASSERT_TRUE(WaitFor([&] { return player.Has("AUTOPLAY: the brain drives the own kart"); }, 120)) << All();
    const std::size_t before = player.Text().size();
    // Frozen past the host's ping watch (5 s) and the runtime's time-out (10 s) both.
    player.Signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(20));
    player.Signal(SIGCONT);
    ASSERT_TRUE(WaitFor([&] { return player.ExitCode().has_value(); }, 60)) << All();
    EXPECT_EQ(player.ExitCode(), Marvane::AutoPlay::DisconnectedExitCode) << All();

    const std::string after = player.Text().substr(before);
    const std::vector<std::string> road = {
        "AUTOPLAY: popup DisconnectDialog opened",
        "AUTOPLAY: LobbyDialog opened",
        "AUTOPLAY: back in the lobby after a disconnect, no results",
    };
    std::size_t from = 0;
    for (const std::string& step : road) {
        const std::size_t found = after.find(step, from);
        ASSERT_NE(found, std::string::npos) << "missing after the steps before it: " << step << "\n" << after;
        from = found + step.size();
    }
    EXPECT_FALSE(Holds(after, "AUTOPLAY: RaceResultsDialog opened")) << after;
    EXPECT_FALSE(Holds(after, "AUTOPLAY: results shown")) << after;
    EXPECT_FALSE(Holds(after, "AUTOPLAY: row ")) << after;
}

}  // namespace
}  // namespace MarvaneTest
