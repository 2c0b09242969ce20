#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netschema/GlobalEventListener.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/http/CurlHttpClient.h"
#include "progression/PerksManager.h"
#include "support/StandinFixture.h"

namespace Marvane {
class SpawnedProjectile;
class NetworkInGameEventListener;
class NetworkManager;
class SoundManager;
}  // namespace Marvane

namespace TarnwellKartPhysics {
class Kart;
class KartCameraManager;
}

namespace MarvaneTest {

class MatchFixture;

// A peer's kart service with the peer's role given by the fixture.
class PeerKartManager : public Marvane::KartManager {
public:
    bool dedicated = false;
    int connectionId = 0;

protected:
    bool IsDedicatedServer() const override { return dedicated; }
    int ClientConnectionId() const override { return connectionId; }
};

// The gameplay scene's registry object with the peer's role.
class PeerRegistryBehaviour : public Marvane::PlayersRegistryBehaviour {
public:
    bool dedicated = false;

protected:
    bool IsDedicatedServer() const override { return dedicated; }
};

// What one peer hears of its runtime: the host's half of the scene-load handshake and its
// session's callbacks, a client's answers to the host's load request, and, on every peer, the
// kart entities other peers made.
class MatchPeerListener : public Marvane::GlobalEventListener {
public:
    MatchFixture* fixture = nullptr;
    struct MatchPeer* peer = nullptr;
    int matchStarted = 0;
    // Kart entities of other peers that arrived here.
    int kartsReceived = 0;

    bool PersistBetweenStartupAndShutdown() override { return true; }
    void Connected(Net::Connection& connection) override;
    void Disconnected(Net::Connection& connection) override;
    void SceneLoadRemoteDone(Net::Connection& connection) override;
    void EntityReceived(Net::NetworkEntity& entity) override;
    void OnEvent(const Marvane::LoadSceneRequest& evnt) override;
    void OnEvent(const Marvane::LoadSceneResponse& evnt) override;
    void OnEvent(const Marvane::ClientReadyEvent& evnt) override;
    void OnEvent(const Marvane::MatchStarted& evnt) override;

private:
    std::set<std::uint32_t> _asked;
};

// The dedicated server's host session: the real rules, with the hosting agent's answers, the
// backend's ticket checks and the scene kept in the fixture.
class MatchHostSession : public Marvane::ServerNetworkManager {
public:
    MatchHostSession(MatchFixture& fixture, MatchPeer& host) : _fixture(fixture), _host(host) {}

    // Ticket -> the backend player id the check answers with; an unknown ticket is refused.
    std::map<std::string, std::string> ticketOwners;
    // The tickets go to the real backend (the stand-in) instead.
    bool checkWithBackend = false;
    int ticketChecks = 0;

protected:
    Net::NetworkRuntime& Runtime() override;
    // The host's own services, whichever peer's are current when a timer of the session runs.
    std::string ExpectedBots() const override;
    void SetExpectedBots(const std::string& roster) override;
    bool RoundStarted() const override;
    bool IsTutorial() const override;
    float MatchStartLimit() const override { return 40.0f; }
    void StartOwnRound() override;
    bool IsDedicatedServer() const override { return true; }
    bool IsHeadless() const override { return true; }
    void CheckTicket(const std::string& ticket, const std::string& playerId,
                     std::function<void(const Marvane::TicketCheckResult&)> done) override;
    void ReportPlayerDisconnected(const std::string&) override {}
    void RefreshTitleData(std::function<void()> done) override { done(); }
    Marvane::SceneName ChooseGameplayScene() override;
    void LoadGameplayScene(Marvane::SceneName) override {}
    bool SceneIsLoading() const override { return false; }
    std::string ActiveEventsText() override { return ""; }

private:
    MatchFixture& _fixture;
    MatchPeer& _host;
};

// One peer of a match in this process: its runtime, its own match services (put in the
// registry whenever its runtime is the current one), its players registry and the gameplay
// scene's objects tied to its runtime.
struct MatchPeer {
    std::string name;
    bool client = false;
    std::unique_ptr<Net::NetworkRuntime> runtime = std::make_unique<Net::NetworkRuntime>();
    Marvane::GameplayManager gameplay;
    PeerKartManager karts;
    Core::Managers::GameConfigManager config;
    Marvane::PerksManager perks;
    PeerRegistryBehaviour* scene = nullptr;
    Marvane::NetworkInGameEventListener* events = nullptr;
    MatchPeerListener* listener = nullptr;
    std::unique_ptr<Marvane::NetworkGameplayManager> network;
    // The host's session on a dedicated host; none elsewhere.
    std::unique_ptr<MatchHostSession> session;
    // The connect token a client joined with.
    std::shared_ptr<Marvane::ClientProtocolToken> token;
    // The peer's sound service, when the fixture gives its peers one; none elsewhere.
    Marvane::SoundManager* sound = nullptr;
    // The gameplay scene's camera of a single-player host, when the fixture builds it.
    Engine::Ref<TarnwellKartPhysics::KartCameraManager> camera;
    // The peer's services while another peer's are in the registry.
    std::unique_ptr<Marvane::ServiceLocator> services;
    // What NetworkManager::IsMatchmakingServer answers while this peer is current: a test sets
    // BackendMatchmakingServer on its dedicated host to run the match server's own steps there.
    Marvane::MultiplayerModeId mode = Marvane::MultiplayerModeId::Unknown;

