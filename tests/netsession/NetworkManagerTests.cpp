/*
 * Takes the network service through a session's life: choosing the role from the command line,
 * replacing session objects, the scene-load handshake, counting loaded clients and handling lost
 * connections. The service runs on the fixture's runtime, and raw peers without game logic play
 * the other side. As these runtimes share a process, a test makes the sending one current before
 * it posts an event. It then runs frames until the expected callback, state or log line shows up.
 * Teardown ends the service before the peers and the service registry go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/DisconnectManager.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/NetworkManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

namespace {

using Marvane::MultiplayerModeId;
using Marvane::NetworkManager;

// A test peer's listener that also writes down the scene-load events it hears.
class SceneEventsListener : public MarvaneTest::MatchRecordingListener {
public:
    // Names are kept in order of arrival with repeats, so the size of each list is also the number
    // of events heard.
    std::vector<std::string> requests;
    std::vector<std::string> responses;
    void OnEvent(const Marvane::LoadSceneRequest& e) override { requests.push_back(e.SceneName()); }
    void OnEvent(const Marvane::LoadSceneResponse& e) override { responses.push_back(e.SceneName()); }
};

// A raw peer of the runtime (no game on it) beside the network service under test.
struct RawPeer {
    std::unique_ptr<Net::NetworkRuntime> runtime = std::make_unique<Net::NetworkRuntime>();
    // Not owned: the component belongs to the game object created in the constructor.
    SceneEventsListener* listener = nullptr;
    explicit RawPeer(const std::string& name) {
        // Done by hand, as no network service runs on this peer to register the session's tokens.
        Marvane::MatchSessionProperties::RegisterTokens(runtime->Tokens());
        listener = Engine::GameObject::Create(name)->AddComponent<SceneEventsListener>();
        runtime->BindListener(*listener);
    }
    // Lets a test write client->Connect(...) for the runtime, while client.listener still reaches
    // the peer's own field.
    Net::NetworkRuntime* operator->() { return runtime.get(); }
};

// The network service with a host session object that follows no events: the test lists its
// connections itself.
class BareHostNetworkManager : public NetworkManager {
protected:
    // StartAsServer gets its host session object from here, so a test swaps the object by choosing
    // this type in Service<T>().
    std::unique_ptr<Marvane::ServerNetworkManager> NewServer() override {
        return std::make_unique<Marvane::ServerNetworkManager>(nullptr);
    }
};

class NetworkService : public MarvaneTest::MatchSimNetFixture {
protected:
    void SetUp() override {
        SimNetFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry owns the scene service and this pointer only borrows it, so it must not be
        // used once the registry is disposed.
        scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        registry->InitServices();
    }
    // The service is shut down and disposed first, while the peers and the scene service it may
    // still refer to exist. The checks for null and for Exists() serve the test that disposes the
    // service and the registry itself.
    void TearDown() override {
        if (network) {
            network->Shutdown();
            network->Dispose();
        }
        peers.clear();
        raw.clear();
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        SimNetFixture::TearDown();
    }

    template <typename T = NetworkManager>
    NetworkManager* Service() {
        // The runtime is handed over before Init, so the service is on the fixture's runtime from
        // the start; the settings are replaced after it. No role is started: each test does that
        // itself, through the service or directly on its runtime.
        network = Engine::GameObject::Create("NetworkManager")->AddComponent<T>();
        network->UseRuntime(&serviceRuntime);
        network->Init();
        network->RuntimeSettings() = Settings();
        return network;
    }
    RawPeer& Raw(const std::string& name) {
        // Peers are held by pointer, so a returned reference stays valid when the vector grows;
        // the load-gate test keeps three of them.
        raw.push_back(std::make_unique<RawPeer>(name));
        return *raw.back();
    }
    void Run(double seconds) {
        // The condition never holds, so the full time passes. Tests use this to let events settle
        // or to show that nothing more happens.
        RunUntil([] { return false; }, seconds);
    }

    // Lives as long as the fixture object, and so outlasts the service, which TearDown disposes.
    Net::NetworkRuntime serviceRuntime;
    NetworkManager* network = nullptr;
    Marvane::SceneManager* scenes = nullptr;
    std::vector<std::unique_ptr<RawPeer>> raw;
};

TEST_F(NetworkService, OnlyAHeadlessServerCommandLineMakesTheMatchServer) {
    EXPECT_FALSE(NetworkManager::IsMatchmakingServer()) << "no instance yet";
    struct Case {
        std::vector<std::string> args;
        bool server;
    };
    // The first row has all three flags, and each of the others lacks one, so no single flag can
    // be dropped from the condition.
    const Case cases[] = {
        {{"marvane", "-server", "-batchmode", "-nographics"}, true},
        {{"marvane", "-server", "-batchmode"}, false},
        {{"marvane", "-server", "-nographics"}, false},
        {{"marvane", "-batchmode", "-nographics"}, false},
    };
    for (const Case& c : cases) {
        // Set before Init, because the service has taken its role from the command line by the
        // time Init returns.
        Engine::Application::SetCommandLine(c.args);
        auto* object = Engine::GameObject::Create("NetworkManager");
        auto* service = object->AddComponent<NetworkManager>();
        service->Init();
        EXPECT_EQ(NetworkManager::IsMatchmakingServer(), c.server) << c.args.size();
        EXPECT_EQ(service->ModeId(), c.server ? MultiplayerModeId::BackendMatchmakingServer : MultiplayerModeId::Unknown);
        service->Dispose();
        // Without disposing and removing this one, the service of the next round would count as a
        // second instance and destroy itself.
        Engine::Object::DestroyImmediate(object);
    }
    EXPECT_FALSE(NetworkManager::IsMatchmakingServer());
}

// The registry goes first (its scene service with it), the network service's session objects
// after: letting go of the scene service's events then must not reach the freed service.
TEST_F(NetworkService, AHostSessionThatOutlivesTheSceneServiceLetsGoWithoutReachingIt) {
    NetworkManager* service = Service();
    Frame();
    service->StartAsServer(false);
    Frame();
    // Makes sure there is a subscription to let go of; without one the steps below would prove
    // nothing.
    ASSERT_TRUE(scenes->OnSceneChangeComplete.HasSubscribers()) << "the host session follows the scene loads";
    Marvane::ServiceLocator::Instance()->Dispose();
    scenes = nullptr;
    service->Dispose();
    // Cleared so that TearDown does not shut down and dispose the service a second time.
    network = nullptr;
    Frame();
}

TEST_F(NetworkService, ASecondInstanceDestroysItselfAndTheFirstStays) {
    NetworkManager* first = Service();
    auto* second = Engine::GameObject::Create("NetworkManager 2")->AddComponent<NetworkManager>();
    second->Init();
    EXPECT_TRUE(logs->Contains("an instance already exists"));
    // A frame passes before the check, so a destruction put off until the end of the frame has
    // happened too.
    Frame();
    EXPECT_EQ(NetworkManager::Instance(), first);
}

TEST_F(NetworkService, RoleStartsReplaceTheSessionObjectsAndFinishingEndsTheBookkeeping) {
    NetworkManager* service = Service();
    // The host role brings a client object as well as a server object, so a non-null Client() does
    // not show that the service is a pure client.
    service->StartAsServer(false);
    EXPECT_NE(service->Server(), nullptr);
    EXPECT_NE(service->Client(), nullptr);
    EXPECT_NE(service->Gameplay(), nullptr);
    EXPECT_FALSE(service->IsRunning()) << "StartAsServer(false) leaves the runtime alone";

    service->StartAsClient();
    // The client role leaves no server object behind from the earlier host role. Unlike
    // StartAsServer(false), it also starts the runtime.
    EXPECT_EQ(service->Server(), nullptr);
    EXPECT_NE(service->Client(), nullptr);
    EXPECT_TRUE(service->IsRunning());
    Frame();
    EXPECT_TRUE(service->IsClient());

    service->SetModeId(MultiplayerModeId::BackendMatchmakingClient);
    // The mode moves to LastModeId before it falls back to Unknown, so later code can still ask
    // what kind of session has just ended. Whoever finishes a session has to stop the runtime
    // separately.
    service->FinishGameSession();
    EXPECT_EQ(service->LastModeId(), MultiplayerModeId::BackendMatchmakingClient);
    EXPECT_EQ(service->ModeId(), MultiplayerModeId::Unknown);
    EXPECT_EQ(service->Client(), nullptr);
    EXPECT_FALSE(service->LastSessionId().has_value());
    EXPECT_TRUE(service->IsRunning()) << "the runtime is not stopped by the finish";
}

// A client reports its scene when it connects and again once it has the gameplay scene: the host
// asks it once, so the two never loop.
TEST_F(NetworkService, TheHostAsksEachClientForItsSceneOnceAndRaisesRemoteDoneAfterTheSend) {
    // The runtime alone, without a host session (which seats no remote player on an in-app host).
    NetworkManager* service = Service();
    service->Runtime().StartHost(service->RuntimeSettings());
    Frame();
    ASSERT_TRUE(service->IsServer());
    int remoteDone = 0;
    service->OnSceneLoadRemoteDone.Subscribe([&] { ++remoteDone; });

    RawPeer& client = Raw("Client");
    client->StartClient(Settings());
    Frame();
    client->Connect(HostEndpoint());
    ASSERT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 5));
    // The first scene report sets off the host's request, although "MainScene" is not the gameplay
    // scene.
    client->SceneLoaded("MainScene");
    ASSERT_TRUE(RunUntil([&] { return !client.listener->requests.empty(); }, 5));
    EXPECT_EQ(client.listener->requests.size(), 1u);
    EXPECT_EQ(remoteDone, 1);

    client->SceneLoaded("BiomeDesert");
    client->SceneLoaded("BiomeDesert");
    // A full second passes so that a second request, if one were sent, would arrive before the
    // counts are checked again.
    Run(1);
    EXPECT_EQ(client.listener->requests.size(), 1u);
    EXPECT_EQ(remoteDone, 1);
}

// The client side of the handshake: load, answer once the gameplay scene is active, and answer a
// repeated request for the same scene without loading it again.
TEST_F(NetworkService, AClientAnswersTheSceneRequestOnceActiveAndARepeatWithoutReloading) {
    RawPeer& host = Raw("Host");
    host->StartHost(Settings());
    Frame();
    NetworkManager* service = Service();
    service->StartAsClient();
    Frame();
    service->Runtime().Connect(HostEndpoint());
    // The client's session object has its connection id only once connected, so this wait also
    // shows that the host has a connection to post to.
    ASSERT_TRUE(RunUntil([&] { return service->Client()->ConnectionId() == 2; }, 5));
    int loads = 0;
    scenes->OnBeforeSceneLoad.Subscribe([&] { ++loads; });

    host->MakeCurrent();
    Marvane::LoadSceneRequest::Post(host->Connections().front()->Id(), std::string_view("BiomeDesert"), true);
    // Long enough for the request to arrive and the load to begin. The scene is not active yet, so
    // LoadedGameplay stays false.
    Run(0.5);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(service->LoadedGameplay());

    // The watchdog activates the loaded scene.
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    // The test plays the scene service's part by hand: the current scene type is set, the load is
    // reported, and activation is raised last, since that is what releases the client's answer.
    scenes->OnSceneLoadedInternal("BiomeDesert");
    scenes->OnSceneActivated.Raise();
    EXPECT_TRUE(service->LoadedGameplay());
    ASSERT_TRUE(RunUntil([&] { return !host.listener->responses.empty(); }, 5));
    EXPECT_EQ(host.listener->responses, std::vector<std::string>{"BiomeDesert"});
    // The host's connection also keeps the name of the scene the client has loaded, apart from the
    // answer event.
    EXPECT_EQ(host->Connections().front()->LoadedScene(), "BiomeDesert");

    host->MakeCurrent();
    Marvane::LoadSceneRequest::Post(host->Connections().front()->Id(), std::string_view("BiomeDesert"), true);
    // The second answer comes without activation being raised again, because the scene asked for
    // is already the active one.
    ASSERT_TRUE(RunUntil([&] { return host.listener->responses.size() == 2; }, 5));
    EXPECT_EQ(loads, 1) << "no second load";
    EXPECT_TRUE(service->LoadedGameplay());
}

TEST_F(NetworkService, TheHostSessionHearsALossBeforeListenersThatSubscribedEarlier) {
    NetworkManager* service = Service();
    Marvane::ServerNetworkManager* server = nullptr;
    int losses = 0;
    bool sessionWentFirst = false;
    // Subscribed before StartAsServer creates the session object, so plain subscription order
    // would run this handler first. It captures server by reference, because the pointer is filled
    // in only after the host has started.
    service->OnDisconnected.Subscribe([&](Net::Connection& connection) {
        ++losses;
        // True only if the session has already taken the connection off its list and logged the
        // loss by the time this handler runs.
        sessionWentFirst = server && server->FindClientConnection(&connection) == nullptr &&
                           logs->Contains("Disconnected: " + std::to_string(connection.Id().Number));
    });
    service->StartAsServer(false);
    service->Runtime().StartHost(service->RuntimeSettings());
    Frame();
    server = service->Server();
    ASSERT_NE(server, nullptr);

    RawPeer& client = Raw("Guest");
    client->StartClient(Settings());
    Frame();
    client->Connect(HostEndpoint());
    // Either outcome ends the wait: the guest is connected, or the host has already turned it away
    // and the loss has been counted.
    ASSERT_TRUE(RunUntil([&] { return !service->Runtime().Connections().empty() || losses > 0; }, 5));
    // An in-app host turns a remote player away at once unless debug tools are built in.
    if (losses == 0) {
        auto connection = service->Runtime().Connections().front();
        // If the session did not list the guest, it is added by hand, so that there is an entry
        // for the session to remove when the guest leaves.
        if (!server->FindClientConnection(connection.get())) server->Connections.push_back(Marvane::ClientConnection{connection});
        client->Shutdown();
    }
    ASSERT_TRUE(RunUntil([&] { return losses > 0; }, 5));
    EXPECT_TRUE(sessionWentFirst);
}

// The load gate: each listed client counts once however often it answers; an unlisted answer is
// logged and ignored; the registry step runs when the awaited number have loaded.
TEST_F(NetworkService, TheHostCountsEachLoadedClientOnceAndOpensTheRegistryWhenAllAwaitedHaveLoaded) {
    NetworkManager* service = Service<BareHostNetworkManager>();
    service->StartAsServer(false);
    service->Runtime().StartHost(service->RuntimeSettings());
    Frame();
    Marvane::ServerNetworkManager* server = service->Server();
    // Two answers are awaited although three clients connect, which leaves the third one for the
    // unlisted case.
    server->PlayersAwaiting = 2;

    std::vector<RawPeer*> clients;
    for (const char* name : {"A", "B", "Unlisted"}) {
        RawPeer& client = Raw(name);
        client->StartClient(Settings());
        Frame();
        client->Connect(HostEndpoint());
        // Each client is connected before the next one starts, so the first two connections listed
        // below are those of A and B.
        ASSERT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 5));
        clients.push_back(&client);
    }
    for (const auto& connection : service->Runtime().Connections()) {
        if (server->Connections.size() < 2) server->Connections.push_back(Marvane::ClientConnection{connection});
    }
    // Posts the answer as that client, with its runtime made current, and then runs half a second
    // so the host has dealt with it before the next check.
    auto answer = [&](RawPeer& client) {
        client->MakeCurrent();
        Marvane::LoadSceneResponse::Post(Marvane::EventTargets::OnlyServer, std::string_view("BiomeDesert"), true);
        Run(0.5);
    };
    answer(*clients[0]);
    answer(*clients[0]);
    // Both answers from A write the line, but the number loaded stays at 1, so a client that
    // repeats itself cannot open the gate for B.
    EXPECT_EQ(logs->Count("1/2 clients loaded scene"), 2);
    EXPECT_EQ(server->PlayersRegistryInits(), 0);
    answer(*clients[2]);
    EXPECT_TRUE(logs->Contains("Client that loaded the scene not found!"));
    EXPECT_EQ(server->PlayersRegistryInits(), 0);
    answer(*clients[1]);
    EXPECT_TRUE(logs->Contains("2/2 clients loaded scene"));
    // The registry step has run exactly once, on the answer that brought the count from 1 to 2.
    EXPECT_EQ(server->PlayersRegistryInits(), 1);
}

TEST_F(NetworkService, LosingTheOwnConnectionKeepsTheDropReasonAndAnotherLossKeepsTheOldToken) {
    RawPeer& host = Raw("Host");
    host->StartHost(Settings());
    Frame();
    NetworkManager* service = Service();
    service->StartAsClient();
    Frame();
    service->Runtime().Connect(HostEndpoint());
    ASSERT_TRUE(RunUntil([&] { return service->Client()->ConnectionId() == 2; }, 5));
    int losses = 0;
    service->OnDisconnected.Subscribe([&](Net::Connection&) { ++losses; });

    host->Connections().front()->Disconnect(
        Marvane::DisconnectProtocolToken::Init(Marvane::DisconnectReason::NotReady));
    ASSERT_TRUE(RunUntil([&] { return losses == 1; }, 5));
    ASSERT_NE(service->DisconnectToken(), nullptr);
    // The reason given by the host travels inside the disconnect token, and the service keeps that
    // token after the connection is gone.
    EXPECT_EQ(service->DisconnectToken()->GetDisconnectReason(), Marvane::DisconnectReason::NotReady);
    EXPECT_TRUE(logs->Contains("Token Reason: NotReady"));
    EXPECT_TRUE(logs->Contains("-- Disconnected: 2. My ConnectionId = 2"));

    // The next session ends without a token: the dialog still has the last reason.
    service->StartAsClient();
    Frame();
    service->Runtime().Connect(HostEndpoint());
    // The host may number the second connection differently, so any id from 2 up is accepted here.
    ASSERT_TRUE(RunUntil([&] { return service->Client()->ConnectionId() >= 2; }, 5));
    // The newest connection is last in the host's list, and this time it is closed without a
    // token.
    host->Connections().back()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return losses == 2; }, 5));
    EXPECT_EQ(service->DisconnectToken()->GetDisconnectReason(), Marvane::DisconnectReason::NotReady);
}

// Failures of the runtime end in the watchdog's disconnect sequence; the loss of a connection
// that is not the own one does not.
class NetworkServiceWithWatchdog : public NetworkService {
protected:
    // Repeats the base SetUp instead of calling it, because the disconnect service has to be in
    // the registry before InitServices runs.
    void SetUp() override {
        MarvaneTest::SimNetFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        registry->AddOwned(std::make_unique<Marvane::DisconnectManager>());
        registry->InitServices();
    }
};

TEST_F(NetworkServiceWithWatchdog, AConnectionThatNeverAnswersStartsTheDisconnect) {
    NetworkManager* service = Service();
    service->StartAsClient();
    Frame();
    service->Runtime().Connect(HostEndpoint());  // nobody listens there
    // The wait is longer than elsewhere, since the failure shows only after the connection attempt
    // has been given up.
    ASSERT_TRUE(RunUntil([&] { return logs->Contains("Disconnect Start!!!"); }, 15));
    EXPECT_TRUE(logs->Contains("failed"));
}

TEST_F(NetworkServiceWithWatchdog, TheHostLosingAClientRaisesTheLossButDisconnectsNobody) {
    NetworkManager* service = Service();
    // Only the runtime is started and no host session object exists, so the loss goes through the
    // service alone.
    service->Runtime().StartHost(service->RuntimeSettings());
    Frame();
    int losses = 0;
    service->OnDisconnected.Subscribe([&](Net::Connection&) { ++losses; });
    RawPeer& client = Raw("Client");
    client->StartClient(Settings());
    Frame();
    client->Connect(HostEndpoint());
    ASSERT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 5));
    client->ServerConnection()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return losses == 1; }, 5));
    // Gives a disconnect sequence that started by mistake time to write its log line before its
    // absence is checked.
    Run(1);
    EXPECT_FALSE(logs->Contains("Disconnect Start!!!"));
    EXPECT_TRUE(service->IsServer());
}

}  // namespace
