// marvane-standin: the outside services of the game on one machine. `marvane-standin --help`
// lists every switch with its meaning and default.
//
// The first line on standard output is "marvane-standin listening on 127.0.0.1:<port>" once the
// port is bound.

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConfig.h"
#include "standin/StandinLog.h"
#include "standin/StandinPartsDraw.h"
#include "standin/StandinServer.h"
#include "ProjectPaths.h"

namespace {

// One switch of the command line: its value's name (none for a flag), what it does, its default,
// and how it takes its value (a refusal names the accepted values; empty when taken).
struct Switch {
    // The name carries its leading dashes and is compared whole with the argument, so "--port=80"
    // matches no entry and is refused as unknown.
    const char* name;
    // Null stands for a flag, which PrintHelp allows for. The loop in main takes a following
    // argument for each switch and prints this name when there is none, so each entry of Switches
    // sets it.
    const char* value;
    const char* meaning;
    std::string defaultText;
    // Stores the value and returns an empty string, or returns a noun phrase for what it would
    // have taken. main puts "not" before the phrase: "--match-size 0: not a whole number from 1 to
    // 20".
    std::function<std::string(const std::string& value)> take;
};

// Only digits pass, so a sign, a space or a decimal point is refused, while leading zeros are
// fine: "007" gives 7. Both bounds are accepted values. The limit of 18 digits keeps the number
// below the largest long long, so strtoll cannot overflow.
std::optional<long long> WholeNumber(const std::string& text, long long lowest, long long highest) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return std::nullopt;
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < lowest || value > highest) return std::nullopt;
    return value;
}

// Letting only digits and points through shuts out the signs, exponents, "inf" and "nan" that
// strtod would otherwise take.
std::optional<double> Seconds(const std::string& text, double lowest, double highest, bool lowestTaken) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "1.2.3" leaves end at ".3", and a lone
    // "." leaves it at the start of the text, so both are refused here.
    if (end == nullptr || *end != '\0' || !std::isfinite(value) || value > highest) return std::nullopt;
    // lowestTaken says whether the lower bound itself is a valid value. Both callers pass a bound
    // of 0: --match-wait accepts 0, while --agent-hold-seconds needs more than 0.
    if (lowestTaken ? value < lowest : value <= lowest) return std::nullopt;
    return value;
}

// Empty pieces are dropped and nothing is trimmed: "eu,,us," gives "eu" and "us", while "eu, us"
// keeps the space in its second name. Text made of commas alone gives an empty list, which the
// caller refuses.
std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

