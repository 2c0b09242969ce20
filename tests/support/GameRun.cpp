/*
 * Runs the built game as a child process whose output goes to a log file, polls it against a
 * wall-clock limit, and returns its exit code with the text of that log.
 */
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "ProjectPaths.h"
#include "support/ProcessWaits.h"

namespace MarvaneTest {

namespace fs = std::filesystem;

GameRun RunGameToEnd(const std::vector<std::string>& arguments, const fs::path& logPath, const GameRunOptions& options) {
    std::vector<std::string> args{(fs::path(MARVANE_BINARY_DIR) / "marvane").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after the prctl call. One that died
        // between fork and prctl shows as a changed parent id.
        if (::getppid() != parent) ::_exit(127);
        if (options.withoutDisplay) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        }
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
    GameRun result;
    // With no process started, the result keeps exit code -1 and an empty log.
    if (pid < 0) return result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + options.limit;
    // The wait does not block, so the limit is checked about every 20 ms.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end by itself";
            break;
        }
        ::usleep(20000);
    }
    // After a kill by signal this is false and -1 stays. A failed exec shows as 127.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.log = ProcessWaits::ReadText(logPath);
    return result;
}

}  // namespace MarvaneTest
