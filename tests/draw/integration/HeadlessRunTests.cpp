#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProjectPaths.h"
#include "support/EngineFixture.h"
#include "support/StandinFixture.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string log;
};

// Runs the game program with no display in its environment (DISPLAY and WAYLAND_DISPLAY unset)
// until it ends, at most 60 s.
GameRun RunWithoutDisplay(const std::vector<std::string>& arguments, const fs::path& logPath) {
    std::vector<std::string> args{(fs::path(MARVANE_BINARY_DIR) / "marvane").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    GameRun result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end by itself";
            break;
        }
        ::usleep(20000);
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(logPath);
    std::ostringstream text;
    text << in.rdbuf();
    result.log = text.str();
    return result;
}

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
        args.insert(args.end(), {"--data-dir", folder.string(), "--config", standin.WriteGuestSettings(folder).string(),
                                 "--quit-after", "1"});
        const GameRun run = RunWithoutDisplay(args, folder / "game.log");
        if (c.opensWindow) {
            EXPECT_EQ(run.exitCode, 1) << run.log;
            EXPECT_NE(run.log.find("The game's window could not open"), std::string::npos) << run.log;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.log;
            EXPECT_EQ(run.log.find("Window open"), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("window could not open"), std::string::npos) << run.log;
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

}  // namespace