std::string Range(long long lowest, long long highest) {
    return "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

// The returned entries write into options and configPath when their take runs, so both must
// outlive the vector. Building the table writes to neither, which lets main print the help from
// the same table that parses the command line.
std::vector<Switch> Switches(Standin::StandinOptions& options, std::string& configPath) {
    // Each helper here wraps a plain setter into a take function: parse, return the accepted form
    // if that fails, otherwise set. A setter therefore sees only values within its bounds, and the
    // narrowing casts in the table rely on that: a port is known to be at most 65535 before it
    // becomes an int.
    auto number = [](long long lowest, long long highest, auto set) {
        return [=](const std::string& text) -> std::string {
            auto value = WholeNumber(text, lowest, highest);
            if (!value) return Range(lowest, highest);
            set(*value);
            return {};
        };
    };
    auto seconds = [](double lowest, double highest, bool lowestTaken, auto set) {
        return [=](const std::string& text) -> std::string {
            auto value = Seconds(text, lowest, highest, lowestTaken);
            char range[96];
            // The wording follows lowestTaken so that it agrees with the test in Seconds: "above 0
            // and at most 300" for one switch, "from 0 and at most 3600" for the other.
            std::snprintf(range, sizeof range, "a number of seconds %s %g and at most %g",
                          lowestTaken ? "from" : "above", lowest, highest);
            if (!value) return range;
            set(*value);
            return {};
        };
    };
    auto path = [](auto set) {
        return [=](const std::string& text) -> std::string {
            if (text.empty()) return "a path";
            set(std::filesystem::path(text));
            return {};
        };
    };
    auto list = [](auto set) {
        return [=](const std::string& text) -> std::string {
            auto items = CommaList(text);
            if (items.empty()) return "one name or more, separated by commas";
            set(std::move(items));
            return {};
        };
    };
    auto code = [](auto set) {
        return [=](const std::string& text) -> std::string {
            // Takes exactly two ASCII capitals: "DE" passes, "de" and "DEU" do not. Only the shape
            // is checked, not whether such a code exists.
            if (text.size() != 2 || text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
                return "a code of two capital letters";
            }
            set(text);
            return {};
        };
    };
    Standin::StandinOptions defaults;
    auto text = [](auto value) { return std::to_string(value); };
    auto secondsText = [](double value) {
        char out[32];
        std::snprintf(out, sizeof out, "%g", value);
        return std::string(out);
    };
    auto joined = [](const std::vector<std::string>& items) {
        std::string out;
        for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
        return out;
    };
    // The setters copy this pointer, so they stay usable after this function has returned, for as
    // long as the options object lives.
    Standin::StandinOptions* o = &options;
    return {
        {"--port", "N", "loopback TCP port of the HTTP services; 0 picks a free one", text(defaults.port),
         number(0, 65535, [o](long long v) { o->port = static_cast<int>(v); })},
        {"--db", "FILE", "the SQLite database of every account and record", defaults.databasePath.string(),
         path([o](std::filesystem::path v) { o->databasePath = std::move(v); })},
        {"--content", "DIR", "the authored content (title data, catalogue, store, static data)", MARVANE_CONTENT_DIR,
         path([o](std::filesystem::path v) { o->contentDir = std::move(v); })},
        {"--title-data", "DIR", "each <key>.json here replaces that title-data entry of the content", "none",
         path([o](std::filesystem::path v) { o->titleDataDir = std::move(v); })},
        {"--config", "FILE",
         "settings file (also MARVANE_CONFIG); its \"serverCredential\" is what match servers must send. "
         "Named but missing or unreadable, the stand-in does not start",
         "none: the built-in local settings, with no credential",
         [&configPath](const std::string& v) -> std::string {
             if (v.empty()) return "a path";
             configPath = v;
             return {};
         }},
        {"--token-lifetime", "SECONDS", "how long a sign-in's entity token stays valid",
         text(defaults.tokenLifetimeSeconds) + " (a day)",
         number(0, 10LL * 365 * 24 * 3600, [o](long long v) { o->tokenLifetimeSeconds = v; })},
        {"--default-continent", "CODE", "continent of every new profile", defaults.defaultLocation.continent,
         code([o](const std::string& v) { o->defaultLocation.continent = v; })},
        {"--default-country", "CODE", "country of every new profile", defaults.defaultLocation.country,
         code([o](const std::string& v) { o->defaultLocation.country = v; })},
        {"--test-now", "UNIX", "tests only: the day-bound functions' clock, fixed at these Unix seconds",
         "the real clock", number(0, 253402300799LL, [o](long long v) { o->testNowUnix = v; })},
        {"--draw-seed", "N", "tests only: fixes the draws of the kart-part templates a bundle grants", "random",
         [](const std::string& v) -> std::string {
             // The largest number of 19 digits still fits an unsigned 64-bit integer, so strtoull
             // cannot overflow.
             if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 19) {
                 return "a whole number from 0";
             }
             // Unlike the other switches this one does not go through options or configPath: the
             // seed is set while the command line is read, before the server starts.
             Standin::StandinPartsDraw::SetSeed(std::strtoull(v.c_str(), nullptr, 10));
             return {};
         }},
        {"--agent-servers", "N", "standby match servers the hosting agent keeps in each region",
         text(defaults.agent.serversPerRegion),
         number(0, 64, [o](long long v) { o->agent.serversPerRegion = static_cast<int>(v); })},
        {"--agent-regions", "A,B", "the regions of the standby servers", joined(defaults.agent.regions),
         list([o](std::vector<std::string> v) { o->agent.regions = std::move(v); })},
        {"--agent-game-binary", "PATH", "the program each standby server runs", "the marvane next to this program",
         path([o](std::filesystem::path v) { o->agent.gameBinary = std::move(v); })},
        {"--agent-root", "DIR", "each server's folder is made under this one; one stand-in owns it at a time",
         "agent-servers next to the database", path([o](std::filesystem::path v) { o->agent.root = std::move(v); })},
        {"--agent-hold-seconds", "S", "how long a notices poll is held when there is nothing to tell",
         secondsText(defaults.agent.holdSeconds),
         seconds(0, 300, false, [o](double v) { o->agent.holdSeconds = v; })},
        {"--agent-max-registered", "N", "servers registered by hand at once", text(defaults.agent.maxRegisteredServers),
         number(0, 4096, [o](long long v) { o->agent.maxRegisteredServers = static_cast<int>(v); })},
        {"--analytics-log", "FILE", "the game's telemetry and player events, one JSON line each",
         "analytics.jsonl next to the database",
         path([o](std::filesystem::path v) { o->analyticsLogPath = std::move(v); })},
        {"--qos-port", "N", "UDP port of the quality-of-service echo on 127.0.0.1; 0 picks a free one",
         text(defaults.qosPort), number(0, 65535, [o](long long v) { o->qosPort = static_cast<int>(v); })},
        {"--match-size", "N", "tickets the matchmaking queue makes a match of", text(defaults.matchSize),
         number(1, 20, [o](long long v) { o->matchSize = static_cast<std::size_t>(v); })},
        {"--match-wait", "SECONDS", "once the oldest ticket has waited this long, a match of fewer is made",
         secondsText(defaults.matchWaitSeconds),
         seconds(0, 3600, true, [o](double v) { o->matchWaitSeconds = v; })},
        {"--match-queues", "A,B", "the queues served; a ticket in another is refused", joined(defaults.matchQueues),
         list([o](std::vector<std::string> v) { o->matchQueues = std::move(v); })},
        {"--fail-end-match", "N", "tests only: the first N EndMatch calls are answered with a server error",
         text(defaults.failEndMatchCalls),
         number(0, 1000, [o](long long v) { o->failEndMatchCalls = static_cast<int>(v); })},
    };
}

