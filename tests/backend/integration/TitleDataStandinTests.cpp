#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "app/AppConfig.h"
#include "app/ServiceLocator.h"
#include "backend/BackendDirectAPI.h"
#include "backend/GameConfigManager.h"
#include "backend/TitleDataManager.h"
#include "platform/engine/Application.h"
#include "platform/http/CurlHttpClient.h"
#include "support/EngineFixture.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;

// A content folder whose only title data is the given settings entry plus the authored minimum
// and maintenance entries.
class ContentFolder {
public:
    explicit ContentFolder(const std::string& settings) {
        std::string pattern = (fs::temp_directory_path() / "marvane-content-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in the buffer itself and returns that buffer,
        // so the pattern must be a writable string that is still alive here.
        _path = ::mkdtemp(pattern.data());
        fs::create_directories(_path / "titledata");
        std::ofstream(_path / "titledata" / "settings_PROD1.json") << settings;
        fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content" / "titledata";
        for (const char* key : {"MinBuildNumber_PROD1.json", "MaintenanceMode_PROD1.json"}) {
            fs::copy_file(authored / key, _path / "titledata" / key);
        }
    }
    ~ContentFolder() {
        // With an error code remove_all reports failure there and does not throw, which matters in
        // a destructor.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// The match server's start: "-server" on the command line, the registry's title data and game
// configuration, an HTTP client polled by the frame loop, and a stand-in.
class MatchServerTitleDataTest : public EngineFixture {
protected:
    // The folder must exist before the process that serves it, and the process before its
    // configuration can be read. Helpers with fatal assertions return only from themselves, so
    // callers go on to check the event count.
    void StartWith(const std::string& settings, bool giveCredential = true) {
        content = std::make_unique<ContentFolder>(settings);
        StandinProcess::Options options;
        options.contentDir = content->Path();
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        Marvane::AppConfig config = standin->Config();
        if (!giveCredential) config.ServerCredential = "";
        Marvane::AppConfig::SetCurrent(config);
        http = std::make_unique<Http::CurlHttpClient>();
        // The override is a plain pointer. The fixture keeps ownership and must clear it before
        // destroying the client.
        Http::HttpClient::Override(http.get());

        // Set before the managers are built and started, so they see a server command line from
        // the beginning.
        Engine::Application::SetCommandLine({"marvane", "-server", "-batchmode", "-nographics"});
        titleData = std::make_unique<Marvane::TitleDataManager>();
        gameConfig = std::make_unique<Core::Managers::GameConfigManager>();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::TitleDataManager>(titleData.get());
        registry->Add<Core::Managers::GameConfigManager>(gameConfig.get());
        // Subscribed before the services start, so the first answer cannot be missed.
        titleData->OnGetTitleData.Subscribe([this](const Marvane::TitleDataMap*) { ++events; });
        registry->InitServices();
    }

    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        Marvane::BackendDirectAPI::OnLogoutHandler();
        // Closing the test's connections first lets the stand-in stop at once.
        Http::HttpClient::Override(nullptr);
        http.reset();
        gameConfig.reset();
        titleData.reset();
        standin.reset();
        content.reset();
        Engine::Application::SetCommandLine(std::vector<std::string>{"marvane"});
        Marvane::AppConfig::Reset();
        EngineFixture::TearDown();
    }

    // Runs frames in real time until the fetch has answered (or 10 s pass).
    void WaitForReply() {
        // A steady clock, so a change of the system time cannot shorten or stretch the wait.
        // Running out of time is not a failure here; the tests' own checks then find no event.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Marvane::BackendDirectAPI::RunningRequestCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame(0.001f);
    }

    std::unique_ptr<ContentFolder> content;
    std::unique_ptr<StandinProcess> standin;
    std::unique_ptr<Http::CurlHttpClient> http;
    std::unique_ptr<Marvane::TitleDataManager> titleData;
    std::unique_ptr<Core::Managers::GameConfigManager> gameConfig;
    // Counts title data events; 1 means a single successful fetch, and 0 a refused one.
    int events = 0;
};

TEST_F(MatchServerTitleDataTest, FetchesTitleDataAtStartAndAppliesOnlyWhatTheSettingsName) {
    // Four members, each a different case: a valid number, an unknown name, text where a number
    // belongs, and a whole number for a float field. A bad member must not stop the ones after it.
    StartWith(R"({"GameConfigManager": {"KartRespawnTime": 4, "Unknown": 1, "MaxCommonZones": "two", "HealthFixInterval": 1}})");
    WaitForReply();
    ASSERT_EQ(events, 1);
    ASSERT_NE(titleData->TitleData(), nullptr);
    // The settings written by this test plus the two files copied from the source tree.
    EXPECT_EQ(titleData->TitleData()->size(), 3u);
    EXPECT_TRUE(titleData->ContainsKey("settings_PROD1"));
    EXPECT_TRUE(titleData->ContainsKey("MinBuildNumber_PROD1"));
    EXPECT_FALSE(titleData->ContainsKey("Perks_PROD1"));

    EXPECT_EQ(gameConfig->KartRespawnTime, 4);
    EXPECT_FLOAT_EQ(gameConfig->HealthFixInterval, 1.0f);
    EXPECT_EQ(gameConfig->MaxCommonZones, 3);  // the wrongly typed member is skipped
    // Not named in the settings, so it keeps its default.
    EXPECT_EQ(gameConfig->KartInvincibilityDuration, 5);
    EXPECT_TRUE(logs->Contains("doesn't have a field named <i>Unknown</i>"));
    EXPECT_TRUE(logs->Contains("kept its value of <i>MaxCommonZones</i>"));
    // No log line, of whatever type, may contain the server credential.
    for (const auto& line : logs->Lines()) {
        EXPECT_EQ(line.find(standin->ServerCredential()), std::string::npos) << line;
    }
}

TEST_F(MatchServerTitleDataTest, WithoutTheCredentialTheStandinRefuses) {
    StartWith(R"({"GameConfigManager": {"KartRespawnTime": 4}})", false);
    WaitForReply();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(titleData->TitleData(), nullptr);
    // The settings ask for 4, so 6 shows that the default stayed when the fetch was refused.
    EXPECT_EQ(gameConfig->KartRespawnTime, 6);
    EXPECT_TRUE(logs->Contains("NotAuthorized"));
}

TEST_F(MatchServerTitleDataTest, TheAuthoredSettingsKeepTheDefaults) {
    std::ifstream authored(fs::path(MARVANE_SOURCE_DIR) / "content" / "titledata" / "settings_PROD1.json");
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(authored)), std::istreambuf_iterator<char>());
    StartWith(text);
    WaitForReply();
    ASSERT_EQ(events, 1);
    // Compared with a fresh object and not with fixed numbers, so a changed default must be
    // matched in the authored file.
    Core::Managers::GameConfigManager defaults;
    EXPECT_EQ(gameConfig->KartRespawnTime, defaults.KartRespawnTime);
    EXPECT_EQ(gameConfig->MaxCommonZones, defaults.MaxCommonZones);
    EXPECT_FLOAT_EQ(gameConfig->HealthFixInterval, defaults.HealthFixInterval);
    EXPECT_FALSE(logs->Contains("JSON deserialization"));
    // The authored minimum lets this build play.
    EXPECT_FALSE(gameConfig->CheckUpdatesInternal());
}

}  // namespace
}  // namespace MarvaneTest
