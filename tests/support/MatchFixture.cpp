/*
 * Runs a host and its clients, or one solo peer, inside a single process, with one scene, one map
 * and one physics world between them. Game code finds its services through a process-wide locator,
 * so each peer owns a locator, and the fixture swaps it in whenever that peer's runtime becomes
 * current or Use is called. A networked match starts the host first, then joins clients, whose
 * listeners answer the scene and ready events that lead to the spawn. Pump runs frames until a
 * condition holds. Frames can leave another peer current, so code that goes on with one peer calls
 * Use again.
 */
#include "support/MatchFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "app/AppConfig.h"
#include "app/AppModel.h"
#include "app/ApplicationExtensions.h"
#include "app/SceneLoadingSettings.h"
#include "app/sound/SoundManager.h"
#include "app/Utilities.h"
#include "app/scenes/GameScenes.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCatalogues.h"
#include "combat/ItemGiver.h"
#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "karts/ControllerType.h"
#include "karts/Kart.h"
#include "karts/KartAIController.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/MapLoader.h"
#include "match/KartSpawnPoints.h"
#include "match/KartStateGuard.h"
#include "match/ObjectiveZonesSettings.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/MatchStarted.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/HostWireLimits.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/NetworkManager.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "netschema/SpawnedProjectileState.h"
#include "netsession/Server.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/hosting/FakeHostingAgent.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/HttpClient.h"
#include "platform/net/EventTargets.h"
#include "platform/physics/LayerMask.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "match/KartHealth.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkEntity.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {

using TarnwellKartPhysics::Kart;

// ---- Listener ---------------------------------------------------------------------------------

void MatchPeerListener::Connected(Net::Connection& connection) {
    // Of the peers made here only a dedicated host has a session, so a client goes straight to its
    // scene report.
    if (peer->session) peer->session->OnConnected(connection);
    // A client reports a scene of its own first, so the host's load request reaches it.
    if (peer->client) peer->runtime->SceneLoaded("Lobby");
}

void MatchPeerListener::Disconnected(Net::Connection& connection) {
    if (peer->session) peer->session->OnDisconnected(&connection);
}

void MatchPeerListener::SceneLoadRemoteDone(Net::Connection& connection) {
    // A client reports a scene twice, first the lobby and then the match scene. The set of asked
    // connections keeps the second report from bringing another load request.
    if (!peer->session || !_asked.insert(connection.Id().Number).second) return;
    // Post takes no runtime as an argument, so the host's must be current before the call.
    peer->runtime->MakeCurrent();
    Marvane::LoadSceneRequest::Post(connection.Id(), std::string_view(ToString(peer->session->GameplayScene)), true);
}

void MatchPeerListener::EntityReceived(Net::NetworkEntity& entity) {
    if (entity.gameObject() != nullptr && entity.gameObject()->GetComponent<Kart>() != nullptr) ++kartsReceived;
    if (peer->network) peer->network->OnEntityReceived(entity);
}

void MatchPeerListener::OnEvent(const Marvane::LoadSceneRequest& evnt) {
    // Requests without the load flag are ignored, and so are those that reach a peer that is not a
    // client.
    if (!peer->client || !evnt.Load()) return;
    // Nothing is loaded here: the map was built once for all peers, and the client just reports
    // the scene as loaded and answers the host.
    peer->runtime->SceneLoaded(evnt.SceneName());
    peer->runtime->MakeCurrent();
    Marvane::LoadSceneResponse::Post(Marvane::EventTargets::OnlyServer, std::string_view(evnt.SceneName()), true);
}

void MatchPeerListener::OnEvent(const Marvane::LoadSceneResponse& evnt) {
    if (!peer->session) return;
    // The sender is looked up among the session's own connections; an answer from one that is not
    // listed changes nothing.
    auto* listed = peer->session->FindClientConnection(peer->runtime->FindConnection(evnt.RaisedBy()));
    if (listed == nullptr) return;
    listed->loadedScene = true;
    // As the network service does: the gate closes once every awaited client has loaded.
    int loaded = 0;
    // The count is taken afresh at each answer. With two players awaited, the first answer gives 1
    // and nothing happens, the second gives 2 and the registry is set up.
    for (const auto& client : peer->session->Connections) loaded += client.loadedScene ? 1 : 0;
    if (loaded >= peer->session->PlayersAwaiting) peer->session->InitPlayersRegistry();
}

void MatchPeerListener::OnEvent(const Marvane::ClientReadyEvent& evnt) {
    if (peer->session) peer->session->OnClientReady(peer->runtime->FindConnection(evnt.RaisedBy()));
}

void MatchPeerListener::OnEvent(const Marvane::MatchStarted&) { ++matchStarted; }

// ---- Brains under their own peer ----------------------------------------------------------------

// A pair on a kart with a thinking brain: the first, before the brain, makes the kart's peer
// current; the second, after the brain's own helpers, puts back the peer current before.
class PeerScope : public Engine::Component {
public:
    MatchFixture* fixture = nullptr;
    MatchPeer* peer = nullptr;
    bool closes = false;

