#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "support/PeerProcess.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;

// The condition is tested before the deadline, so one that already holds succeeds at once, and one
// that comes true during the last sleep still counts. It may run many times, so `done` has to bear
// being repeated. The steady clock keeps the limit right when the system time is changed.
bool WaitFor(const std::function<bool()>& done, int seconds, int pollMs = 100) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

// The authored content with the title data's debug settings changed: every folder linked, the
// title-data folder copied.
fs::path ContentWith(const fs::path& folder, const nlohmann::json& debugSettings) {
    const fs::path source = fs::path(MARVANE_SOURCE_DIR) / "content";
    const fs::path content = folder / "content";
    // The title-data folder is made as a real directory, which creates the content folder above it
    // too. The loop below leaves it out, as a link of that name would collide with it.
    fs::create_directories(content / "titledata");
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "titledata") fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source / "titledata")) {
        // These have to be copies: the settings file is written to further down, and through a
        // link that would change the source tree. The copy throws when the target exists, so
        // `folder` must not hold an earlier content folder.
        fs::copy_file(entry.path(), content / "titledata" / entry.path().filename());
    }
    const fs::path settingsFile = content / "titledata" / "settings_PROD1.json";
    nlohmann::json settings = nlohmann::json::parse(std::ifstream(settingsFile));
    // The merge goes key by key: {"UseLegacyMatchmaking": false} replaces that one setting and
    // leaves the other debug settings as authored.
    settings["DebugSettings"].update(debugSettings);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller gets the path.
    std::ofstream(settingsFile) << settings.dump(2);
    return content;
}

// The first line of `text` holding `what`, from `what` on.
std::string LineOf(const std::string& text, const std::string& what) {
    std::size_t at = text.find(what);
    if (at == std::string::npos) return {};
    // On a last line without a newline the inner search gives npos; the count is then far too
    // large and substr cuts it at the end of the text. The result can thus be a line the process
    // is still writing.
    return text.substr(at, text.find('\n', at) - at);
}

bool Holds(const PeerProcess& client, const std::string& what) { return client.Text().find(what) != std::string::npos; }

// The rest of the line after `prefix`.
std::string After(const PeerProcess& client, const std::string& prefix) {
    // An empty result means either that the prefix has not been logged or that nothing follows it
    // on its line.
    std::string line = LineOf(client.Text(), prefix);
    return line.empty() ? std::string() : line.substr(prefix.size());
}

// Whether a file under `folder` holds `what` (the match servers' logs).
bool AnyFileHolds(const fs::path& folder, const std::string& what) {
    // With the error code, a folder that cannot be opened gives the end iterator, so the answer is
    // false and no exception is thrown.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path());
        std::ostringstream text;
        text << in.rdbuf();
        if (text.str().find(what) != std::string::npos) return true;
    }
    return false;
}