    Net::NetworkRuntime* operator->() { return runtime.get(); }
    // The peer's players of the match (the gameplay service's registry).
    Marvane::PlayersRegistry& Registry() { return *gameplay.PlayersRegistry(); }
    // This peer's kart of that player; none when it has none.
    TarnwellKartPhysics::Kart* KartOf(int playerId) const;
};

// A match on the simulated network, on the manual clock, in one process: a dedicated-server
// host with a fake hosting agent, or a single-player host, and clients that join it through the
// host session's gates. Every peer has its own match services and players registry; the
// gameplay scene's map (BiomeCity by default) is loaded once and shared, and each client's karts
// sit on a physics layer of their own, as if each peer had the map to itself.
//
//   MatchPeer& host = StartDedicatedHost({"p1", "p2"});
//   JoinClient("p1");  JoinClient("p2");
//   ASSERT_TRUE(RunUntilSpawned());   // seated, MatchStarted, every peer's karts spawned
//
//   MatchPeer& solo = StartSinglePlayer();   // 20 places, the own one the last, round started
//
// Use(peer) makes a peer's runtime and services current for calls the test makes itself.
class MatchFixture : public MatchSimNetFixture {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr int FirstClientLayer = 10;
    // Each client's karts on a layer of their own: up to this many clients.
    static constexpr int ClientLayers = 3;

    void SetUp() override;
    void TearDown() override;

    // The map of the gameplay scene; loaded at the first host start.
    virtual std::string MapName() const { return "BiomeCity"; }
    // The host checks the clients' tickets with a marvane-standin the fixture starts, where each
    // client signs in first; frames then also wait a little real time for its answers.
    virtual bool UsesStandin() const { return false; }
    // The mode every networked peer plays (single player takes its own).
    virtual Marvane::Enumerators::GameplayMode NetworkedMode() const {
        return Marvane::Enumerators::GameplayMode::Immortal;
    }
    // Every peer has the game's sound service on the engine's headless audio, with the content's
    // sound table loaded before its karts spawn (they take it then); the mixer records its plays.
    virtual bool UsesSound() const { return false; }
    // The single-player host's gameplay scene has its client camera, built before the round starts.
    virtual bool UsesCamera() const { return false; }
    // The game's weapons and boosters are in the catalogue (one for every peer of the process,
    // built under the dedicated host) and their projectiles' templates registered, so that the
    // peers' karts can fire real shots.
    virtual bool UsesWeapons() const { return false; }

    // A dedicated match server whose hosting agent names these initial players (backend ids),
    // its session created and its gameplay scene loaded. Bots come from the first client's roster.
    MatchPeer& StartDedicatedHost(const std::vector<std::string>& initialPlayers);
    // A client whose token names that backend id (its ticket is known to the backend) and, for
    // the first one, `roster` as the bots it expects; waits until it is connected (with the
    // stand-in: until the host has checked its ticket).
    MatchPeer& JoinClient(const std::string& backendId, const std::string& roster = "");
    // With the stand-in: the backend player id its account of that name got.
    std::string BackendIdOf(const std::string& name);
    // Runs frames until `done` holds or `seconds` of the manual clock pass.
    bool Pump(const std::function<bool()>& done, double seconds);
    // Runs the host session's gates until every peer has its 20 karts (or `seconds` pass).
    bool RunUntilSpawned(double seconds = 20.0);

