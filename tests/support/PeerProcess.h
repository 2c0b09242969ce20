#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace MarvaneTest {

// A test program run as a child process, its standard output and error going to a file that the
// test reads back. Programs of the match tests stamp each line with the wall clock in
// milliseconds ("<ms> <text>"), so the test can time steps across processes. Killed (SIGTERM) and
// reaped when destroyed; it also dies with the test process.
class PeerProcess {
public:
    // `args` starts with the program's path.
    PeerProcess(std::filesystem::path output, std::vector<std::string> args);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    std::string Text() const;
    // The stamp of the first line holding `what` after its stamp, none when no line does.
    std::optional<long long> Find(const std::string& what) const;
    bool Has(const std::string& what) const { return Find(what).has_value(); }
    // The rest of the first line after " <prefix>".
    std::optional<std::string> After(const std::string& prefix) const;
    // Ends the program at once with SIGKILL, as a crash would, and reaps it.
    void Kill();
    // Sends `signal` to the running program (SIGSTOP freezes it as a stalled device would,
    // SIGCONT lets it go on).
    void Signal(int signal);
    // The program's exit code once it has ended (-1 when a signal ended it), reaping it; none
    // while it runs.
    std::optional<int> ExitCode();

private:
    std::filesystem::path _output;
    int _pid = -1;
    std::optional<int> _exitCode;
};

}  // namespace MarvaneTest