// Each switch's meaning is wrapped at 100 columns beside it; its default ends the entry, on a
// line of its own when it does not fit.
void PrintHelp(const std::vector<Switch>& switches) {
    // The left column takes 28 of the 100 characters, which leaves 72 for the meaning and the
    // default.
    constexpr std::size_t kIndent = 28, kWidth = 100;
    std::string text =
        "usage: marvane-standin [options]\n"
        "\n"
        "The game's outside services on one machine: the game backend, the backend functions, the\n"
        "matchmaking queue, the session directory and a hosting agent with its standby match\n"
        "servers, all on 127.0.0.1, with their data in one SQLite file.\n"
        "\n"
        "options:\n";
    const std::string margin(kIndent, ' ');
    for (const Switch& s : switches) {
        std::string line = std::string("  ") + s.name + (s.value ? std::string(" ") + s.value : std::string());
        // At least two spaces must separate the switch from its meaning. "--agent-max-registered
        // N" takes 26 characters with its indent, so it just fits; one character more would put
        // the switch on a line of its own.
        if (line.size() + 2 > kIndent) {
            text += line + "\n";
            line = margin;
        } else {
            line += std::string(kIndent - line.size(), ' ');
        }
        std::istringstream words(s.meaning);
        bool first = true;
        for (std::string word; words >> word; first = false) {
            // The first word never wraps, because the line then holds only the switch or the
            // margin and a break would leave it without any meaning beside it.
            if (!first && line.size() + 1 + word.size() > kWidth) {
                text += line + "\n";
                line = margin + word;
            } else {
                line += (first ? "" : " ") + word;
            }
        }
        const std::string defaultText = "(default: " + s.defaultText + ")";
        // The default is placed as one piece and never split, so one longer than 72 characters
        // runs past the right edge.
        if (line.size() + 1 + defaultText.size() > kWidth) {
            text += line + "\n";
            line = margin + defaultText;
        } else {
            line += " " + defaultText;
        }
        text += line + "\n";
    }
    text += "  -h, --help                this text\n";
    std::fputs(text.c_str(), stdout);
}

