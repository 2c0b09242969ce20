// Start-up time of the match server: from process start to the registry's Initialized event.
// Runs `marvane -server -batchmode -nographics` repeatedly; the program logs a CLOCK_MONOTONIC
// stamp when the registry is initialised (after the boot scene has loaded the core scene), which
// is compared with the stamp taken just before the process was spawned. Each run is stopped once
// its stamp is read. Prints min, median and max in milliseconds.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "ProjectPaths.h"

extern char** environ;

namespace {

double MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One run: the milliseconds from spawn to the stamp, or a negative value when no stamp came.
double RunOnce(const std::string& program, const std::string& dataDir) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args = {program, "-server", "-batchmode", "-nographics", "--quit-after", "10",
                                      "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const double spawnedAt = MonotonicMs();
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return -1;
    }
    const std::string marker = "Registry initialised at monotonic ";
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    double stamp = -1;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        auto at = output.find(marker);
        if (at != std::string::npos && output.find('\n', at) != std::string::npos) {
            stamp = std::strtod(output.c_str() + at + marker.size(), nullptr);
            kill(pid, SIGTERM);
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return stamp < 0 ? -1 : stamp - spawnedAt;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : std::string(MARVANE_BINARY_DIR) + "/marvane";
    int runs = argc > 2 ? std::atoi(argv[2]) : 30;
    auto dataDir = std::filesystem::temp_directory_path() / ("marvane_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);

    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        double ms = RunOnce(program, dataDir.string());
        if (ms < 0) {
            std::fprintf(stderr, "run %d: no start-up stamp from %s\n", i, program.c_str());
            return 1;
        }
        samples.push_back(ms);
    }
    std::filesystem::remove_all(dataDir);
    std::sort(samples.begin(), samples.end());
    std::printf("registry initialised after process start over %d runs: min %.2f ms, median %.2f ms, max %.2f ms\n",
                runs, samples.front(), samples[samples.size() / 2], samples.back());
    return 0;
}
