/*
 * Checks how the application's settings are built from defaults, a file named by the environment
 * and a file named on the command line, and what the one-line summary reveals of them. Each test
 * writes its JSON files to a folder of its own process and loads them through the same entry point
 * the program uses with its arguments. Bad input must never stop the load: a wrong member is
 * skipped and an unusable file leaves the defaults. Captured log lines show which of these
 * happened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppConfig.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::AppConfig;
namespace fs = std::filesystem;

class AppConfigTest : public EngineFixture {
protected:
    // The process id in the folder name keeps test processes running at the same time apart.
    // Unsetting the variable stops a setting in the developer's own shell from changing the
    // defaults under test.
    void SetUp() override {
        EngineFixture::SetUp();
        folder = fs::temp_directory_path() / ("marvane-config-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::unsetenv("MARVANE_CONFIG");
    }
    void TearDown() override {
        ::unsetenv("MARVANE_CONFIG");
        fs::remove_all(folder);
        AppConfig::Reset();
        EngineFixture::TearDown();
    }
    // The stream is a temporary that closes at the end of its statement, so the whole text is in
    // the file before the path is handed back.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }
    fs::path folder;
};

TEST_F(AppConfigTest, DefaultsPointAtTheLocalStandinAndHoldNoSecret) {
    AppConfig config = AppConfig::LoadFromProcess({"marvane"});
    EXPECT_EQ(config.BackendUri, "http://127.0.0.1:8470/api/");
    EXPECT_EQ(config.LocalFunctionServer, "http://127.0.0.1:8470/api/");
    EXPECT_EQ(config.GameBackendUri, "http://127.0.0.1:8470/");
    EXPECT_TRUE(config.FunctionAccessKeys.empty());
    EXPECT_TRUE(config.ServerCredential.empty());
}

TEST_F(AppConfigTest, TheCommandLineFileWinsOverTheEnvironmentOne) {
    std::string fromEnv = Write("env.json", R"({"titleId": "from-env"})");
    std::string fromArgs = Write("args.json", R"({"titleId": "from-args", "functionAccessKeys": {"GetMatch": "k=="}})");
    ::setenv("MARVANE_CONFIG", fromEnv.c_str(), 1);
    // Loading once without the option proves that the environment file is really found; only then
    // does the next load show that the command line wins over it.
    EXPECT_EQ(AppConfig::LoadFromProcess({"marvane"}).TitleId, "from-env");
    AppConfig config = AppConfig::LoadFromProcess({"marvane", "--config", fromArgs});
    EXPECT_EQ(config.TitleId, "from-args");
    EXPECT_EQ(config.AccessKey("GetMatch"), "k==");
    // A function without a key gives no value at all, which callers can tell from a key that is
    // empty.
    EXPECT_FALSE(config.AccessKey("FocusReport").has_value());
}

TEST_F(AppConfigTest, BadMembersAreSkippedAndABadFileKeepsTheDefaults) {
    // Four faults of two kinds are mixed with good members: the numeric address keeps its default,
    // the unknown member is reported, and the numeric key is dropped, leaving FocusReport as the
    // one entry.
    std::string path = Write("mixed.json", R"({"backendUri": 5, "serverCredential": "s", "colour": "red",
                                               "functionAccessKeys": {"GetMatch": 1, "FocusReport": "f"}})");
    AppConfig config = AppConfig::LoadFromProcess({"marvane", "--config", path});
    EXPECT_EQ(config.BackendUri, "http://127.0.0.1:8470/api/");
    EXPECT_EQ(config.ServerCredential, "s");
    EXPECT_EQ(config.FunctionAccessKeys.size(), 1u);
    EXPECT_TRUE(logs->Contains("\"backendUri\" is not a text"));
    EXPECT_TRUE(logs->Contains("unknown member \"colour\""));

    // One file cannot be parsed, one parses to a list instead of an object, and one does not
    // exist. All three must end in the defaults.
    for (const std::string& bad : {Write("broken.json", "{oops"), Write("list.json", "[1]"),
                                   (folder / "missing.json").string()}) {
        SCOPED_TRACE(bad);
        // Without this the error lines of the earlier files would be added to the count, which has
        // to be exactly one per file.
        logs->Clear();
        AppConfig fallback = AppConfig::LoadFromProcess({"marvane", "--config", bad});
        EXPECT_EQ(fallback.ServerCredential, "");
        EXPECT_EQ(fallback.BackendUri, "http://127.0.0.1:8470/api/");
        EXPECT_EQ(logs->Lines(Engine::LogType::Error).size(), 1u);
    }
}

TEST_F(AppConfigTest, TheSummaryNamesAddressesWithoutQueriesAndNoSecret) {
    AppConfig config;
    // The query of the address carries a key of its own, so the summary has to cut the address at
    // the question mark as well as leave out the separate secrets.
    config.BackendUri = "https://functions.example/api/?code=leak";
    config.LocalFunctionServer = "";
    config.FunctionAccessKeys = {{"GetMatch", "very-secret-key=="}};
    config.ServerCredential = "server-secret";
    config.LogSummary();
    ASSERT_EQ(logs->Lines().size(), 1u);
    const std::string& line = logs->Lines()[0];
    EXPECT_NE(line.find("https://functions.example/api/"), std::string::npos);
    EXPECT_EQ(line.find("leak"), std::string::npos);
    EXPECT_EQ(line.find("very-secret-key"), std::string::npos);
    EXPECT_EQ(line.find("server-secret"), std::string::npos);
    EXPECT_NE(line.find("server credential set"), std::string::npos);
}

TEST_F(AppConfigTest, TheHostingAgentSettingsHaveTheirDefaultsAndTheTokenIsNeverLogged) {
    AppConfig defaults = AppConfig::LoadFromProcess({"marvane"});
    EXPECT_EQ(defaults.HostingAgentUri, "http://127.0.0.1:8470/agent/");
    EXPECT_TRUE(defaults.HostingAgentToken.empty());
    EXPECT_TRUE(defaults.HostingRegion.empty());
    EXPECT_TRUE(defaults.HostingLogFolder.empty());
    EXPECT_EQ(defaults.HostingAgentSilenceSeconds, 60.0);
    EXPECT_TRUE(defaults.SourceFile.empty());

    std::string path = Write("agent.json", R"({"hostingAgentUri": "http://127.0.0.1:9000/agent/",
        "hostingAgentToken": "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "hostingRegion": "NorthEurope",
        "hostingLogFolder": "/srv/marvane/logs/s1", "hostingAgentSilenceSeconds": 90})");
    AppConfig config = AppConfig::LoadFromProcess({"marvane", "--config", path});
    EXPECT_EQ(config.HostingAgentSilenceSeconds, 90.0);
    EXPECT_EQ(config.SourceFile, path);
    // A text where a number belongs is treated like the other bad members, so the silence limit
    // stays at 60.
    EXPECT_EQ(AppConfig::LoadFromProcess({"marvane", "--config", Write("silence.json",
                                                                      R"({"hostingAgentSilenceSeconds": "soon"})")})
                  .HostingAgentSilenceSeconds,
              60.0);
    EXPECT_EQ(config.HostingAgentUri, "http://127.0.0.1:9000/agent/");
    EXPECT_EQ(config.HostingAgentToken, "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    EXPECT_EQ(config.HostingRegion, "NorthEurope");
    EXPECT_EQ(config.HostingLogFolder, "/srv/marvane/logs/s1");
    // The log has not been cleared since the start of the test, so this covers every hosting
    // member in both files.
    EXPECT_FALSE(logs->Contains("unknown member"));

    logs->Clear();
    config.LogSummary();
    ASSERT_EQ(logs->Lines().size(), 1u);
    EXPECT_EQ(logs->Lines()[0].find("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), std::string::npos);
    // The summary tells that a token is present, which helps with a wrong setup, without giving
    // any part of its value.
    EXPECT_NE(logs->Lines()[0].find("agent token set"), std::string::npos);
}

}  // namespace
}  // namespace MarvaneTest
