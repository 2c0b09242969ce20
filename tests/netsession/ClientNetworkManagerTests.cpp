/*
 * Drives the client's network session against host runtimes in the same process: a host publishes
 * a named session, the client receives the list, and a session named like the matchmaking id is
 * joined with a connect token built from the player. The fixture gives the network manager one
 * client runtime; a test calls Client() to register the token classes, start that runtime and
 * create the session on it. Checked are the choice of session, refused joins, the seeding of the
 * shared random generator and the token's fields. Builds with developer tools also cover the
 * manual session list and the client menu.
 */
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
#ifdef MARVANE_DEV_TOOLS
#include "FakeHttpClient.h"
#include "netsession/BackendMenuClient.h"
#include "netsession/SessionsListDrawer.h"
#include "platform/engine/Application.h"
#include "platform/ui/ImmediateGui.h"
#endif

namespace {

using Marvane::ClientProtocolToken;
using Marvane::NetworkManager;

// The client session with the player, the watchdog and the roster under the test's control.
class TestClient : public Marvane::ClientNetworkManager {
public:
    using ClientNetworkManager::ClientNetworkManager;
    ::Model::User* user = nullptr;
    // True is the state of a client still in its match; false makes it look as if the player had
    // already gone back to the lobby.
    bool tracking = true;
    std::string bots;
    int draws = 0;

protected:
    ::Model::User* CurrentUser() override { return user; }
    bool IsTracking() override { return tracking; }
    bool PreventJoinSessionAfterReturnToLobby() override { return true; }
    std::string ExpectedBots() override { return bots; }
    // Keeps the drawn roster in bots, so a later join would find it filled. The counter tells
    // whether a join drew at all, because a roster that is already there has to be used as it is.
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
        // Handed over before Init, so the manager works on the fixture's runtime, which the tests
        // can inspect directly.
        network->UseRuntime(&clientRuntime);
        network->Init();
        network->RuntimeSettings() = Settings();
        user.Name = "Racer";
        user.backendPlayerId = "B0B";
        user.AuthenticationContext = ::Model::SessionContext{"B0B", "ticket-of-bob", "entity"};
    }
    // Works from the top down: the client session refers to the network manager and its runtime,
    // so it is destroyed first, then the runtime stops and the hosts end. The base fixture comes
    // last, when nothing here uses it any more.
    void TearDown() override {
        client.reset();
        clientRuntime.Shutdown();
        network->Dispose();
        hosts.clear();
        SimNetFixture::TearDown();
    }

    // Starts a host on its own loopback port and publishes a session, with a frame after each step
    // for the runtime to process it. The returned reference stays valid when more hosts are added,
    // because the vector holds pointers and only those move.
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
    // Call it after choosing the network mode or settings the client should start with. Tokens are
    // registered before the runtime starts. No frame runs in here, so a test can still change the
    // player, roster or tracking before the session sees a list.
    TestClient& Client() {
        clientRuntime.RegisterTokenClass<ClientProtocolToken>("ClientProtocolToken");
        Marvane::MatchSessionProperties::RegisterTokens(clientRuntime.Tokens());
        clientRuntime.StartClient(network->RuntimeSettings());
        client = std::make_unique<TestClient>(*network);
        client->user = &user;
        return *client;
    }
    // The condition is never met, so the full time passes. Used where something must not happen,
    // or needs time to settle.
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
    // The other match is listed too, and the two namesakes have different ports and seeds, so both
    // the port and the random draws tell which session was taken.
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

    // A separate generator with the first host's seed replays the expected numbers. Had the join
    // used seed 99, or had something drawn from the shared generator after the seeding, the five
    // values would not line up.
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
    // The unrelated host is there only to change the list; that update is the one that finds
    // match-7.
    Host("another-match", 7779, 3);
    ASSERT_TRUE(RunUntil([&] { return clientRuntime.ServerConnection() != nullptr; }, 10));
    EXPECT_EQ(session.draws, 0);
}