// Returns the exit status for a command line or settings that cannot be used: 2, where 1 means
// that the server failed to start or to serve.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "marvane-standin: %s (marvane-standin --help lists the switches)\n", why.c_str());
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
    std::string configPath;
    const std::vector<Switch> switches = Switches(options, configPath);
    // Help is looked for before any switch is taken, so it is printed even when another argument
    // is wrong. This pass does not tell values from switches: "--db -h" prints the help as well.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            PrintHelp(switches);
            return 0;
        }
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const Switch* found = nullptr;
        for (const Switch& s : switches)
            if (arg == s.name) found = &s;
        if (found == nullptr) return Refuse("unknown switch " + arg);
        if (i + 1 >= args.size()) return Refuse(arg + " needs a value: " + found->value);
        // The next argument is the value whatever it looks like: "--db --port" names a database
        // file "--port". When a switch is repeated, the later setter overwrites what the earlier
        // one stored in options.
        const std::string& value = args[++i];
        // Switches before a refused one have already been stored, which has no effect since main
        // returns before anything is started.
        if (std::string refusal = found->take(value); !refusal.empty()) {
            return Refuse(arg + " " + (value.empty() ? std::string("\"\"") : value) + ": not " + refusal);
        }
    }
    if (options.agent.gameBinary.empty()) {
        // The link names the running program itself, so a start through the search path still
        // finds its folder: /opt/game/marvane-standin gives /opt/game/marvane. If the link cannot
        // be read, the folder comes from the program name as it was typed.
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        options.agent.gameBinary = (ec ? std::filesystem::path(args[0]) : self).parent_path() / "marvane";
    }
    if (configPath.empty()) {
        // The environment is asked only when --config was not given, so the switch wins. A
        // variable that is set but empty leaves configPath empty, and the built-in settings are
        // used.
        if (const char* named = std::getenv("MARVANE_CONFIG"); named != nullptr) configPath = named;
    }
    // A settings file that was named and cannot be read is an operator's mistake: starting on the
    // built-in settings would serve every player and refuse every match server.
    Marvane::AppConfig config;
    if (!configPath.empty()) {
        std::string error;
        if (!Marvane::AppConfig::LoadFile(configPath, config, error)) {
            return Refuse("the settings file cannot be used: " + error);
        }
    }
    options.serverCredential = config.ServerCredential;
    if (options.serverCredential.empty()) {
        // Running without a credential is possible only with --agent-servers 0; the server then
        // starts with the warning below.
        if (options.agent.serversPerRegion > 0) {
            return Refuse("no server credential is configured (\"serverCredential\" in the --config file), so the " +
                          std::to_string(options.agent.serversPerRegion) +
                          " standby match servers per region would have every server call refused");
        }
        Standin::StandinLog("no server credential configured: server calls are refused", Standin::StandinLogLevel::Warning);
    }

    // Signals are taken by one waiting thread, so the server stops cleanly on SIGINT or SIGTERM.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must come before Start and before the waiter: a new thread inherits the mask of the
    // thread that creates it, so the signals end none of them. A signal that arrives before
    // sigwait runs stays pending and is taken then.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A start that fails leaves no database of its own making behind.
    std::error_code existsError;
    // Asked before Start, because afterwards a file that Start created could not be told from one
    // that was there already.
    const bool databaseExisted = std::filesystem::exists(options.databasePath, existsError);
    Standin::StandinServer server;
    std::string error;
    if (!server.Start(options, error)) {
        std::fprintf(stderr, "marvane-standin: %s\n", error.c_str());
        // If the check itself failed, the database may have existed, so nothing is removed.
        if (!databaseExisted && !existsError) {
            // The empty suffix is the database file; the others are the files SQLite keeps beside
            // it. Each removal has its own ignored error, since some of them may not exist.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                std::error_code ignored;
                std::filesystem::remove(options.databasePath.string() + suffix, ignored);
            }
        }
        return 1;
    }
    std::printf("marvane-standin listening on 127.0.0.1:%d\n", server.Port());
    // Output to a pipe is held in a buffer, so without the flush a program waiting for this line
    // would not see it while the server runs.
    std::fflush(stdout);

    // Stop is called from this thread because the main thread is busy inside Run. The signal set
    // is copied, while the server is held by reference, so the thread must be joined before main
    // returns.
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