    // The peers of a match between two clients.
    struct TwoClientMatch {
        MatchPeer* host = nullptr;
        // Player 0 ("p1"), whose roster of 18 bots fills the match, and player 1 ("p2").
        MatchPeer* a = nullptr;
        MatchPeer* b = nullptr;
    };
    // A dedicated host and two clients, the application root hosting the match's timers, every
    // kart spawned and the round running on both clients; `beforeSpawn` runs once both joined,
    // before their karts spawn. A failure is a fatal one of the test.
    void StartTwoClientMatch(TwoClientMatch& match, const std::function<void()>& beforeSpawn = {});
    // What the game sends on its own (the host's kills) goes through the network service's
    // in-match handler; tied to `idle`, a runtime that never runs, it takes none of the received
    // events, which each peer's own handler takes.
    void SendThroughIdleService(Net::NetworkRuntime& idle);
    // A real pizza, thrown and held still in front of its target.
    struct HeldPizza {
        MatchPeer* from = nullptr;
        Engine::Ref<Marvane::SpawnedProjectile> pizza;
        Engine::Ref<TarnwellKartPhysics::Kart> target;
        Engine::Vector3 towards;
        int before = 0;
    };
    // `from` throws a real pizza from the kart of `dealer` at `target`'s copy there (needs
    // UsesWeapons): the host gives the dealer the pizza as a pickup does, the owner throws it
    // through the kart's weapon, and the pizza, on the physics layer of `from`'s karts, is held
    // 4 m in front of the target until the host has it there too. False when any of it fails.
    bool HoldPizza(MatchPeer& from, int dealer, int target, HeldPizza& held);
    // Sets a held pizza flying into its target (`from` is current afterwards).
    void LetFly(HeldPizza& held);
    // True once the pizza let fly met its target's copy (or that copy lost health since).
    static bool Landed(const HeldPizza& held);
    // HoldPizza, LetFly and the frames until it landed: true once it did.
    bool ThrowPizza(MatchPeer& from, int dealer, int target);
    // The player id of the host's first bot; -1 for none.
    static int FirstBotOf(MatchPeer& host);
    // Every kart of the peer is past its spawn protection (and it has karts).
    static bool Unprotected(MatchPeer& peer);

    // An in-app single-player host in that mode, with that bot roster (empty: a random one): 20
    // places, the own player on the last, the round started and every kart spawned.
    MatchPeer& StartSinglePlayer(Marvane::Enumerators::GameplayMode mode = Marvane::Enumerators::GameplayMode::Immortal,
                                 const std::string& roster = "");
    // Runs on the single-player host once its players are seated, just before its round starts
    // and its karts spawn.
    virtual void BeforeRoundStart(MatchPeer&) {}

    // The networked match's brains think (call before the karts spawn): the host's bots and the
    // own kart of a client run as "-autoplay" drive and fight. Each brain is made again under the
    // peer whose kart it drives, and steps, with its path helpers, while that peer is current; the
    // peer current before comes back right after them.
    void LetBrainsThink() { _brainsThink = true; }

    // That peer's runtime and services are current from now on.
    void Use(MatchPeer& peer);
    MatchPeer& Host() { return *matchPeers.front(); }

    // A roster of `count` bots in the wire form, each a kart of the game and one of its skins;
    // `offset` shifts the names, karts and skins drawn.
    static std::string Roster(int count, int offset = 0);

    friend class MatchPeerListener;
    friend class MatchHostSession;

    std::vector<std::unique_ptr<MatchPeer>> matchPeers;
    std::unique_ptr<StandinProcess> standin;
    std::map<std::string, TestAccount> accounts;
    Marvane::NetworkManager* networkService = nullptr;
    Engine::GameObject* map = nullptr;

private:
    MatchPeer& NewPeer(const std::string& name, bool client);
    void LoadMap();
    void SwitchServicesTo(Marvane::INetworkRuntime* runtime);
    MatchPeer* PeerOf(const Marvane::INetworkRuntime* runtime);
    // The brain the kart creator gave a kart of `peer`, made again under that peer.
    void AdoptBrain(MatchPeer& peer, TarnwellKartPhysics::Kart& kart);
    // A kart's components after its scope step under its peer (see LetBrainsThink).
    void EnterPeerScope(MatchPeer& peer);
    void LeavePeerScope();
    friend class PeerScope;

    MatchPeer* _servicesOf = nullptr;
    // The registry that was there before the first peer's services came in.
    std::unique_ptr<Marvane::ServiceLocator> _outside;
    int _clients = 0;
    Engine::EventToken _logToken = 0;
    // A networked match keeps its bots idle: in one process a brain would act through whichever
    // peer happens to be current. Single-player matches give their bots brains.
    bool _idleBots = false;
    Engine::EventToken _idleBotsToken = 0;
    bool _brainsThink = false;
    // The peer that was current when the first kart's scope of a phase came in.
    MatchPeer* _beforeScope = nullptr;
    std::unique_ptr<Http::CurlHttpClient> _http;
    // The never-running runtime of the network service's in-match handler, once a pizza needs it.
    std::unique_ptr<Net::NetworkRuntime> _shotsRuntime;
};

}  // namespace MarvaneTest