    // The pair brackets each of the three frame phases by itself, so a peer entered in one phase
    // is left again in the same phase.
    void FixedUpdate() override { Step(); }
    void Update() override { Step(); }
    void LateUpdate() override { Step(); }

private:
    void Step() {
        if (closes)
            fixture->LeavePeerScope();
        else
            fixture->EnterPeerScope(*peer);
    }
};

// Use changes _servicesOf, so the old value must be saved first. There is room for one saved peer
// only, so scopes must not nest: each entry needs its leave before the next kart's brain steps.
void MatchFixture::EnterPeerScope(MatchPeer& peer) {
    _beforeScope = _servicesOf;
    Use(peer);
}

void MatchFixture::LeavePeerScope() {
    // When no peer was in use before the entry there is nothing to go back to, and the entered
    // peer stays.
    if (_beforeScope != nullptr) Use(*_beforeScope);
    _beforeScope = nullptr;
}

// Replaces a bot's brain with one made while its own peer's services are in place. It is called on
// every frame for each kart with a brain, and the opening scope it leaves on the kart marks the
// work as done.
void MatchFixture::AdoptBrain(MatchPeer& peer, Kart& kart) {
    auto* brain = kart.GetComponent<Marvane::AI::KartAIController>();
    if (brain == nullptr) return;
    for (auto* scope : kart.gameObject()->GetComponents<PeerScope>())
        if (!scope->closes) return;  // made under its peer already
    // The creator's brain was made under whichever peer was current: it goes with the helpers it
    // added (a second path follower would be a second input of the kart).
    Engine::Object::DestroyImmediate(brain);
    for (auto* seeker : kart.gameObject()->GetComponents<Nav::Seeker>()) Engine::Object::DestroyImmediate(seeker);
    for (auto* follower : kart.gameObject()->GetComponents<TarnwellKartPhysics::BasicWaypointFollowerDrift>())
        Engine::Object::DestroyImmediate(follower);
    // The adding order is what makes the bracket: opening scope, brain with the helpers it adds,
    // closing scope. A component added in another order would step outside its peer.
    auto* opens = kart.gameObject()->AddComponent<PeerScope>();
    opens->fixture = this;
    opens->peer = &peer;
    MatchPeer* before = _servicesOf;
    // What the new brain looks up while it is being made must come from its own peer, not from the
    // one that happens to be current.
    Use(peer);
    kart.gameObject()->AddComponent<Marvane::AI::KartAIController>();
    auto* closes = kart.gameObject()->AddComponent<PeerScope>();
    closes->fixture = this;
    closes->closes = true;
    if (before != nullptr) Use(*before);
}

// ---- Host session -----------------------------------------------------------------------------

Net::NetworkRuntime& MatchHostSession::Runtime() { return *_host.runtime; }

// Without the backend, the table that JoinClient fills decides. Either way the answer comes
// through the callback and not as a return value.
void MatchHostSession::CheckTicket(const std::string& ticket, const std::string& playerId,
                                   std::function<void(const Marvane::TicketCheckResult&)> done) {
    ++ticketChecks;
    if (checkWithBackend) return ServerNetworkManager::CheckTicket(ticket, playerId, std::move(done));
    // The backend answers a frame later, as an answer over the wire would.
    auto owner = ticketOwners.find(ticket);
    Marvane::TicketCheckResult result;
    // Both parts must match. After JoinClient("p1") the ticket ticket-of-p1 belongs to p1, so it
    // verifies p1; the same ticket with p2, or a ticket not in the table, is refused.
    result.outcome = owner != ticketOwners.end() && owner->second == playerId ? Marvane::TicketCheckResult::Outcome::Verified
                                                                              : Marvane::TicketCheckResult::Outcome::Refused;
    result.playerId = playerId;
    // The lambda outlives this call, so it owns the callback and holds a copy of the result.
    Marvane::Utilities::DoActionDelayed([done = std::move(done), result] { done(result); }, 0.0f, true);
}

Marvane::SceneName MatchHostSession::ChooseGameplayScene() {
    Marvane::SceneName scene = Marvane::SceneName::BiomeCity;
    // The scene the clients are asked to load follows the name of the fixture's map.
    Marvane::Enumerators::TryParseEnum(_fixture.MapName(), false, scene);
    return scene;
}

std::string MatchHostSession::ExpectedBots() const {
    auto* helper = _host.karts.MatchmakingHelper();
    return helper != nullptr ? helper->ExpectedBots : std::string();
}

void MatchHostSession::SetExpectedBots(const std::string& roster) {
    // Without a matchmaking helper the roster is dropped, and ExpectedBots answers with an empty
    // string.
    if (auto* helper = _host.karts.MatchmakingHelper()) helper->ExpectedBots = roster;
}

bool MatchHostSession::RoundStarted() const { return _host.gameplay.RoundStarted(); }

bool MatchHostSession::IsTutorial() const {
    return _host.gameplay.GameplayMode() == Marvane::Enumerators::GameplayMode::Tutorial;
}

