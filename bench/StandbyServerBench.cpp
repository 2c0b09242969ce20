// An idle standby match server and its activation, as the stand-in's hosting agent runs them.
// Starts `marvane-standin --agent-servers 1 --agent-regions NorthEurope` with a temporary agent root
// and a settings file holding a server credential, so the pool runs one real `marvane -server
// -batchmode -nographics`. Once that server stands by it measures:
//   1. its resident memory (VmRSS) after 10 s idle;
//   2. its CPU (utime + stime) over 60 s idle, as a share of one core;
//   3. activation: from the stand-in answering the held notices poll with Activate to the session
//      directory storing the session, both on the stand-in's steady clock (the operator list's
//      ActivationSentAtMs and SessionStoredAtMs), over several allocations, each of a fresh standby.
// The hops in between are timed from the activated server's standard output (the engine writes
// and flushes each line as it is logged, on the main thread), which this program tails and stamps
// with CLOCK_MONOTONIC, the stand-in's steady clock.
//
//   StandbyServerBench [activations (default 7)] [standin binary] [marvane binary]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include "BenchStats.h"
#include "ProjectPaths.h"

extern char** environ;

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

double MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void SleepMs(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

// A file that cannot be opened reads as an empty string. StartStandin relies on this while the
// output file has no text yet, and CpuTicks when the process is gone.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A POST of a JSON body to the stand-in on loopback; the envelope's "data", or null on any failure.
json Post(int port, const std::string& path, const json& body) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    const std::string content = body.dump();
    // "Connection: close" makes the end of the stream mark the end of the reply, so the receive
    // loop below needs no length. The body is then parsed whole, which means a chunked reply would
    // count as a failure.
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Connection: close\r\nContent-Length: " + std::to_string(content.size()) + "\r\n\r\n" +
                                content;
    std::size_t sent = 0;
    // send may take only part of the request, so the loop goes on from the first unsent byte.
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a SIGPIPE
    // that would end the bench.
    while (sent < request.size()) {
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(fd);
            return nullptr;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string response;
    char buffer[8192];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) response.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    auto bodyAt = response.find("\r\n\r\n");
    if (bodyAt == std::string::npos) return nullptr;
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // treats like any other failure.
    json envelope = json::parse(response.substr(bodyAt + 4), nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object() || envelope.value("code", 0) != 200) return nullptr;
    return envelope.value("data", json());
}

// A failed request looks the same as an empty list, so the polling callers simply try again until
// their own deadline.
json Servers(int port) {
    json data = Post(port, "/agent/operator/Servers", json::object());
    return data.is_object() && data.contains("Servers") ? data["Servers"] : json::array();
}

// The first server in `state` whose id is not in `skip`, waiting up to `timeoutMs`.
std::optional<json> WaitForServer(int port, const std::string& state, const std::vector<std::string>& skip,
                                  double timeoutMs) {
    // The deadline is checked between requests. main passes the ids it has already used as `skip`,
    // so no server is measured twice.
    const double until = MonotonicMs() + timeoutMs;
    while (MonotonicMs() < until) {
        for (const auto& server : Servers(port)) {
            const std::string id = server.value("ServerId", "");
            if (server.value("State", "") == state && std::find(skip.begin(), skip.end(), id) == skip.end()) {
                return server;
            }
        }
        SleepMs(50);
    }
    return std::nullopt;
}

// A line such as "VmRSS:   38912 kB" gives 38912: the label's six characters are skipped, and
// strtol passes over the blanks and stops at the unit. Without such a line, as when the process
// has ended, the result is empty.
std::optional<long> ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

// utime + stime in clock ticks.
std::optional<long long> CpuTicks(pid_t pid) {
    std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name is in parentheses and may hold spaces: the fields are counted after it.
    auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the blank after it, so the first value read is field 3, the state.
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) values.push_back(value);
    // After the name: state (3), ..., utime (14), stime (15).
    if (values.size() < 13) return std::nullopt;
    // Field n is at index n - 3, so utime (14) is values[11] and stime (15) is values[12]; hence
    // the test for at least 13 values.
    return std::stoll(values[11]) + std::stoll(values[12]);
}

// Stamps each line a file gains with the monotonic time it was first seen.
class Tail {
public:
    struct Line {
        double atMs;
        std::string text;
    };

    // Starts at the file's present end, so lines from the standby time before the allocation are
    // not taken for hops; a file that does not exist yet is read from 0. The thread is started
    // last, when the offset is set and all members exist.
    explicit Tail(fs::path path) : _path(std::move(path)) {
        std::error_code ec;
        _offset = fs::exists(_path, ec) ? fs::file_size(_path, ec) : 0;
        _thread = std::thread([this] { Run(); });
    }
    // Joins on every way out, including main's early returns through Fail: destroying a thread
    // that is still joinable would terminate the program.
    ~Tail() { Stop(); }

