#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/WzRandom.h"
#include "backend/dto/FunctionResults.h"
#include "backend/model/User.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"

namespace {

using Marvane::ClientProtocolToken;
using Marvane::NetworkManager;

// The client session with the player, the watchdog and the roster under the test's control.
class TestClient : public Marvane::ClientNetworkManager {
public:
    using ClientNetworkManager::ClientNetworkManager;
    ::Model::User* user = nullptr;
    bool tracking = true;
    std::string bots;
    int draws = 0;

protected:
    ::Model::User* CurrentUser() override { return user; }
    bool IsTracking() override { return tracking; }
    bool PreventJoinSessionAfterReturnToLobby() override { return true; }
    std::string ExpectedBots() override { return bots; }
    std::string DrawExpectedBots() override {
        ++draws;
        bots = "drawn_1_0_2";
        return bots;
    }
};

// A host runtime that publishes a session; nothing of the game on it.
struct SessionHost {
    std::unique_ptr<Net::NetworkRuntime> runtime = std::make_unique<Net::NetworkRuntime>();
    MarvaneTest::MatchRecordingListener* listener = nullptr;
    explicit SessionHost(const std::string& name) {
        Marvane::MatchSessionProperties::RegisterTokens(runtime->Tokens());
        listener = Engine::GameObject::Create(name)->AddComponent<MarvaneTest::MatchRecordingListener>();
        runtime->BindListener(*listener);
    }
    Net::NetworkRuntime* operator->() { return runtime.get(); }
};

class ClientSession : public MarvaneTest::MatchSimNetFixture {
protected:
    void SetUp() override {
        SimNetFixture::SetUp();
        network = Engine::GameObject::Create("NetworkManager")->AddComponent<NetworkManager>();
        network->UseRuntime(&clientRuntime);
        network->Init();
        network->RuntimeSettings() = Settings();
        user.Name = "Racer";
        user.backendPlayerId = "B0B";
        user.AuthenticationContext = ::Model::SessionContext{"B0B", "ticket-of-bob", "entity"};
    }
    void TearDown() override {
        client.reset();
        clientRuntime.Shutdown();
        network->Dispose();
        hosts.clear();
        SimNetFixture::TearDown();
    }

    SessionHost& Host(const std::string& sessionName, std::uint16_t port, int seed) {
        hosts.push_back(std::make_unique<SessionHost>(sessionName));
        SessionHost& host = *hosts.back();
        Net::RuntimeSettings settings = Settings();
        settings.HostBind = Net::Endpoint::Loopback(port);
        host->StartHost(settings);
        Frame();
        host->CreateSession(sessionName, Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeCity, seed));
        Frame();
        return host;
    }
    TestClient& Client() {
        clientRuntime.RegisterTokenClass<ClientProtocolToken>("ClientProtocolToken");
        Marvane::MatchSessionProperties::RegisterTokens(clientRuntime.Tokens());
        clientRuntime.StartClient(network->RuntimeSettings());
        client = std::make_unique<TestClient>(*network);
        client->user = &user;
        return *client;
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    Net::NetworkRuntime clientRuntime;
    NetworkManager* network = nullptr;
    ::Model::User user;
    std::unique_ptr<TestClient> client;
    std::vector<std::unique_ptr<SessionHost>> hosts;
};

// Two sessions carry the match id as name: the first listed is joined, with the player's token,
// and the shared generator draws what the host's seed gives.
TEST_F(ClientSession, JoinsTheFirstSessionNamedByTheMatchIdAndSeedsTheSharedRandom) {
    Host("other-match", 7776, 5);
    SessionHost& first = Host("match-7", 7777, 1234567);
    SessionHost& second = Host("match-7", 7778, 99);
    TestClient& session = Client();
    session.SetMatchmakingId("match-7");
    ASSERT_TRUE(RunUntil([&] { return clientRuntime.ServerConnection() != nullptr; }, 10));
    Run(1);

    ASSERT_TRUE(session.CurrentSession().has_value());
    EXPECT_EQ(session.CurrentSession()->HostName, "match-7");
    EXPECT_EQ(clientRuntime.ServerConnection()->RemoteEndPoint().Port, 7777);
    EXPECT_EQ(session.ConnectionId(), 2);
    EXPECT_TRUE(logs->Contains("<color=magenta>My ConnectionId is set to: 2</color>"));
    ASSERT_EQ(first->Connections().size(), 1u);
    EXPECT_TRUE(second->Connections().empty());

    Tools::WzRandom::Generator expected(1234567);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tools::WzRandom::Next(1000), expected.Next(1000)) << "draw " << i;

    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(first->Connections().front()->ConnectToken());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->name, "Racer");
    EXPECT_EQ(token->backendId, "B0B");
    EXPECT_EQ(token->backendClientSessionTicket, "ticket-of-bob");
    EXPECT_EQ(token->environment, "PROD1");
    EXPECT_EQ(token->playerId, 0);
    EXPECT_EQ(token->expectedBots, "drawn_1_0_2") << "an empty roster is drawn before the join";
    EXPECT_EQ(session.draws, 1);
    EXPECT_TRUE(logs->Contains("JoinSession bots were empty, creating now."));
}