void MatchHostSession::StartOwnRound() {
    // The session can get here while a client's services are in place; the round must start on the
    // host's.
    _fixture.Use(_host);
    ServerNetworkManager::StartOwnRound();
}

// ---- Peers ------------------------------------------------------------------------------------

Kart* MatchPeer::KartOf(int playerId) const {
    // Only karts whose player data is set can match, so a kart that has spawned but has no player
    // data yet is not found.
    for (const auto& kart : karts.Karts())
        if (kart && kart->PlayerData != nullptr && kart->PlayerData->PlayerId == playerId) return kart.Get();
    return nullptr;
}

void MatchFixture::SetUp() {
    MatchSimNetFixture::SetUp();
    if (UsesStandin()) {
        standin = std::make_unique<StandinProcess>();
        ASSERT_TRUE(standin->Running()) << standin->Error();
        Marvane::AppConfig::SetCurrent(standin->Config());
        _http = std::make_unique<Http::CurlHttpClient>();
        Http::HttpClient::Override(_http.get());
    }
    // A fixed seed gives each test the same random sequence from this point.
    Engine::Random::InitState(7);
    // Every person's own kart reads the process-wide controls record: no touch of an earlier test
    // reaches this match.
    TarnwellKartPhysics::ControllerType::MobileInput = {};
    TarnwellKartPhysics::ControllerType::MobileInputTarget = {};
    Marvane::GameScenes::Register(engine->Scenes());
    // The in-match handlers' network service; it listens to no runtime here, each peer's own
    // listener hands it what that peer receives.
    networkService = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    networkService->SetEnabled(false);
    // All peers' kart copies share one physics world. Client layers are made to ignore the host's
    // kart layer and each other, or copies of the same kart would push each other apart. A layer
    // still collides with itself, so karts of one client do hit each other.
    for (int layer = FirstClientLayer; layer < FirstClientLayer + ClientLayers; ++layer) {
        Engine::Physics::IgnoreLayerCollision(Engine::LayerMask::Kart, layer, true);
        for (int other = FirstClientLayer; other < FirstClientLayer + ClientLayers; ++other)
            if (other != layer) Engine::Physics::IgnoreLayerCollision(layer, other, true);
    }
    // From here on, making a runtime current also swaps in its peer's services. The observer must
    // be set before the first peer is made, and it holds this fixture, so TearDown clears it.
    Marvane::SetCurrentNetworkRuntimeObserver([this](Marvane::INetworkRuntime* runtime) { SwitchServicesTo(runtime); });
    // The kart creator attaches a bot's brain on the frame after the spawn; removed before its
    // first step, or made again under its own peer when brains think.
    _idleBotsToken = Engine::Engine::BeforeFrame().Subscribe([this] {
        // StartDedicatedHost sets this flag and StartSinglePlayer does not, so the brains of a
        // solo match are left alone.
        if (!_idleBots) return;
        for (auto& peer : matchPeers)
            for (const auto& ref : peer->karts.Karts())
                if (TarnwellKartPhysics::Kart* kart = ref.Get())
                    if (auto* brain = kart->GetComponent<Marvane::AI::KartAIController>()) {
                        // AdoptBrain returns early for a kart it has already treated, so coming
                        // here again on each frame does no harm.
                        if (_brainsThink)
                            AdoptBrain(*peer, *kart);
                        else
                            Engine::Object::DestroyImmediate(brain);
                    }
    });
    // MARVANE_MATCH_LOG=1 prints the game's log lines, with the peer whose services are current.
    if (std::getenv("MARVANE_MATCH_LOG") != nullptr)
        _logToken = Engine::Debug::MessageReceived().Subscribe([this](const std::string& message, const std::string&, Engine::LogType) {
            std::fprintf(stderr, "[%8.3f %s] %s\n", Engine::Time::RealtimeSinceStartup(),
                         _servicesOf != nullptr ? _servicesOf->name.c_str() : "-", message.c_str());
        });
}