    // May be called twice, as main and then the destructor do: after the first join the thread is
    // no longer joinable. Lines written after the last pass are not read, so the caller has to
    // wait for late output first.
    void Stop() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }

    // The stamp of the first line containing `marker`.
    std::optional<double> StampOf(const std::string& marker) const {
        std::lock_guard lock(_mutex);
        for (const auto& line : _lines) {
            if (line.text.find(marker) != std::string::npos) return line.atMs;
        }
        return std::nullopt;
    }

private:
    void Run() {
        std::FILE* file = nullptr;
        std::string partial;
        while (!_stop) {
            // Tries again on each pass until the file can be opened.
            if (!file) {
                file = std::fopen(_path.c_str(), "rb");
                if (file) std::fseek(file, static_cast<long>(_offset), SEEK_SET);
            }
            if (file) {
                char buffer[16384];
                std::size_t n = 0;
                bool any = false;
                while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                    partial.append(buffer, n);
                    any = true;
                }
                // The end-of-file mark stays set on the stream; it is cleared so that the next
                // pass sees what the server has added since.
                std::clearerr(file);
                if (any) {
                    // One stamp serves all lines completed in this pass. A line read in pieces
                    // gets the stamp of the pass that brought its newline.
                    const double now = MonotonicMs();
                    std::size_t start = 0;
                    std::size_t end = 0;
                    std::lock_guard lock(_mutex);
                    // Only whole lines are stored. With "ab\ncd\nef" in `partial`, "ab" and "cd"
                    // are added, `start` ends at 6, and "ef" stays for the next pass.
                    while ((end = partial.find('\n', start)) != std::string::npos) {
                        _lines.push_back(Line{now, partial.substr(start, end - start)});
                        start = end + 1;
                    }
                    partial.erase(0, start);
                }
            }
            // The pause limits how late a stamp can be, and so how finely the hops are resolved; a
            // longer one would blur short steps.
            SleepMs(0.2);
        }
        if (file) std::fclose(file);
    }

    fs::path _path;
    // Set before the thread starts and only read afterwards, so it needs no lock.
    std::uintmax_t _offset = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    // Guarded by _mutex: Run appends while StampOf may be searching.
    std::vector<Line> _lines;
    std::thread _thread;
};

// The hops of an activation, each found by the first server line that marks its end.
struct Hop {
    const char* name;
    // Matched as a plain substring of a server log line. If the server's wording changes, the hop
    // is reported as "not seen" and nothing else fails.
    const char* marker;
};

// Keep the entries in the order in which the events happen: the report measures each step from the
// nearest earlier entry that was seen.
const Hop kHops[] = {
    {"server's agent client has the Activate answer (HTTP poll of a frame)",
     "Hosting agent: Notices answered, state Active, notices Activate"},
    {"BackendHeadlessServer activation (binding from the connection info)", "Server activated: listening on port"},
    {"server scene load asked, runtime start as host", "NetworkManager: StartAsServer"},
    {"network runtime started as host", "Network runtime started as host"},
    {"StartDone: CreateSession called", "the match runtime is up; creating the host session"},
    {"title data refresh sent", "... Fetching Title Data on Server ..."},
    {"title data answered, session built (CreateSessionInternal)", "Matchmaking players count"},
    {"runtime CreateSession: publish request queued", "Creating session \""},
};
// Taken from the table, so a new hop also enlarges Activation::hopAt and the report.
constexpr std::size_t kHopCount = sizeof kHops / sizeof kHops[0];

struct Activation {
    double totalMs = 0;
    // Milliseconds from ActivationSentAtMs to each hop's line; negative when the line was not seen.
    double hopAt[kHopCount] = {};
    // The same value as totalMs, used as the closing row of the hop table.
    double storedAt = 0;
};

double Max(const std::vector<double>& values) { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }

// Whoever holds this must end the process and wait for it: Fail does so on errors, and main at its
// end.
struct Standin {
    pid_t pid = 0;
    int port = 0;
};