class MatchmakingClients : public ::testing::Test {
protected:
    void StartStandin(const std::vector<std::string>& args, const nlohmann::json& debugSettings) {
        folder = FreshFolder();
        auto options = StandinProcess::WithAgent(1, "NorthEurope");
        options.extraArgs.insert(options.extraArgs.end(), args.begin(), args.end());
        // A null value (passed as nullptr) keeps the content folder the options came with;
        // anything else builds an altered copy in the test's folder.
        if (!debugSettings.is_null()) options.contentDir = ContentWith(folder, debugSettings);
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        config = standin->WriteGuestSettings(folder);
        // Clients should not queue before the agent has a server standing by, hence the wait of up
        // to 30 s for its log line.
        ASSERT_TRUE(WaitFor([&] { return standin->Log().find("standing by in NorthEurope") != std::string::npos; }, 30))
            << standin->Log();
    }
    // Each name gets its own data folder and log file, so clients of one test need different
    // names. StartStandin must have run, or `folder` and `config` are still empty.
    std::unique_ptr<PeerProcess> StartClient(const std::string& name) {
        const fs::path data = folder / name;
        fs::create_directories(data);
        return std::make_unique<PeerProcess>(
            folder / (name + ".log"),
            std::vector<std::string>{(fs::path(MARVANE_BINARY_DIR) / "marvane").string(), "-batchmode", "-nographics",
                                     "-autoplay", "--config", config.string(), "--data-dir", data.string()});
    }
    static fs::path FreshFolder() {
        // The process id keeps test runs going on at the same time apart, the counter keeps the
        // tests of one run apart. Ids are reused by the system, so what an earlier run left under
        // the same name is removed first.
        fs::path path = fs::temp_directory_path() /
                        ("marvane-mm-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }
    void TearDown() override {
        standin.reset();
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

    // Static because gtest builds a new fixture object for each test; a plain member would start
    // at 0 again and give the same folder name twice.
    static inline int counter = 0;
    fs::path folder;
    fs::path config;
    std::unique_ptr<StandinProcess> standin;
};

TEST_F(MatchmakingClients, TwoClientsOfTheCurrentProcessMeetOnOneServerAndStartTheMatch) {
    // The match size of 2 lets these two clients fill a match, and the debug setting selects the
    // current process over the legacy one.
    StartStandin({"--qos-port", "0", "--match-size", "2", "--match-wait", "600"}, {{"UseLegacyMatchmaking", false}});
    auto first = StartClient("client1");
    auto second = StartClient("client2");
    // When each step's line first shows on each client (polled every 20 ms): printed, not judged.
    const std::vector<std::string> steps = {"AUTOPLAY: pressing play", "Match received. Loading gameplay scene...",
                                            "JoinSession with bots:", "NetworkManager: connected to session",
                                            "OnPlayersFoundHandler"};
    using Clock = std::chrono::steady_clock;
    // Indexed by client, then by step; a step stays empty until its line is first seen. The order
    // of `steps` matters, as the report below takes differences between neighbouring entries.
    std::vector<std::vector<std::optional<Clock::time_point>>> seen(2, std::vector<std::optional<Clock::time_point>>(steps.size()));
    const char* started = "OnPlayersFoundHandler";
    ASSERT_TRUE(WaitFor(
        [&] {
            PeerProcess* clients[] = {first.get(), second.get()};
            for (int c = 0; c < 2; ++c) {
                // One copy of the log serves all steps of this poll, so a later step is not judged
                // on newer text than an earlier one.
                std::string text = clients[c]->Text();
                for (std::size_t s = 0; s < steps.size(); ++s)
                    if (!seen[c][s] && text.find(steps[s]) != std::string::npos) seen[c][s] = Clock::now();
            }
            return seen[0].back() && seen[1].back();
        },
        120, 20))
        << first->Text() << "\n----\n" << second->Text() << "\n----\n" << standin->Log();
    auto firstPress = std::min(*seen[0][0], *seen[1][0]);
    auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    // With the first press at 0 ms and the next four steps seen at 3000, 5000, 5600 and 6000, this
    // prints 3000 for the search, then 2000, 600 and 400, and 6000 in total. The client that
    // pressed later is also measured from the first press.
    for (int c = 0; c < 2; ++c) {
        if (!(seen[c][1] && seen[c][2] && seen[c][3])) continue;
        std::printf("client %d: search %lld ms (from the first press), activation and scene start %lld ms, joining %lld ms,"
                    " gates %lld ms; total %lld ms\n",
                    c + 1, ms(*seen[c][1] - firstPress), ms(*seen[c][2] - *seen[c][1]), ms(*seen[c][3] - *seen[c][2]),
                    ms(*seen[c][4] - *seen[c][3]), ms(*seen[c][4] - firstPress));
    }

    for (PeerProcess* client : {first.get(), second.get()}) {
        EXPECT_TRUE(Holds(*client, "AUTOPLAY: pressing play"));
        EXPECT_TRUE(Holds(*client, "Created matchmaking ticket...")) << client->Text();
        // The two people and eighteen bots make up the twenty.
        EXPECT_TRUE(Holds(*client, "AUTOPLAY: matchmaking lobby 20/20")) << client->Text();
        EXPECT_FALSE(Holds(*client, "Fake local bots list"));
    }
    // Both were given one session, which the stand-in's server took with both as its players.
    std::string firstSession = After(*first, "SetMatchmakingId: ");
    std::string secondSession = After(*second, "SetMatchmakingId: ");
    // Two missing lines would both come out empty and compare equal, so the first id is required
    // before the comparison.
    ASSERT_FALSE(firstSession.empty());
    EXPECT_EQ(firstSession, secondSession);
    EXPECT_NE(standin->Log().find("session " + firstSession + " allocated to server"), std::string::npos)
        << standin->Log();
    EXPECT_TRUE(AnyFileHolds(standin->Folder(), "Matchmaking players count = 2"));
    // Both lobbies show the same bots: the first member's roster.
    const std::string names = "Matchmaking Screen, Player names:";
    std::string firstNames = LineOf(first->Text(), names);
    std::string secondNames = LineOf(second->Text(), names);
    ASSERT_FALSE(firstNames.empty());
    // The two people may come in either order; the eighteen bots behind them do not.
    auto bots = [](const std::string& line) {
        std::size_t at = 0;
        for (int i = 0; i < 3 && at != std::string::npos; ++i) at = line.find(" - ", at + 1);
        return at == std::string::npos ? std::string() : line.substr(at);
    };
    EXPECT_EQ(bots(firstNames), bots(secondNames));
}

TEST_F(MatchmakingClients, TheLegacyProcessGivesALoneClientAServerOfItsOwnAfterTheGiveUpTime) {
    // No debug settings are passed, so the content stays as authored. With a match size of 2 and
    // one client, no match can fill.
    StartStandin({"--qos-port", "0", "--match-size", "2", "--match-wait", "600"}, nullptr);
    // Taken before the client starts, so a late look at its log can only lengthen the wait seen:
    // the give-up comes a minute after a ticket created after this.
    const auto beforeTicket = std::chrono::steady_clock::now();
    auto client = StartClient("alone");
    ASSERT_TRUE(WaitFor([&] { return Holds(*client, "Created matchmaking ticket..."); }, 30)) << client->Text();
    // The limit is 90 s because the line is due only after the one-minute give-up, which leaves
    // about half a minute to spare.
    ASSERT_TRUE(WaitFor([&] { return Holds(*client, "-- Trying to request a single-player server..."); }, 90))
        << client->Text();
    // Two seconds short of the full minute, so small timing differences between the processes do
    // not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - beforeTicket, std::chrono::seconds(58));
    ASSERT_TRUE(WaitFor([&] { return Holds(*client, "OnPlayersFoundHandler"); }, 90))
        << client->Text() << "\n----\n" << standin->Log();
    EXPECT_TRUE(Holds(*client, "Singleplayer server allocated. Loading gameplay scene..."));
    // Itself and the 18 bots of its own roster; the match fills the last seat.
    EXPECT_TRUE(Holds(*client, "AUTOPLAY: matchmaking lobby 19/20 (a server of its own)")) << client->Text();
    EXPECT_TRUE(AnyFileHolds(standin->Folder(), "Matchmaking players count = 1"));
}

}  // namespace
}  // namespace MarvaneTest