// The order matters: cameras, runtimes, observer, handlers, services, sessions, and the peers
// themselves last, because each step still uses what a later one takes away.
void MatchFixture::TearDown() {
    // A zero token means that the log was not subscribed to.
    if (_logToken != 0) Engine::Debug::MessageReceived().Unsubscribe(_logToken);
    Engine::Engine::BeforeFrame().Unsubscribe(_idleBotsToken);
    _logToken = 0;
    // The camera holds the match services of its peer, which go before the scene does.
    // Tests build cameras of their own as well, so every follow camera in the scene goes.
    for (auto* camera : Engine::FindObjectsOfType<TarnwellKartPhysics::KartCameraManager>(true))
        Engine::Object::DestroyImmediate(camera->gameObject());
    // Clients first, so the host hears of each loss while its services are still there.
    for (auto it = matchPeers.rbegin(); it != matchPeers.rend(); ++it) (*it)->runtime->Shutdown();
    // One more frame runs while the peers, their services and the observer are all still there, so
    // work that the shutdowns left for the next frame finds its peer.
    Frame(kStep);
    // The locators are moved by hand below; with the observer still set, a change of the current
    // runtime would swap them at the same time.
    Marvane::SetCurrentNetworkRuntimeObserver(nullptr);
    for (auto& peer : matchPeers) {
        // The guard is released by runtime, so this has to come before the peers, which own the
        // runtimes, are cleared.
        Marvane::KartStateGuard::Release(*peer->runtime);
        if (peer->network) peer->network->Dispose();
    }
    // Gives the locator in use back to its peer and puts back the one from before the first peer.
    // After this every peer holds its own again, which the loop below relies on.
    if (_servicesOf != nullptr) _servicesOf->services = Marvane::ServiceLocator::Exchange(std::move(_outside));
    _servicesOf = nullptr;
    for (auto& peer : matchPeers) {
        // Each locator is disposed while it is the process-wide one, so services that look up
        // others as they go find those of their own peer. The outside one returns after each turn.
        auto outside = Marvane::ServiceLocator::Exchange(std::move(peer->services));
        Marvane::ServiceLocator::Instance()->Dispose();
        Marvane::ServiceLocator::Exchange(std::move(outside));
        peer->session.reset();
    }
    Core::Networking::Server::Reset();
    Hosting::SetCurrentHostingAgent(nullptr);
    // Layer collisions are process-wide settings and would otherwise reach the next test.
    for (int layer = FirstClientLayer; layer < FirstClientLayer + ClientLayers; ++layer) {
        Engine::Physics::IgnoreLayerCollision(Engine::LayerMask::Kart, layer, false);
        for (int other = FirstClientLayer; other < FirstClientLayer + ClientLayers; ++other)
            Engine::Physics::IgnoreLayerCollision(layer, other, false);
    }
    // The locators held bare addresses of the managers inside the peers, so the peers may go only
    // after all locators have been disposed.
    matchPeers.clear();
    map = nullptr;
    _clients = 0;
    _brainsThink = false;
    _beforeScope = nullptr;
    if (standin) {
        // The override points at the client, so it is taken back before the client is destroyed.
        Http::HttpClient::Override(nullptr);
        _http.reset();
        standin.reset();
        Marvane::AppConfig::Reset();
    }
    accounts.clear();
    MatchSimNetFixture::TearDown();
}

// None for a runtime that no peer owns, such as a null one or the idle one the shared service may
// send through.
MatchPeer* MatchFixture::PeerOf(const Marvane::INetworkRuntime* runtime) {
    for (auto& peer : matchPeers)
        if (peer->runtime.get() == runtime) return peer.get();
    return nullptr;
}

void MatchFixture::SwitchServicesTo(Marvane::INetworkRuntime* runtime) {
    MatchPeer* peer = PeerOf(runtime);
    // Code that runs outside any runtime's callbacks (timers, frame updates) sees the host's.
    if (peer == nullptr && !matchPeers.empty()) peer = matchPeers.front().get();
    // The shared network service has one mode id for all peers, so it is set again on each switch,
    // even when the services already fit.
    if (peer != nullptr) networkService->SetModeId(peer->mode);
    // A peer's own pointer is empty while its locator is in use, so there is nothing to swap in
    // then.
    if (peer == nullptr || peer == _servicesOf || peer->services == nullptr) return;
    // Each locator is in exactly one place: in the process-wide slot, in its peer, or in _outside
    // for the one from before the first peer. A swap therefore has to hand the replaced one back
    // to its owner.
    std::unique_ptr<Marvane::ServiceLocator> previous = Marvane::ServiceLocator::Exchange(std::move(peer->services));
    if (_servicesOf != nullptr)
        _servicesOf->services = std::move(previous);
    else
        _outside = std::move(previous);
    _servicesOf = peer;
}

void MatchFixture::Use(MatchPeer& peer) {
    // This can already do the whole swap through the observer; the code below then finds the peer
    // in use and does nothing.
    peer.runtime->MakeCurrent();
    networkService->SetModeId(peer.mode);
    // The runtime may have been current already while another peer's services were put in.
    if (_servicesOf != &peer && peer.services != nullptr) {
        std::unique_ptr<Marvane::ServiceLocator> previous = Marvane::ServiceLocator::Exchange(std::move(peer.services));
        if (_servicesOf != nullptr)
            _servicesOf->services = std::move(previous);
        else
            _outside = std::move(previous);
        _servicesOf = &peer;
    }
}