std::optional<Standin> StartStandin(const std::string& program, const std::string& gameBinary, const fs::path& root) {
    const fs::path settings = root / "standin-settings.json";
    {
        std::ofstream out(settings);
        out << json{{"serverCredential", "standby-bench-credential-" + std::to_string(getpid())}}.dump() << "\n";
    }
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
    const std::string out = (root / "standin-out.txt").string();
    const std::string err = (root / "standin-err.txt").string();
    std::vector<std::string> args = {program,           "--port",         "0",
                                     "--db",            (root / "standin.sqlite").string(),
                                     "--config",        settings.string(),
                                     "--agent-servers", "1",
                                     "--agent-regions", "NorthEurope",
                                     "--agent-root",    (root / "agent").string(),
                                     "--agent-game-binary", gameBinary};
    // These pointers lead into the strings of `args`, which must stay unchanged until posix_spawn
    // has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files rather than pipes, so the child cannot stall on a full pipe that nobody
    // empties.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Standin standin;
    int rc = posix_spawn(&standin.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    const std::string marker = "listening on 127.0.0.1:";
    for (int i = 0; i < 200; ++i) {
        std::string text = ReadFile(out);
        auto at = text.find(marker);
        // Waits for the newline as well: a half-written line could show port 41873 as 41.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            standin.port = std::atoi(text.c_str() + at + marker.size());
            return standin;
        }
        SleepMs(25);
    }
    kill(standin.pid, SIGTERM);
    waitpid(standin.pid, nullptr, 0);
    return std::nullopt;
}

