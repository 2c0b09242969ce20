#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace MarvaneTest {

// What a program run to its end wrote and how it ended.
struct ProgramRun {
    // The exit code; -1 when it was ended by a signal or outlived its limit (it is then killed).
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `args` (the program first) to its end, at most `limitSeconds`, with `environment` added to
// its own; standard input is empty.
inline ProgramRun RunProgram(const std::vector<std::string>& args, double limitSeconds = 30.0,
                             const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "marvane-run-XXXXXX").string();
    ProgramRun run;
    if (::mkdtemp(pattern.data()) == nullptr) return run;
    const fs::path folder = pattern;
    const fs::path outPath = folder / "out", errPath = folder / "err";
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        bool ended = true;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ended = false;
                break;
            }
            ::usleep(10000);
        }
        if (ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.out = read(outPath);
    run.err = read(errPath);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return run;
}

}  // namespace MarvaneTest