// Makes a peer with its managers, locator and scene behaviours, but does not start its runtime.
// The caller does that, as host, client or single player.
MatchPeer& MatchFixture::NewPeer(const std::string& name, bool client) {
    // Peers are held by pointer, so references handed out earlier, and those captured in
    // callbacks, stay good when the vector grows.
    matchPeers.push_back(std::make_unique<MatchPeer>());
    MatchPeer& peer = *matchPeers.back();
    peer.name = name;
    peer.client = client;
    peer.services = std::make_unique<Marvane::ServiceLocator>();
    // The locator gets the addresses of members of the peer and does not own them.
    peer.services->Add<Marvane::GameplayManager>(&peer.gameplay);
    peer.services->Add<Marvane::KartManager>(&peer.karts);
    peer.services->Add<Core::Managers::GameConfigManager>(&peer.config);
    peer.services->Add<Marvane::PerksManager>(&peer.perks);
    // The managers' Init calls look services up, so the peer's locator must be in place, with all
    // four registered, before the first of them runs.
    Use(peer);
    peer.gameplay.Init();
    peer.karts.Init();
    peer.gameplay.SetMode(NetworkedMode());
    if (UsesSound()) {
        // Its sounds start a frame after they are asked for, on the application root's routines.
        if (Marvane::Model::AppModel::InstanceIfAny() == nullptr) MakeObject("Root")->AddComponent<TestAppRoot>();
        peer.sound = MakeObject(name + " Sounds")->AddComponent<Marvane::SoundManager>();
        // The peer's own pointer is empty while its locator is in use, so the sounds are
        // registered through Instance.
        Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(peer.sound);
        peer.sound->Init();
        // This runs frames in the middle of making the peer, which may leave another peer current;
        // hence the second Use below.
        EXPECT_TRUE(RunUntil([&] { return peer.sound->Settings() != nullptr; }, 1.0, kStep)) << name << "'s sound table";
        Use(peer);
    }
    Marvane::MatchSessionProperties::RegisterTokens(peer.runtime->Tokens());

    // The registry, event and handler objects are each bound to this peer's runtime by hand, since
    // they all live in the one shared scene.
    peer.scene = Engine::GameObject::Create(name + " PlayersRegistry")->AddComponent<PeerRegistryBehaviour>();
    peer.scene->UseRegistry(peer.gameplay.PlayersRegistry());
    peer.scene->UseRuntime(peer.runtime.get());
    peer.events = Engine::GameObject::Create(name + " Events")->AddComponent<Marvane::NetworkInGameEventListener>();
    peer.events->UseRuntime(peer.runtime.get());
    peer.listener = Engine::GameObject::Create(name + " Listener")->AddComponent<MatchPeerListener>();
    peer.listener->fixture = this;
    peer.listener->peer = &peer;
    peer.runtime->BindListener(*peer.listener);
    // Every peer has its own in-match handler on top of the one disabled service, so what a peer
    // receives is handled for that peer.
    peer.network = std::make_unique<Marvane::NetworkGameplayManager>(*networkService);
    peer.network->UseRuntime(peer.runtime.get());
    if (client) {
        EXPECT_LT(_clients, ClientLayers) << "a physics layer for each client";
        // The first client gets FirstClientLayer, the second the one after it, and so on. The
        // count starts again at zero in TearDown.
        const int layer = FirstClientLayer + _clients++;
        // A client's karts arrive later over the network, so each is moved to the client's layer
        // as it is added. Host and solo karts keep their own layer.
        peer.karts.OnKartAdded.Subscribe([this, &peer, layer](Kart* kart) {
            if (kart != nullptr) PutOnLayer(*kart->gameObject(), layer);
        });
    }
    return peer;
}

void MatchFixture::LoadMap() {
    // One map serves all peers; a second call returns at once.
    if (map != nullptr) return;
    map = TarnwellKartPhysics::MapLoader::LoadAndBuild(MapName());
    ASSERT_NE(map, nullptr) << MapName();
    // Spawn points and zones are read from markers in the map, so they can only follow a
    // successful build.
    Marvane::KartSpawnPoints::FromMapMarkers(map);
    Marvane::ObjectiveZonesSettings::FromMapMarkers(map);
}

MatchPeer& MatchFixture::StartDedicatedHost(const std::vector<std::string>& initialPlayers) {
    _idleBots = true;
    auto agent = std::make_shared<Hosting::FakeHostingAgent>();
    agent->Configuration = std::map<std::string, std::string>{{"sessionId", "match-1"}};
    std::vector<std::string> players = initialPlayers;
    if (UsesStandin())
        for (std::string& player : players) player = BackendIdOf(player);
    agent->Players = players;
    Hosting::SetCurrentHostingAgent(agent);

    if (UsesWeapons()) Marvane::ItemCatalogues::RegisterTemplates(engine->Scenes());
    MatchPeer& host = NewPeer("Host", false);
    host.karts.dedicated = true;
    host.scene->dedicated = true;
    // The session is what makes this peer act as the server in the listener's callbacks; it must
    // exist before the first client connects.
    host.session = std::make_unique<MatchHostSession>(*this, host);
    host.session->checkWithBackend = UsesStandin();
    LoadMap();
    host->StartHost(Settings());
    Frame(kStep);
    Use(host);
    if (UsesWeapons()) {
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        // The object stays inactive while the catalogue is built on it, so its parts come to life
        // together once it is complete.
        catalogue->SetActive(false);
        Marvane::ItemCatalogues::Build(*catalogue);
        catalogue->SetActive(true);
    }
    // As the network service does at each host start.
    Marvane::RegisterHostWireLimits(*host.runtime);
    host.session->OnStartDone();
    host.session->CreateSession();
    Frame(kStep);
    // The host reports the match scene itself, the same one it later asks each client to load.
    host->SceneLoaded(ToString(host.session->GameplayScene));
    Use(host);
    host.session->OnSceneLoadLocalDone();
    return host;
}

