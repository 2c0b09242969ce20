// marvane-standin: the outside services of the game on one machine.
//
//   marvane-standin [--port N] [--db FILE] [--content DIR] [--title-data DIR] [--config FILE] [--token-lifetime SECONDS] [--default-continent CODE] [--default-country CODE] [--test-now UNIX] [--draw-seed N] [--agent-servers N] [--agent-regions A,B] [--agent-game-binary PATH] [--agent-root DIR] [--agent-hold-seconds S] [--agent-max-registered N] [--analytics-log FILE] [--qos-port N] [--match-size N] [--match-wait SECONDS] [--match-queues A,B] [--fail-end-match N]
//
// --port 0 picks a free loopback port. --token-lifetime sets how long a sign-in's entity token
// stays valid (a day unless given). The first line on standard output is
// "marvane-standin listening on 127.0.0.1:<port>" once the port is bound. --test-now fixes the
// clock of the day-bound functions (daily quests and deals) for tests; --draw-seed fixes the draws
// of the kart-part templates a bundle grants, so a test sees fixed contents.
//
// The hosting agent keeps --agent-servers standby match servers (default 0) in each region of
// --agent-regions (default NorthEurope), each running --agent-game-binary (default the marvane next
// to this program) in a folder of its own under --agent-root (default "agent-servers" next to the
// database). --agent-hold-seconds is how long a notices poll is held when there is nothing to tell
// (default 30). --agent-max-registered is how many servers may be registered by hand at once
// (default 64).
//
// --analytics-log is the file the game's telemetry and player events are appended to, one JSON
// line per event (default "analytics.jsonl" next to the database).
// --qos-port is the UDP port of the quality-of-service echo on 127.0.0.1 (default 3075; 0 picks a
// free one). The matchmaking queue makes a match of --match-size tickets (default 2), or of fewer
// once the oldest has waited --match-wait seconds (default 10), in the queues of --match-queues
// (default PROD1_default; a ticket in another is refused). --fail-end-match N, for tests of the
// match server's retries, answers the first N EndMatch calls with a server error.

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConfig.h"
#include "standin/StandinPartsDraw.h"
#include "standin/StandinServer.h"
#include "ProjectPaths.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "marvane-standin: %s\nusage: marvane-standin [--port N] [--db FILE] [--content DIR] [--title-data DIR] [--config FILE] [--token-lifetime SECONDS] [--default-continent CODE] [--default-country CODE] [--test-now UNIX] [--draw-seed N] [--agent-servers N] [--agent-regions A,B] [--agent-game-binary PATH] [--agent-root DIR] [--agent-hold-seconds S] [--agent-max-registered N] [--analytics-log FILE] [--qos-port N] [--match-size N] [--match-wait SECONDS] [--match-queues A,B] [--fail-end-match N]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Request bodies (up to 1 MB) are read into one growing buffer on whichever worker serves
    // them. A fixed threshold keeps the large ones mapped apart and gives them back when the
    // request is done; glibc's moving one would leave each worker's heap as large as the
    // largest body it ever read.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::vector<std::string> args(argv, argv + argc);
    Standin::StandinOptions options;
    options.contentDir = MARVANE_CONTENT_DIR;
    options.port = Marvane::AppConfig::DefaultStandinPort;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--port" && hasValue) {
            char* end = nullptr;
            long port = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || port < 0 || port > 65535) return Usage("bad --port");
            options.port = static_cast<int>(port);
        } else if (arg == "--db" && hasValue) {
            options.databasePath = args[++i];
        } else if (arg == "--content" && hasValue) {
            options.contentDir = args[++i];
        } else if (arg == "--title-data" && hasValue) {
            options.titleDataDir = args[++i];
        } else if (arg == "--token-lifetime" && hasValue) {
            char* end = nullptr;
            long long seconds = std::strtoll(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || seconds < 0 || seconds > 10LL * 365 * 24 * 3600) {
                return Usage("bad --token-lifetime");
            }
            options.tokenLifetimeSeconds = seconds;
        } else if (arg == "--default-continent" && hasValue) {
            options.defaultLocation.continent = args[++i];
        } else if (arg == "--default-country" && hasValue) {
            options.defaultLocation.country = args[++i];
        } else if (arg == "--test-now" && hasValue) {
            char* end = nullptr;
            long long seconds = std::strtoll(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || seconds < 0) return Usage("bad --test-now");
            options.testNowUnix = seconds;
        } else if (arg == "--draw-seed" && hasValue) {
            char* end = nullptr;
            unsigned long long seed = std::strtoull(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || args[i].empty() || args[i][0] == '-') return Usage("bad --draw-seed");
            Standin::StandinPartsDraw::SetSeed(seed);
        } else if (arg == "--agent-servers" && hasValue) {
            char* end = nullptr;
            long count = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || count < 0 || count > 64) return Usage("bad --agent-servers");
            options.agent.serversPerRegion = static_cast<int>(count);
        } else if (arg == "--agent-regions" && hasValue) {
            options.agent.regions.clear();
            std::istringstream list(args[++i]);
            for (std::string region; std::getline(list, region, ',');) {
                if (!region.empty()) options.agent.regions.push_back(region);
            }
            if (options.agent.regions.empty()) return Usage("bad --agent-regions");
        } else if (arg == "--agent-game-binary" && hasValue) {
            options.agent.gameBinary = args[++i];
        } else if (arg == "--agent-root" && hasValue) {
            options.agent.root = args[++i];
        } else if (arg == "--agent-hold-seconds" && hasValue) {
            char* end = nullptr;
            double seconds = std::strtod(args[++i].c_str(), &end);
            if (end == nullptr || *end != '\0' || !(seconds > 0) || seconds > 300) return Usage("bad --agent-hold-seconds");
            options.agent.holdSeconds = seconds;
        } else if (arg == "--agent-max-registered" && hasValue) {
            char* end = nullptr;
            long count = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || count < 0 || count > 4096) return Usage("bad --agent-max-registered");
            options.agent.maxRegisteredServers = static_cast<int>(count);
        } else if (arg == "--analytics-log" && hasValue) {
            options.analyticsLogPath = args[++i];
            if (options.analyticsLogPath.empty()) return Usage("bad --analytics-log");
        } else if (arg == "--qos-port" && hasValue) {
            char* end = nullptr;
            long port = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || port < 0 || port > 65535) return Usage("bad --qos-port");
            options.qosPort = static_cast<int>(port);
        } else if (arg == "--match-size" && hasValue) {
            char* end = nullptr;
            long size = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || size < 1 || size > 20) return Usage("bad --match-size");
            options.matchSize = static_cast<std::size_t>(size);
        } else if (arg == "--match-wait" && hasValue) {
            char* end = nullptr;
            double seconds = std::strtod(args[++i].c_str(), &end);
            if (end == nullptr || *end != '\0' || !(seconds >= 0) || seconds > 3600) return Usage("bad --match-wait");
            options.matchWaitSeconds = seconds;
        } else if (arg == "--match-queues" && hasValue) {
            options.matchQueues.clear();
            std::istringstream list(args[++i]);
            for (std::string queue; std::getline(list, queue, ',');) {
                if (!queue.empty()) options.matchQueues.push_back(queue);
            }
            if (options.matchQueues.empty()) return Usage("bad --match-queues");
        } else if (arg == "--fail-end-match" && hasValue) {
            char* end = nullptr;
            long count = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || args[i].empty() || count < 0 || count > 1000) return Usage("bad --fail-end-match");
            options.failEndMatchCalls = static_cast<int>(count);
        } else if (arg == "--config" && hasValue) {
            ++i;  // read by AppConfig below
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    if (options.agent.gameBinary.empty()) {
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        options.agent.gameBinary = (ec ? std::filesystem::path(args[0]) : self).parent_path() / "marvane";
    }
    Marvane::AppConfig config = Marvane::AppConfig::LoadFromProcess(args);
    options.serverCredential = config.ServerCredential;
    if (options.serverCredential.empty()) {
        std::fprintf(stderr, "[standin] no server credential configured: server calls are refused\n");
    }

    // Signals are taken by one waiting thread, so the server stops cleanly on SIGINT or SIGTERM.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Standin::StandinServer server;
    std::string error;
    if (!server.Start(options, error)) {
        std::fprintf(stderr, "marvane-standin: %s\n", error.c_str());
        return 1;
    }
    std::printf("marvane-standin listening on 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);

    std::thread waiter([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    bool served = server.Run();
    // Run can also end on its own (a listen failure): wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return served ? 0 : 1;
}