TEST_F(ClientSession, AJoinAfterTheReturnToTheLobbyIsRefusedAndTheRuntimeStopped) {
    Host("match-7", 7777, 1);
    TestClient& session = Client();
    // The fixture's session also asks for prevention, so the match is found in the list but the
    // join is refused and the runtime shut down.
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
    // Only name and endpoint are set, so there is no seed property. The join then has to leave the
    // shared generator where it was: both start from 42 and stay in step for three draws.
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
    // Both skins have the first flag set but only 7 has the second, so the token takes 7 and not
    // simply the first entry.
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

// The host seats a player, and gives a bot its seat, under the token's name.
TEST_F(ClientSession, TheConnectTokenNamesTheProfileOrAGuestsDefaultName) {
    // The guest name is Player_ plus the first five characters of the backend id, so 7F3A9C21B0
    // gives Player_7F3A9. A stored name wins over it, and without name and id the result is empty,
    // not a bare prefix.
    user.backendPlayerId = "7F3A9C21B0";
    user.Name.clear();
    EXPECT_EQ(Marvane::ClientNetworkManager::BuildConnectToken(user)->name, "Player_7F3A9") << "a guest without a name";
    user.ChangeUserName("Zed");
    EXPECT_EQ(Marvane::ClientNetworkManager::BuildConnectToken(user)->name, "Zed");
    user.Name.clear();
    user.backendPlayerId.clear();
    EXPECT_EQ(Marvane::ClientNetworkManager::BuildConnectToken(user)->name, "") << "nothing to name it by";
}

TEST_F(ClientSession, OnAHostTheConnectionIdStaysOne) {
    clientRuntime.StartHost(Settings());
    Frame();
    // Built on the same manager, whose runtime is a host here. When a guest connects, the session
    // has to keep the host's own id of 1 and not take over the guest's.
    TestClient host(*network);
    SessionHost& guest = *hosts.emplace_back(std::make_unique<SessionHost>("Guest"));
    guest->StartClient(Settings());
    Frame();
    guest->Connect(HostEndpoint());
    ASSERT_TRUE(RunUntil([&] { return guest->ServerConnection() != nullptr; }, 5));
    Run(0.5);
    EXPECT_EQ(host.ConnectionId(), 1);
    // This session is a local and not the fixture's client, so TearDown does not reach it; it is
    // disposed while its runtime is still up.
    host.Dispose();
}

#ifdef MARVANE_DEV_TOOLS
using Engine::UI::ImmediateGui;

std::vector<std::string> GuiTexts() {
    std::vector<std::string> texts;
    for (const auto& control : ImmediateGui::Controls()) texts.push_back(control.text);
    return texts;
}

// The developer's session list, on a screen of a known size, with StartMatch calls recorded.
class DebugSessionList : public ClientSession {
protected:
    void SetUp() override {
        ClientSession::SetUp();
        Engine::Screen::SetSize(1280, 720);
    }
    // Both checks are plain substring searches, so the mark has to match the JSON text exactly,
    // including the absence of spaces.
    int StartMatchCalls(const std::string& mark) const {
        int count = 0;
        for (const auto& sent : http.sent) {
            if (sent.request.url.find("StartMatch") != std::string::npos &&
                sent.request.body.find(mark) != std::string::npos)
                ++count;
        }
        return count;
    }
    MarvaneTest::FakeHttpClient http;
};

// No session of the match id: the list shows a button per listed session; pressing one locks
// the player for a match and joins that session with the player's token, and the list hides.
TEST_F(DebugSessionList, AListWithoutTheMatchShowsTheSessionsAndAPressJoinsThePressedOne) {
    Host("match-1", 7777, 1);
    SessionHost& second = Host("match-2", 7778, 2);
    TestClient& session = Client();
    // No host uses this id, so nothing is joined automatically and the list stays up for a manual
    // choice.
    session.SetMatchmakingId("match-9");
    ASSERT_TRUE(RunUntil([&] { return ImmediateGui::Controls().size() == 2; }, 10));
    EXPECT_TRUE(session.SessionsList().Shown());
    EXPECT_EQ(GuiTexts(), (std::vector<std::string>{"Join: match-1 | 0/20", "Join: match-2 | 0/20"}));
    const auto& button = ImmediateGui::Controls().front();
    // On the 1280 by 720 screen this spans x from 10 to 1270 and y from 90 to 710, leaving 10 at
    // the sides and the bottom and 90 at the top.
    EXPECT_EQ(button.area, Engine::Rect(10, 90, 1260, 620));
    EXPECT_EQ(button.style.fontSize, 45);
    EXPECT_TRUE(button.style.expandWidth && button.style.expandHeight);

    // The label includes the player count, so the press has to repeat it as drawn. Taking the
    // second entry shows that the pressed session is joined and not the first listed.
    ASSERT_TRUE(ImmediateGui::Press("Join: match-2 | 0/20"));
    ASSERT_TRUE(RunUntil([&] { return second->Connections().size() == 1; }, 10));
    EXPECT_EQ(StartMatchCalls("\"Start\":true"), 1);
    EXPECT_FALSE(session.SessionsList().Shown());
    EXPECT_TRUE(GuiTexts().empty());
    auto token = std::dynamic_pointer_cast<ClientProtocolToken>(second->Connections().front()->ConnectToken());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->name, "Racer");
    EXPECT_EQ(token->backendClientSessionTicket, "ticket-of-bob");
    EXPECT_EQ(token->continentCode, 0) << "a player without a leaderboard continent joins with 0";
    EXPECT_EQ(token->expectedBots, "drawn_1_0_2");
}