// Returns once the client is connected or the wait has run out. A failed step fails the test but
// still returns the peer, so callers need not expect a null.
MatchPeer& MatchFixture::JoinClient(const std::string& backendId, const std::string& roster) {
    MatchPeer& client = NewPeer(backendId, true);
    auto token = std::make_shared<Marvane::ClientProtocolToken>();
    token->backendId = backendId;
    token->backendClientSessionTicket = "ticket-of-" + backendId;
    if (UsesStandin()) {
        // Called for its effect: it signs the name in on first use and fills the account table, so
        // the lookup below finds an entry and does not add an empty one.
        BackendIdOf(backendId);
        const TestAccount& account = accounts[backendId];
        token->backendId = account.playerId;
        token->backendClientSessionTicket = account.sessionTicket;
    }
    token->name = "Pilot " + backendId;
    token->buildNumber = Marvane::ApplicationExtensions::BuildNumber();
    token->environment = Marvane::ApplicationExtensions::Environment;
    token->expectedBots = roster;
    client.token = token;
    // Recorded before the connection is made, because the host may check the ticket as soon as the
    // client arrives.
    if (Host().session) Host().session->ticketOwners[token->backendClientSessionTicket] = token->backendId;

    client->StartClient(Settings());
    Frame(kStep);
    client->Connect(HostEndpoint(), token);
    EXPECT_TRUE(Pump([&] { return client->ServerConnection() != nullptr; }, 5.0)) << backendId;
    if (client->ServerConnection() != nullptr)
        client.karts.connectionId = static_cast<int>(client->ServerConnection()->Id().Number);
    // A connection can be up before its ticket has been checked. The wait covers all of the host's
    // connections, not just the new one.
    if (UsesStandin() && Host().session) {
        EXPECT_TRUE(Pump(
            [&] {
                for (auto& connection : Host()->Connections()) {
                    auto* listed = Host().session->FindClientConnection(connection.get());
                    if (listed == nullptr || listed->verification != Marvane::ClientConnection::Verification::Verified)
                        return false;
                }
                return true;
            },
            15.0))
            << "the stand-in did not vouch for " << backendId;
    }
    return client;
}

// Signs a name in once and then answers from the table, so the host's player list and the later
// join agree on the id.
std::string MatchFixture::BackendIdOf(const std::string& name) {
    auto found = accounts.find(name);
    if (found == accounts.end()) {
        TestAccount account = standin->SignInTestAccount("match-" + name);
        EXPECT_TRUE(account.SignedIn()) << name << ": " << account.error;
        found = accounts.emplace(name, account).first;
    }
    return found->second.playerId;
}