// Returns 1 so that main can end with it directly. The root is kept because the message points the
// reader to the output there.
int Fail(const Standin& standin, const fs::path& root, const std::string& why) {
    std::fprintf(stderr, "StandbyServerBench: %s (stand-in output in %s)\n", why.c_str(), root.c_str());
    kill(standin.pid, SIGTERM);
    waitpid(standin.pid, nullptr, 0);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and is raised to 1, so the report has at least one run.
    const int activations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string standinProgram = argc > 2 ? argv[2] : std::string(MARVANE_BINARY_DIR) + "/marvane-standin";
    const std::string gameProgram = argc > 3 ? argv[3] : std::string(MARVANE_BINARY_DIR) + "/marvane";
    // The process id keeps runs at the same time apart.
    const fs::path root = fs::temp_directory_path() / ("marvane_standby_bench_" + std::to_string(getpid()));
    fs::create_directories(root);
    fs::permissions(root, fs::perms::owner_all);

    auto started = StartStandin(standinProgram, gameProgram, root);
    if (!started) {
        std::fprintf(stderr, "StandbyServerBench: cannot start %s\n", standinProgram.c_str());
        return 1;
    }
    const Standin standin = *started;
    std::printf("stand-in on 127.0.0.1:%d, one standby server of %s in NorthEurope\n", standin.port,
                gameProgram.c_str());

    auto idle = WaitForServer(standin.port, "StandingBy", {}, 30000);
    if (!idle) return Fail(standin, root, "no server stood by within 30 s");
    const pid_t serverPid = idle->value("Pid", 0);
    // The idle server is not entered here, so the first activation may take the very one just
    // measured.
    std::vector<std::string> used;

    // 1 and 2: the idle standby.
    SleepMs(10000);
    const auto residentKb = ResidentKb(serverPid);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const auto ticksBefore = CpuTicks(serverPid);
    const double idleStart = MonotonicMs();
    SleepMs(60000);
    const auto ticksAfter = CpuTicks(serverPid);
    // The real span is used because a sleep can last longer than asked.
    const double idleSeconds = (MonotonicMs() - idleStart) / 1000.0;
    if (!residentKb || !ticksBefore || !ticksAfter) return Fail(standin, root, "the standby server went away");
    // At 100 ticks per second, 30 ticks are 0.30 s of CPU, which over 60 s is 0.5 % of one core.
    const double cpuSeconds = static_cast<double>(*ticksAfter - *ticksBefore) / static_cast<double>(ticksPerSecond);
    const double cpuPercent = 100.0 * cpuSeconds / idleSeconds;

    std::printf("idle standby (pid %d)\n", static_cast<int>(serverPid));
    std::printf("  resident memory after 10 s idle     %8.1f MB (VmRSS %ld kB; target < 40 MB)\n",
                static_cast<double>(*residentKb) / 1024.0, *residentKb);
    std::printf("  CPU over %.0f s idle                  %8.3f %% of one core (%.2f s of CPU; %.1f ms per s; target < 0.5 %%)\n",
                idleSeconds, cpuPercent, cpuSeconds, 1000.0 * cpuSeconds / idleSeconds);
    std::fflush(stdout);

    // 3: activations, each of a standby that has stood by for at least 2 s (its poll held).
    std::vector<Activation> runs;
    for (int i = 0; i < activations; ++i) {
        auto server = WaitForServer(standin.port, "StandingBy", used, 30000);
        if (!server) return Fail(standin, root, "no fresh standby server within 30 s");
        const std::string serverId = server->value("ServerId", "");
        used.push_back(serverId);
        SleepMs(2000);
        // The output file lies beside the log folder: "a/Logs" leads to "a/stdout.txt". A trailing
        // slash would break this, as parent_path would then give "a/Logs".
        const fs::path stdoutFile = fs::path(server->value("LogFolder", "")).parent_path() / "stdout.txt";
        Tail tail(stdoutFile);
        SleepMs(50);
        const std::string sessionId = "standby-bench-" + std::to_string(getpid()) + "-" + std::to_string(i);
        json allocation = Post(standin.port, "/agent/operator/Allocate",
                               json{{"Region", "NorthEurope"}, {"SessionId", sessionId}, {"InitialPlayers", json::array()}});
        // The request names a region, not a server, so the answer is checked: with another server,
        // the tail would be following the wrong file.
        if (!allocation.is_object() || allocation.value("ServerId", "") != serverId) {
            return Fail(standin, root, "the allocation did not take the fresh standby");
        }
        std::optional<double> sentAt;
        std::optional<double> storedAt;
        const double until = MonotonicMs() + 10000;
        while (MonotonicMs() < until && !storedAt) {
            for (const auto& entry : Servers(standin.port)) {
                if (entry.value("ServerId", "") != serverId) continue;
                if (entry["ActivationSentAtMs"].is_number()) sentAt = entry["ActivationSentAtMs"].get<double>();
                if (entry["SessionStoredAtMs"].is_number()) storedAt = entry["SessionStoredAtMs"].get<double>();
            }
            if (!storedAt) SleepMs(10);
        }
        // Gives the tail time to pick up the last lines before it is stopped.
        SleepMs(100);
        tail.Stop();
        if (!sentAt || !storedAt) return Fail(standin, root, "the session of " + sessionId + " was not stored within 10 s");
        Activation run;
        run.totalMs = *storedAt - *sentAt;
        run.storedAt = run.totalMs;
        for (std::size_t h = 0; h < kHopCount; ++h) {
            auto at = tail.StampOf(kHops[h].marker);
            // Puts the hop on the scale where 0 is the sending of Activate; -1 marks a line that
            // was not seen.
            run.hopAt[h] = at ? *at - *sentAt : -1;
        }
        runs.push_back(run);
        std::printf("  activation %d: %.1f ms from Activate sent to session stored\n", i + 1, run.totalMs);
        std::fflush(stdout);
        // Done with it: the agent's shutdown notice ends it 5 s later.
        Post(standin.port, "/agent/operator/Shutdown", json{{"ServerId", serverId}});
    }

    std::vector<double> totals;
    for (const auto& run : runs) totals.push_back(run.totalMs);
    std::printf("activation to a registered session over %d activations (stand-in's clock): median %.1f ms, max %.1f ms "
                "(target < 200 ms)\n",
                activations, Bench::Median(totals), Max(totals));
    std::printf("hops (ms after the stand-in made the Activate answer; line stamps from the server's standard output):\n");
    std::printf("  %-68s %9s %9s %9s\n", "", "median", "max", "step");
    // Runs one past the table: the extra row is the storing of the session, for which hopAt has no
    // element.
    for (std::size_t h = 0; h <= kHopCount; ++h) {
        std::vector<double> at;
        std::vector<double> step;
        for (const auto& run : runs) {
            double here = h < kHopCount ? run.hopAt[h] : run.storedAt;
            if (here < 0) continue;
            at.push_back(here);
            // The step from the last hop seen before this one.
            double before = 0;
            // Unseen hops are passed over: with hops at 12, -1 and 30 ms, the third step is 30 -
            // 12 = 18. With none seen before, the step counts from the sending at 0.
            for (std::size_t p = 0; p < h; ++p) {
                if (run.hopAt[p] >= 0) before = run.hopAt[p];
            }
            step.push_back(here - before);
        }
        const char* name = h < kHopCount ? kHops[h].name : "stand-in stored the published session (SessionStoredAtMs)";
        if (at.empty()) {
            std::printf("  %-68s %9s\n", name, "not seen");
            continue;
        }
        // Each column has its own median, so the steps need not add up to the median total.
        std::printf("  %-68s %9.1f %9.1f %9.1f\n", name, Bench::Median(at), Max(at), Bench::Median(step));
    }

    kill(standin.pid, SIGTERM);
    int status = 0;
    waitpid(standin.pid, &status, 0);
    std::error_code ec;
    // With the error code, a failed removal does not throw after the results are printed.
    fs::remove_all(root, ec);
    return 0;
}
