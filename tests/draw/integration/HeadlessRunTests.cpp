/*
 * Runs the game to its end in each role with no display available, and tells from its exit code
 * and log whether it tried to open a window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/GameRun.h"
#include "support/StandinFixture.h"

namespace {

namespace fs = std::filesystem;

// A role, the switches that start it, and whether it needs a window.
struct RoleCase {
    const char* name;
    std::vector<std::string> switches;
    bool opensWindow;
};

TEST(HeadlessRun, OnlyARunWithoutTheHeadlessSwitchesAsksForADisplay) {
    MarvaneTest::StandinProcess standin;
    ASSERT_TRUE(standin.Running()) << standin.Error();
    const RoleCase cases[] = {
        {"dedicated server", {"-server", "-batchmode", "-nographics"}, false},
        {"autoplay driver", {"-batchmode", "-nographics", "-autoplay"}, false},
        {"game client", {}, true},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = MarvaneTest::FreshDataFolder();
        std::vector<std::string> args = c.switches;
        // Each run gets its own data folder and is told to quit by itself, so a headless role can
        // end with code 0.
        args.insert(args.end(), {"--data-dir", folder.string(), "--config", standin.WriteGuestSettings(folder).string(),
                                 "--quit-after", "1"});
        const MarvaneTest::GameRun run = MarvaneTest::RunGameToEnd(args, folder / "game.log", {.withoutDisplay = true});
        if (c.opensWindow) {
            // Without a display, failing to open the window is the proof that the client asked for
            // one.
            EXPECT_EQ(run.exitCode, 1) << run.log;
            EXPECT_NE(run.log.find("The game's window could not open"), std::string::npos) << run.log;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.log;
            EXPECT_EQ(run.log.find("Window open"), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("window could not open"), std::string::npos) << run.log;
        }
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

}  // namespace
