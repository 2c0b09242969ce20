#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The game program run to its end as its own process, for the tests that check a whole run.
namespace MarvaneTest {

struct GameRun {
    // The process's exit code; -1 when it did not exit by itself (killed, or never started).
    int exitCode = -1;
    // What it wrote to its standard output and error.
    std::string log;
};

struct GameRunOptions {
    // Unset DISPLAY and WAYLAND_DISPLAY for the process, as on a machine with no desktop.
    bool withoutDisplay = false;
    // Wall-clock seconds the run may take; past them it is killed and the test fails.
    std::chrono::seconds limit{60};
};

// Runs the build's `marvane` with `arguments` until it ends, its output in `logPath`. The process
// ends with this one if the test dies.
GameRun RunGameToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& logPath,
                     const GameRunOptions& options = {});

}  // namespace MarvaneTest