// Asks before each frame and once more after the time has run out, so a condition met by the last
// frame counts, and zero seconds just asks. At 1/30 second a frame, 3 seconds are about 90 frames.
bool MatchFixture::Pump(const std::function<bool()>& done, double seconds) {
    double end = Engine::Time::RealtimeSinceStartup() + seconds;
    while (Engine::Time::RealtimeSinceStartup() < end) {
        if (done()) return true;
        Frame(1.0f / 30.0f);
        // The stand-in answers in real time.
        if (standin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

bool MatchFixture::RunUntilSpawned(double seconds) {
    return Pump(
        [&] {
            for (auto& peer : matchPeers) {
                // Karts that were destroyed leave empty references; counted in, they could make up
                // the full number too early.
                peer->karts.RemoveNulls();
                if (peer->karts.Karts().size() != static_cast<std::size_t>(Marvane::PlayersRegistry::MaxPlayers))
                    return false;
            }
            return true;
        },
        seconds);
}

void MatchFixture::StartTwoClientMatch(TwoClientMatch& match, const std::function<void()>& beforeSpawn) {
    match.host = &StartDedicatedHost({"p1", "p2"});
    // Two players and 18 bots make a match of 20. The second roster starts seven entries further
    // on, so the two clients bring different bots.
    match.a = &JoinClient("p1", Roster(18));
    match.b = &JoinClient("p2", Roster(18, 7));
    Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    // The hook runs after both clients have joined and before the wait for the full set of karts.
    if (beforeSpawn) beforeSpawn();
    ASSERT_TRUE(RunUntilSpawned());
    // Only the clients are asked: they learn of the start over the network, after the host.
    ASSERT_TRUE(Pump([&] { return match.a->gameplay.RoundStarted() && match.b->gameplay.RoundStarted(); }, 5.0));
}

// Starts the shared service as a server so that it has an in-match handler, then points that
// handler at a runtime that belongs to no peer, keeping its traffic away from the match.
void MatchFixture::SendThroughIdleService(Net::NetworkRuntime& idle) {
    networkService->StartAsServer(false);
    ASSERT_NE(networkService->Gameplay(), nullptr);
    networkService->Gameplay()->UseRuntime(&idle);
}

// Has the host give the dealer a pizza, lets the dealer's peer throw it, and stops it short of the
// target until LetFly. False means that a step failed or ran out of time, with no kart hit yet by
// intent.
bool MatchFixture::HoldPizza(MatchPeer& from, int dealer, int target, HeldPizza& held) {
    using Marvane::PowerupType;
    // The weapons send their hits through the network service's in-match handler.
    if (Marvane::NetworkGameplayManager::Current() == nullptr) {
        // Made once and kept, as the handler goes on using it after this call.
        if (!_shotsRuntime) _shotsRuntime = std::make_unique<Net::NetworkRuntime>();
        SendThroughIdleService(*_shotsRuntime);
    }
    Use(Host());
    TarnwellKartPhysics::Kart* given = Host().KartOf(dealer);
    if (given == nullptr || !Marvane::ItemGiver::Give(given, PowerupType::PizzaShield, 1)) return false;
    auto holds = [&] {
        TarnwellKartPhysics::Kart* kart = from.KartOf(dealer);
        return kart != nullptr && kart->Weapon != nullptr && kart->Weapon->Type == PowerupType::PizzaShield;
    };
    // The pizza is given on the host and has to reach the throwing peer's copy of the kart before
    // that copy can shoot.
    if (!Pump(holds, 3.0)) return false;

    Use(from);
    TarnwellKartPhysics::Kart* thrower = from.KartOf(dealer);
    TarnwellKartPhysics::Kart* victim = from.KartOf(target);
    if (victim == nullptr || victim->Health == nullptr) return false;
    // All peers' projectiles lie in the same scene, so those already there are noted. The new one
    // is then the pizza that was not there before and is owned by its thrower.
    std::set<Engine::GameObject*> earlier;
    for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
        if (root->GetComponent<Marvane::SpawnedProjectile>() != nullptr) earlier.insert(root);
    thrower->Weapon->Shoot();
    Marvane::SpawnedProjectile* pizza = nullptr;
    for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects()) {
        auto* shot = root->GetComponent<Marvane::SpawnedProjectile>();
        if (shot != nullptr && shot->IsOwner && shot->powerupType == PowerupType::PizzaShield && !earlier.count(root))
            pizza = shot;
    }
    auto* behaviour = pizza != nullptr ? pizza->GetComponent<Marvane::NetworkProjectileBehaviour>() : nullptr;
    if (behaviour == nullptr || behaviour->entity() == nullptr) return false;
    // On the thrower's layer the pizza meets the kart copies of the throwing peer, and not those
    // of other peers.
    PutOnLayer(*pizza->gameObject(), thrower->gameObject()->layer());
    const Marvane::NetworkId id = behaviour->entity()->NetworkId();

    const Engine::Vector3 at = victim->transform()->position();
    Engine::Vector3 towards = at - thrower->transform()->position();
    // The height difference is dropped so that the flight is level. Karts within 0.1 of each other
    // give no usable direction, so forward is taken.
    towards.y = 0;
    towards = towards.Magnitude() > 0.1f ? towards.Normalized() : Engine::Vector3::Forward();
    // Four units short of the target and a little above its origin. With the thrower at (0, 0, 0)
    // and the target at (0, 0, 10), the direction is (0, 0, 1) and the spot is (0, 0.6, 6).
    const Engine::Vector3 spot = at - towards * 4.0f + Engine::Vector3(0, 0.6f, 0);
    held = HeldPizza{&from, Engine::Ref<Marvane::SpawnedProjectile>(pizza), Engine::Ref<TarnwellKartPhysics::Kart>(victim),
                     towards, victim->Health->CurrentValue()};
    // Homing would turn the pizza from its straight line. It stays off, while LetFly takes back
    // the inactive and kinematic states set below.
    pizza->useHoming = false;
    pizza->SetForcedLifeSpan(5);
    pizza->IsActive = false;
    pizza->Body()->SetKinematic(true);
    // Transform and body are both moved and then synchronised, so that neither pulls the pizza
    // back to where it was thrown.
    pizza->transform()->SetPosition(spot);
    pizza->Body()->SetPosition(spot);
    Engine::Physics::SyncTransforms();
    // The host's copy may have hidden itself at a contact on the way: its state tells where it is.
    const bool there = Pump(
        [&] {
            Net::NetworkEntity* copy = Host()->FindEntity(id);
            const Marvane::NetworkState* state = copy != nullptr ? copy->State() : nullptr;
            if (!held.pizza || state == nullptr) return false;
            const auto& property = state->Descriptor().Property(Marvane::SpawnedProjectileState::TransformProperty);
            // Within one unit of the spot is near enough; the replicated position need not match
            // exactly.
            return Engine::Vector3::Distance(state->Cells()[static_cast<std::size_t>(property.FirstCell)].Vector, spot) < 1.0f;
        },
        3.0);
    Use(from);
    // The pizza may have gone during the last frames, so the reference is asked once more.
    return there && held.pizza;
}

void MatchFixture::LetFly(HeldPizza& held) {
    Use(*held.from);
    Marvane::SpawnedProjectile* pizza = held.pizza.Get();
    if (pizza == nullptr) return;
    // Health is read again here, since it may have changed while the pizza was held; Landed
    // compares with this value.
    if (const TarnwellKartPhysics::Kart* target = held.target.Get()) held.before = target->Health->CurrentValue();
    pizza->IsActive = true;
    pizza->moveDir = held.towards;
    pizza->Body()->SetKinematic(false);
    // At 30 units a second the four units take about 0.13 seconds, well inside the 2 seconds
    // ThrowPizza waits.
    pizza->Body()->SetVelocity(held.towards * 30.0f);
    Engine::Physics::SyncTransforms();
}

bool MatchFixture::Landed(const HeldPizza& held) {
    const TarnwellKartPhysics::Kart* target = held.target.Get();
    if (target == nullptr) return false;
    // Either sign is enough: lower health on the throwing peer's copy of the target, or the pizza
    // having noted that kart as hit, which also covers a hit whose damage does not show there.
    return target->Health->CurrentValue() < held.before || (held.pizza && held.pizza->HittedKart() == target);
}

bool MatchFixture::ThrowPizza(MatchPeer& from, int dealer, int target) {
    HeldPizza held;
    if (!HoldPizza(from, dealer, target, held)) return false;
    LetFly(held);
    return Pump([&] { return Landed(held); }, 2.0);
}

int MatchFixture::FirstBotOf(MatchPeer& host) {
    for (const auto& ref : host.karts.Karts())
        if (ref && ref->IsBot && ref->PlayerData != nullptr) return ref->PlayerData->PlayerId;
    // No bot with player data gives -1.
    return -1;
}

bool MatchFixture::Unprotected(MatchPeer& peer) {
    for (const auto& ref : peer.karts.Karts())
        if (ref && !ref->VehicleStatus.IsDefault()) return false;
    // An empty list answers false, so a wait on this cannot pass before there are karts.
    return !peer.karts.Karts().empty();
}

// Does by hand, and without a session, what leads up to a round: fill the registry, give the
// person control, let the fixture prepare, and report the players as found.
MatchPeer& MatchFixture::StartSinglePlayer(Marvane::Enumerators::GameplayMode mode, const std::string& roster) {
    MatchPeer& solo = NewPeer("Solo", false);
    // NewPeer has set the networked mode, so the wanted one replaces it before the runtime starts.
    solo.gameplay.SetMode(mode);
    if (UsesCamera()) {
        Engine::GameObject* cameraObject = MakeObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        solo.camera = TarnwellKartPhysics::KartCameraContent::Build(*cameraObject);
    }
    // The roster must be in place before the registry is filled, or the bots would not be the ones
    // asked for.
    solo.karts.MatchmakingHelper()->ExpectedBots = roster;
    LoadMap();
    solo->StartSinglePlayer(Settings());
    Frame(kStep);
    Use(solo);
    solo.scene->Init();
    // Control is assigned only after the registry is full, and the own player is known only some
    // frames after that; hence two waits.
    EXPECT_TRUE(RunUntil([&] { return solo.Registry().Count() == Marvane::PlayersRegistry::MaxPlayers; }, 3.0, kStep));
    Use(solo);
    solo.scene->AssignControl();
    EXPECT_TRUE(RunUntil([&] { return solo.Registry().MyPlayer() != nullptr; }, 3.0, kStep));
    Use(solo);
    // At this point the own player exists and the players have not been reported as found, so a
    // fixture can still change what the round starts with.
    BeforeRoundStart(solo);
    Use(solo);
    Core::Networking::Server::Instance().OnPlayersFoundHandler();
    Frame(kStep);
    return solo;
}

// The same count and offset give the same roster as long as the static data is the same. A count
// of zero, or no usable kart or name, gives an empty list.
std::string MatchFixture::Roster(int count, int offset) {
    Marvane::MatchmakingHelper helper(nullptr);
    const auto& names = helper.BotNames();
    std::vector<const Marvane::StaticDatas::Karts::KartStaticData*> karts;
    // Karts without a skin are left out, which also keeps the skin index below from dividing by
    // zero.
    for (const auto& record : Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection())
        if (record.availableInGame && !record.skins.empty()) karts.push_back(&record);
    std::vector<Marvane::MatchmakingBotData> bots;
    for (int n = 0; n < count && !karts.empty() && !names.empty(); ++n) {
        // Names, karts and skins each wrap round at their own length. With offset 7 and five
        // karts, the first bot has index 7 and takes the kart at index 2.
        const auto i = static_cast<std::size_t>(n + offset);
        const auto& kart = *karts[i % karts.size()];
        Marvane::MatchmakingBotData bot;
        bot.name = names[i % names.size()];
        bot.kartId = static_cast<int>(kart.id);
        bot.kartSkinId = kart.skins[i % kart.skins.size()].id;
        bot.suitID = 0;
        bots.push_back(bot);
    }
    return Marvane::MatchmakingHelper::Convert(bots);
}

}  // namespace MarvaneTest
