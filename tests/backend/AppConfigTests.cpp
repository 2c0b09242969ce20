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
    EXPECT_EQ(AppConfig::LoadFromProcess({"marvane"}).TitleId, "from-env");
    AppConfig config = AppConfig::LoadFromProcess({"marvane", "--config", fromArgs});
    EXPECT_EQ(config.TitleId, "from-args");
    EXPECT_EQ(config.AccessKey("GetMatch"), "k==");
    EXPECT_FALSE(config.AccessKey("FocusReport").has_value());
}

TEST_F(AppConfigTest, BadMembersAreSkippedAndABadFileKeepsTheDefaults) {
    std::string path = Write("mixed.json", R"({"backendUri": 5, "serverCredential": "s", "colour": "red",
                                               "functionAccessKeys": {"GetMatch": 1, "FocusReport": "f"}})");
    AppConfig config = AppConfig::LoadFromProcess({"marvane", "--config", path});
    EXPECT_EQ(config.BackendUri, "http://127.0.0.1:8470/api/");
    EXPECT_EQ(config.ServerCredential, "s");
    EXPECT_EQ(config.FunctionAccessKeys.size(), 1u);
    EXPECT_TRUE(logs->Contains("\"backendUri\" is not a text"));
    EXPECT_TRUE(logs->Contains("unknown member \"colour\""));

    for (const std::string& bad : {Write("broken.json", "{oops"), Write("list.json", "[1]"),
                                   (folder / "missing.json").string()}) {
        SCOPED_TRACE(bad);
        logs->Clear();
        AppConfig fallback = AppConfig::LoadFromProcess({"marvane", "--config", bad});
        EXPECT_EQ(fallback.ServerCredential, "");
        EXPECT_EQ(fallback.BackendUri, "http://127.0.0.1:8470/api/");
        EXPECT_EQ(logs->Lines(Engine::LogType::Error).size(), 1u);
    }
}

TEST_F(AppConfigTest, TheSummaryNamesAddressesWithoutQueriesAndNoSecret) {
    AppConfig config;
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

}  // namespace
}  // namespace MarvaneTest
