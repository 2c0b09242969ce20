#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationExtensions.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "platform/net/NetworkRuntime.h"

namespace PlayersTest {

// The gameplay scene's registry object with the process role set by the test.
class TestRegistryBehaviour : public Marvane::PlayersRegistryBehaviour {
public:
    bool dedicated = true;

protected:
    bool IsDedicatedServer() const override { return dedicated; }
};

// Writes down the reason of every drop the host sent this peer.
class DropWatcher : public Marvane::GlobalEventListener {
public:
    std::vector<Marvane::DisconnectReason> reasons;
    void Disconnected(Net::Connection& connection) override {
        auto token = std::dynamic_pointer_cast<Marvane::DisconnectProtocolToken>(connection.DisconnectToken());
        reasons.push_back(token ? token->GetDisconnectReason() : Marvane::DisconnectReason::Unknown);
    }
};

// One peer of a match in this process: its runtime, its own players registry, and the two scene
// objects of a gameplay scene tied to that runtime.
struct PlayersPeer {
    std::unique_ptr<Net::NetworkRuntime> runtime = std::make_unique<Net::NetworkRuntime>();
    Marvane::PlayersRegistry registry;
    TestRegistryBehaviour* scene = nullptr;
    Marvane::NetworkInGameEventListener* events = nullptr;

    explicit PlayersPeer(const std::string& name) {
        runtime->RegisterTokenClass<Marvane::ClientProtocolToken>("ClientProtocolToken");
        runtime->RegisterTokenClass<Marvane::DisconnectProtocolToken>("DisconnectProtocolToken");
        scene = Engine::GameObject::Create(name + " PlayersRegistry")->AddComponent<TestRegistryBehaviour>();
        scene->UseRuntime(runtime.get());
        scene->UseRegistry(&registry);
        events = Engine::GameObject::Create(name + " Events")->AddComponent<Marvane::NetworkInGameEventListener>();
        events->UseRuntime(runtime.get());
    }
    Net::NetworkRuntime* operator->() { return runtime.get(); }
    Marvane::MatchPlayerBehaviour* Player(int id) const { return registry.Get(id); }
};

// A token of this build, as a signed-in client sends it.
inline std::shared_ptr<Marvane::ClientProtocolToken> TokenFor(const std::string& backendId) {
    auto token = std::make_shared<Marvane::ClientProtocolToken>();
    token->name = "Pilot " + backendId;
    token->backendId = backendId;
    token->backendClientSessionTicket = "ticket-of-" + backendId;
    token->buildNumber = Marvane::ApplicationExtensions::BuildNumber();
    token->environment = Marvane::ApplicationExtensions::Environment;
    token->continentCode = 3;
    token->suit = 2;
    return token;
}

// The simulated network with the match player template of the game (the behaviour alone), a
// host in the scene "Arena" and clients that join it with a connect token.
class PlayersFixture : public MarvaneTest::MatchSimNetFixture {
protected:
    static constexpr const char* Scene = "Arena";

    void SetUp() override {
        SimNetFixture::SetUp();
        engine->Scenes().RegisterTemplate(
            std::string(Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::MatchPlayerEntity]),
            [](Engine::GameObject& root) { root.AddComponent<Marvane::MatchPlayerBehaviour>(); });
    }
    void TearDown() override {
        for (auto& peer : players) peer->runtime->Shutdown();
        players.clear();
        SimNetFixture::TearDown();
    }

    PlayersPeer& StartPlayersHost(Net::RuntimeSettings settings) {
        players.push_back(std::make_unique<PlayersPeer>("Host"));
        PlayersPeer& host = *players.back();
        host->StartHost(settings);
        Frame();
        host->SceneLoaded(Scene);
        Frame();
        return host;
    }
    PlayersPeer& StartPlayersHost() { return StartPlayersHost(Settings()); }

    PlayersPeer& JoinPlayersClient(const std::string& name, std::shared_ptr<Marvane::ClientProtocolToken> token) {
        players.push_back(std::make_unique<PlayersPeer>(name));
        PlayersPeer& client = *players.back();
        client->StartClient(Settings());
        Frame();
        client->Connect(HostEndpoint(), std::move(token));
        EXPECT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 5.0)) << name << " did not connect";
        client->SceneLoaded(Scene);
        Frame();
        return client;
    }

    // The host creates the 20 players and every client has them.
    void CreatePlayers(PlayersPeer& host) {
        host.scene->Init();
        EXPECT_TRUE(RunUntil(
            [&] {
                for (auto& peer : players)
                    if (peer->registry.Count() != Marvane::PlayersRegistry::MaxPlayers) return false;
                return true;
            },
            5.0));
    }

    DropWatcher& WatchDrops(PlayersPeer& peer) {
        auto* watcher = Engine::GameObject::Create("Drops")->AddComponent<DropWatcher>();
        peer->BindListener(*watcher);
        return *watcher;
    }

    std::vector<std::unique_ptr<PlayersPeer>> players;
};

}  // namespace PlayersTest