TEST_F(DebugSessionList, AMatchmadeClientNeverDrawsTheListAndNoPlayerGetsNoButtons) {
    Host("match-1", 7777, 1);
    TestClient& session = Client();
    // Switched on by hand, so that only the matchmaking mode can be what keeps the list off the
    // screen.
    session.SessionsList().ShowUi();
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingClient);
    // Waits until a session is listed; otherwise the empty screen could simply mean an empty list.
    ASSERT_TRUE(RunUntil([&] { return !clientRuntime.SessionList().empty(); }, 10));
    Run(1);
    EXPECT_TRUE(GuiTexts().empty());

    // Without a signed-in player there is no token to join with.
    network->SetModeId(Marvane::MultiplayerModeId::Unknown);
    session.user = nullptr;
    Run(1);
    EXPECT_TRUE(GuiTexts().empty());
    session.user = &user;
    Frame();
    EXPECT_EQ(GuiTexts(), std::vector<std::string>{"Join: match-1 | 0/20"});
}

// The developer's client menu: one button over the screen; pressed, the runtime starts as a
// client and joins the first session that takes players as soon as one is listed, without a
// connect token.
TEST_F(DebugSessionList, TheClientMenuStartsAClientThatJoinsTheFirstListedSessionWithoutAToken) {
    // Set to a value other than 30, so the next check shows that waking the menu changes the rate.
    Engine::Application::SetTargetFrameRate(60);
    auto* menu = Engine::GameObject::Create("BackendMenuClient")->AddComponent<Marvane::BackendMenuClient>();
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    EXPECT_TRUE(logs->Contains("BackendMenuClient: awake"));
    Frame();
    ASSERT_EQ(GuiTexts(), std::vector<std::string>{"Start Client"});
    EXPECT_EQ(ImmediateGui::Controls().front().area, Engine::Rect(10, 10, 1260, 700));

    ASSERT_TRUE(ImmediateGui::Press("Start Client"));
    Frames(3);
    EXPECT_TRUE(clientRuntime.IsRunning() && clientRuntime.IsClient());
    EXPECT_FALSE(menu->ShowGui());
    EXPECT_TRUE(GuiTexts().empty());
    EXPECT_TRUE(logs->Contains("BackendMenuClient: started as client, joining a random session"));

    // The host appears only after the client has started, so the join has to come from a list
    // update and not from the button press itself.
    SessionHost& host = Host("match-1", 7777, 1);
    ASSERT_TRUE(RunUntil([&] { return host->Connections().size() == 1; }, 10));
    EXPECT_EQ(host->Connections().front()->ConnectToken(), nullptr);
}
#endif

}  // namespace
