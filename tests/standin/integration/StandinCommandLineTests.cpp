#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProcessWaits.h"
#include "support/ProgramRun.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;

ProgramRun RunStandin(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    args.insert(args.begin(), StandinProcess::Executable().string());
    return RunProgram(args, 30.0, environment);
}

// A folder of the test's own, removed with it.
struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "marvane-standin-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The switches the help text lists ("  --port N   ...").
std::vector<std::string> ListedSwitches(const std::string& help) {
    std::vector<std::string> names;
    const std::regex line(R"(^  (--[a-z-]+)( [A-Z,]+)?\s)");
    std::istringstream lines(help);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) names.push_back(match[1]);
    }
    return names;
}

TEST(StandinCommandLine, HelpListsEverySwitchWithItsMeaningAndDefault) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        ProgramRun run = RunStandin({help});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind("usage: marvane-standin [options]", 0), 0u) << run.out;
        const std::vector<std::string> listed = ListedSwitches(run.out);
        const std::set<std::string> expected = {
            "--port", "--db", "--content", "--title-data", "--config", "--token-lifetime", "--default-continent",
            "--default-country", "--test-now", "--draw-seed", "--agent-servers", "--agent-regions",
            "--agent-game-binary", "--agent-root", "--agent-hold-seconds", "--agent-max-registered",
            "--analytics-log", "--qos-port", "--match-size", "--match-wait", "--match-queues", "--fail-end-match"};
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected) << run.out;
        EXPECT_EQ(ProcessWaits::CountOf(run.out, "(default: "), expected.size()) << "every switch has a default";
        EXPECT_NE(run.out.find("\n  -h, --help "), std::string::npos);
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
        // An entry runs from its switch to the next one.
        auto entry = [&](const std::string& name) {
            const std::size_t start = run.out.find("\n  " + name + " ");
            if (start == std::string::npos) return std::string();
            return run.out.substr(start, run.out.find("\n  -", start + 1) - start);
        };
        EXPECT_NE(entry("--port").find("loopback TCP port of the HTTP services; 0 picks a free one"), std::string::npos);
        EXPECT_NE(entry("--port").find("(default: 8470)"), std::string::npos) << entry("--port");
        EXPECT_NE(entry("--config").find("Named but missing or unreadable"),
                  std::string::npos)
            << entry("--config");
        EXPECT_NE(run.out.find("(default: PROD1_default)"), std::string::npos);
    }
}

TEST(StandinCommandLine, AMissingOrBadValueIsNamedWithWhatIsAccepted) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--db"}, "--db needs a value: FILE"},
        {{"--port", "1", "--agent-regions"}, "--agent-regions needs a value: A,B"},
        {{"--port", "70000"}, "--port 70000: not a whole number from 0 to 65535"},
        {{"--port", "-1"}, "--port -1: not a whole number from 0 to 65535"},
        {{"--port", "80x"}, "--port 80x: not a whole number from 0 to 65535"},
        {{"--agent-servers", "65"}, "--agent-servers 65: not a whole number from 0 to 64"},
        {{"--agent-hold-seconds", "0"}, "--agent-hold-seconds 0: not a number of seconds above 0 and at most 300"},
        {{"--match-wait", "nan"}, "--match-wait nan: not a number of seconds from 0 and at most 3600"},
        {{"--agent-regions", ","}, "--agent-regions ,: not one name or more, separated by commas"},
        {{"--default-continent", "Europe"}, "--default-continent Europe: not a code of two capital letters"},
        {{"--db", ""}, "--db \"\": not a path"},
        {{"--frobnicate"}, "unknown switch --frobnicate"},
        {{"--port", "0", "db.sqlite"}, "unknown switch db.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ProgramRun run = RunStandin(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, std::string("marvane-standin: ") + c.message + " (marvane-standin --help lists the switches)\n");
        EXPECT_EQ(run.out, "") << "it never started";
    }
}

// A typo in the settings path once started a stand-in on the built-in settings, whose match
// servers had every server call refused: a named file must be there and read.
TEST(StandinCommandLine, ANamedSettingsFileThatCannotBeUsedOrAnAgentWithoutACredentialRefusesTheStart) {
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path db = folder.path / "standin.sqlite";
    std::ofstream(folder.path / "broken.json") << "{\"serverCredential\": ";
    std::ofstream(folder.path / "empty.json") << "{}";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string message;
    };
    const std::string missing = (folder.path / "missing.json").string();
    const std::vector<Case> cases = {
        {{"--config", missing}, {}, "the settings file cannot be used: cannot open " + missing},
        {{}, {{"MARVANE_CONFIG", missing}}, "the settings file cannot be used: cannot open " + missing},
        {{"--config", (folder.path / "broken.json").string()}, {}, "the settings file cannot be used: "},
        {{"--config", folder.path.string()}, {}, "the settings file cannot be used: "},
        {{"--config", (folder.path / "empty.json").string(), "--agent-servers", "1"},
         {},
         "no server credential is configured (\"serverCredential\" in the --config file), so the 1 standby match "
         "servers per region would have every server call refused"},
        {{"--agent-servers", "2"}, {}, "no server credential is configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--port", "0", "--qos-port", "0", "--db", db.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramRun run = RunStandin(args, c.environment);
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_EQ(run.err.rfind("marvane-standin: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(run.out.find("listening"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(db)) << "a refused start makes no database";
    }
}

TEST(StandinCommandLine, AStartThatFailsLeavesNoNewDatabaseAndKeepsAnOldOne) {
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    // Content without its title data fails the start after the database is made.
    fs::create_directories(folder.path / "content");
    const fs::path db = folder.path / "fresh.sqlite";
    ProgramRun run = RunStandin({"--port", "0", "--qos-port", "0", "--db", db.string(), "--content",
                                 (folder.path / "content").string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_FALSE(fs::exists(db)) << run.err;
    EXPECT_FALSE(fs::exists(db.string() + "-wal"));

    // One that was there before is kept.
    const fs::path kept = folder.path / "kept.sqlite";
    {
        StandinProcess::Options options;
        options.extraArgs = {"--db", kept.string()};
        StandinProcess standin(options);
        ASSERT_TRUE(standin.Running()) << standin.Error();
    }
    run = RunStandin({"--port", "0", "--qos-port", "0", "--db", kept.string(), "--content", (folder.path / "content").string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
}  // namespace MarvaneTest
