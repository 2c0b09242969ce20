#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpSessionDirectory.h"
#include "platform/net/NetworkRuntime.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

// The network service on the process's own runtime, with no directory of a test: the match server
// publishes in the configured backend's directory with its credential and the agent token of the
// server the stand-in's hosting agent activated for the session, a client lists from it.
class NetworkServiceDirectory : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
    }
    void TearDown() override {
        if (network) {
            network->Shutdown();
            network->Dispose();
        }
        Net::NetworkRuntime::Main().Shutdown();
        RunFor(0.2);
        Engine::Application::SetCommandLine({"marvane"});
        StandinClientFixture::TearDown();
    }

    Marvane::NetworkManager* Service() {
        network = Engine::GameObject::Create("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->Init();
        // The process's runtime keeps the settings of its last start, an earlier test's directory
        // among them; the service starts here as it does in a fresh process.
        network->RuntimeSettings().Directory.reset();
        network->RuntimeSettings().HostBind = Net::Endpoint::Loopback(0);
        network->RuntimeSettings().ClientBind = Net::Endpoint::Loopback(0);
        network->RuntimeSettings().SessionListRefreshSeconds = 0.2;
        return network;
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void RunFor(double seconds) { RunUntil([] { return false; }, seconds); }

    std::vector<Net::SessionInfo> Listed() {
        Net::HttpSessionDirectory reader(standin->BaseUrl(), "");
        std::optional<std::vector<Net::SessionInfo>> listed;
        reader.List("eu", [&](bool ok, const std::vector<Net::SessionInfo>& sessions) {
            listed = ok ? sessions : std::vector<Net::SessionInfo>{};
        });
        RunUntil([&] { return listed.has_value(); });
        return listed.value_or(std::vector<Net::SessionInfo>{});
    }

    Marvane::NetworkManager* network = nullptr;
};

TEST_F(NetworkServiceDirectory, TheMatchServerPublishesInTheBackendsDirectoryWithItsCredentialAndAgentToken) {
    // The session is listed only for the server the agent activated for it: the service sends the
    // settings' agent token along with the credential.
    AgentAllocation allocation = AllocateByHand(*standin, "wired-1");
    ASSERT_TRUE(allocation.Allocated()) << allocation.error;
    Marvane::AppConfig config = Marvane::AppConfig::Current();
    config.HostingAgentToken = allocation.agentToken;
    Marvane::AppConfig::SetCurrent(config);
    Engine::Application::SetCommandLine({"marvane", "-server", "-batchmode", "-nographics"});
    Service()->StartAsServer(true);
    ASSERT_TRUE(RunUntil([&] { return network->IsServer(); }));
    Net::NetworkRuntime::Main().CreateSession(
        "wired-1", Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeCity, 31), 20);
    ASSERT_TRUE(RunUntil([&] { return !Listed().empty(); }));
    auto listed = Listed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].HostName, "wired-1");
    EXPECT_EQ(Marvane::MatchSessionProperties::ReadRandomSeed(listed[0].Properties), 31);
}

TEST_F(NetworkServiceDirectory, AClientListsTheBackendsSessionsAndAnInAppHostPublishesNothing) {
    // Outside the match server the host has no credential: the directory turns its session away.
    Service()->StartAsServer(true);
    ASSERT_TRUE(RunUntil([&] { return network->IsServer(); }));
    Net::NetworkRuntime::Main().CreateSession(
        "phone-host", Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeCity, 5), 19);
    RunFor(0.5);
    EXPECT_TRUE(Listed().empty());

    AgentAllocation allocation = AllocateByHand(*standin, "wired-2");
    ASSERT_TRUE(allocation.Allocated()) << allocation.error;
    Net::HttpSessionDirectory publisher(standin->BaseUrl(), standin->ServerCredential(), allocation.agentToken);
    Net::SessionInfo session;
    session.Id = "3f2b8a4e-0000-4000-8000-000000000001";
    session.HostName = "wired-2";
    session.Region = "eu";
    session.HostEndpoint = Net::Endpoint::Loopback(50999);
    session.ConnectionsMax = 20;
    session.Properties = Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeDesert, 8);
    std::optional<bool> published;
    publisher.Publish(session, [&](bool ok, const std::string&) { published = ok; });
    ASSERT_TRUE(RunUntil([&] { return published.has_value(); }));
    ASSERT_TRUE(*published);

    network->StartAsClient();
    ASSERT_TRUE(RunUntil([&] { return !Net::NetworkRuntime::Main().SessionList().empty(); }))
        << ::testing::PrintToString(logs->Lines(Engine::LogType::Error));
    EXPECT_EQ(Net::NetworkRuntime::Main().SessionList()[0].HostName, "wired-2");
}

}  // namespace
}  // namespace MarvaneTest