TEST_F(ClientSession, AListBeforeTheMatchIdMatchesNothingAndAMatchmadeClientShowsNoList) {
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingClient);
    Host("match-7", 7777, 1);
    TestClient& session = Client();
    Run(5);
    EXPECT_TRUE(logs->Contains("Session list updated before MatchId is known"));
    EXPECT_FALSE(session.CurrentSession().has_value());
    EXPECT_EQ(clientRuntime.ServerConnection(), nullptr);

    // Once the id is known the next change of the list joins, with the roster the player had.
    session.bots = "kept_0_0_0";
    session.SetMatchmakingId("match-7");
    Host("another-match", 7779, 3);
    ASSERT_TRUE(RunUntil([&] { return clientRuntime.ServerConnection() != nullptr; }, 10));
    EXPECT_EQ(session.draws, 0);
}

TEST_F(ClientSession, AJoinAfterTheReturnToTheLobbyIsRefusedAndTheRuntimeStopped) {
    Host("match-7", 7777, 1);
    TestClient& session = Client();
    session.tracking = false;
    session.SetMatchmakingId("match-7");
    Run(5);
    EXPECT_TRUE(logs->Contains("Prevented JoinSession because we were already disconnected!"));
    EXPECT_FALSE(clientRuntime.IsRunning());
    EXPECT_FALSE(session.CurrentSession().has_value());
}

TEST_F(ClientSession, ASessionWithoutASeedKeepsTheGeneratorsSequence) {
    Tools::WzRandom::SetSeed(42);
    Tools::WzRandom::Generator expected(42);
    TestClient& session = Client();
    Net::SessionInfo info;
    info.HostName = "match-7";
    info.HostEndpoint = HostEndpoint();
    session.JoinSession(info, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tools::WzRandom::Next(1000), expected.Next(1000));
}

TEST_F(ClientSession, TheConnectTokenDescribesTheSelectedKartItsSkinAndPerks) {
    using Marvane::Enumerators::KartId;
    using Marvane::Enumerators::Perk;
    auto kart = std::make_shared<::Model::UserKartData>(KartId::BattleKart1);
    kart->selected = true;
    kart->skinData.skinData = {{1, true, false}, {7, true, true}};
    user.KartsDataContainer().Karts = {kart};

    auto token = Marvane::ClientNetworkManager::BuildConnectToken(user);
    EXPECT_EQ(token->kartId, static_cast<int>(KartId::BattleKart1));
    EXPECT_EQ(token->skinId, 7);
    EXPECT_TRUE(token->perks.empty()) << "no perk record: an empty list";
    EXPECT_EQ(token->continentCode, 0);
    EXPECT_TRUE(logs->Contains("LeaderboardContinent is null. Switching to default continent code: 0"));

    Marvane::DTO::UserKartPerksData perks;
    perks.purchasedPerks = {Perk::Amped, Perk::BountyHunter};
    user.PerksDataContainer().UpdatePerk(KartId::BattleKart1, perks);
    token = Marvane::ClientNetworkManager::BuildConnectToken(user);
    EXPECT_EQ(token->perks, (std::vector<std::int32_t>{1, 3}));
}

TEST_F(ClientSession, OnAHostTheConnectionIdStaysOne) {
    clientRuntime.StartHost(Settings());
    Frame();
    TestClient host(*network);
    SessionHost& guest = *hosts.emplace_back(std::make_unique<SessionHost>("Guest"));
    guest->StartClient(Settings());
    Frame();
    guest->Connect(HostEndpoint());
    ASSERT_TRUE(RunUntil([&] { return guest->ServerConnection() != nullptr; }, 5));
    Run(0.5);
    EXPECT_EQ(host.ConnectionId(), 1);
    host.Dispose();
}

}  // namespace
