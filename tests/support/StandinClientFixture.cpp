#include "support/StandinClientFixture.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/AppConfig.h"
#include "app/ServiceLocator.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace MarvaneTest {

void StandinClientFixture::SetUp() {
    EngineFixture::SetUp();
    folder = dataFolder / "standin";
    std::filesystem::create_directories(folder);
    http = std::make_unique<Http::CurlHttpClient>();
    Http::HttpClient::Override(http.get());
}

void StandinClientFixture::TearDown() {
    if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
    Marvane::BackendDirectAPI::OnLogoutHandler();
    Marvane::BackendSession::ForgetAllCredentials();
    // The override holds a raw pointer, so it is withdrawn before the client it points to is
    // destroyed.
    Http::HttpClient::Override(nullptr);
    http.reset();
    standin.reset();
    Marvane::AppConfig::Reset();
    EngineFixture::TearDown();
}

void StandinClientFixture::StartStandin(std::vector<std::string> extraArgs, std::filesystem::path contentDir) {
    // The old process has to end before the new one is built, since both use the same database
    // file and port.
    standin.reset();
    StandinProcess::Options options;
    if (!contentDir.empty()) options.contentDir = std::move(contentDir);
    // StandinProcess puts its own --port and --db earlier on the command line; the fixture relies
    // on these later ones taking effect.
    options.extraArgs = {"--db", DatabaseFile().string()};
    if (_port != 0) options.extraArgs.insert(options.extraArgs.end(), {"--port", std::to_string(_port)});
    options.extraArgs.insert(options.extraArgs.end(), extraArgs.begin(), extraArgs.end());
    standin = std::make_unique<StandinProcess>(options);
    ASSERT_TRUE(standin->Running()) << standin->Error();
    _port = standin->Port();
    Marvane::AppConfig::SetCurrent(standin->Config());
}

std::string StandinClientFixture::SignInNewAccount(const std::string& customId) {
    GameBackend::LoginWithCustomIDRequest request;
    request.CustomId = customId;
    request.CreateAccount = true;
    std::string playerId;
    GameBackend::GameBackendClient::LoginWithCustomID(
        request, [&](const GameBackend::LoginResult& result) { playerId = result.PlayerId; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    WaitForReplies(20);
    EXPECT_FALSE(playerId.empty()) << "no sign-in for " << customId;
    return playerId;
}

void StandinClientFixture::WaitForReplies(int settleFrames) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // At least one frame runs even when no request is counted yet. Reaching the limit raises no
    // failure here, so callers check their own results.
    do {
        Frame(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Marvane::BackendDirectAPI::RunningRequestCount() > 0 && std::chrono::steady_clock::now() < deadline);
    for (int i = 0; i < settleFrames; ++i) {
        Frame(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace MarvaneTest
