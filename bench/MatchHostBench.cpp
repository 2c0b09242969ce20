// A parked match as the match server carries it, on the simulated network: the host owns 19 bot
// karts standing still on testground (game karts set up from their karts.json records as the kart
// creator does, the round running), and one client owns its kart and drives it round a circle
// (constant throttle and steering through its input bridge), each peer holding a copy of the
// other's karts; 20 match player entities, each sending its counters every fixed step from its
// controller (the client its own, the host the bots'), stand in for the match players. The host's
// match rules run as on the server: the automatic victory points every 5 s and the ranking's
// coalesced refresh after each award. Frames at 30 a second (the match server's rate), fixed steps
// at 50; 5 s of warm-up, then 60 match seconds measured.
//
// Both peers live in one process and one physics world. Their objects are kept apart in two
// scenes (what each runtime creates lands in its own), so the karts' component passes can be
// timed per peer; the physics world's step is shared and counted to the host by its share of the
// karts' bodies (half).
//
// Prints the host's CPU time per match second, split into vehicles (its karts' fixed steps and
// frames, copies included, and its share of the physics step), runtime (its poll, fixed step and
// send, which include the kart entity's callbacks and owner step; the simulated network's own work
// left out) and match rules; and the client's bytes per second down and up (UDP payload, with
// ENet's per-datagram header added as NetEntitiesBench does). Targets: 10 ms per match second,
// 6 KB/s down, 1.2 KB/s up. Several runs (--runs N, 3 by default); the least host time is the
// figure, since a loaded machine only ever adds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MatchBenchNet.h"
#include "app/AppModel.h"
#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartInput.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/KartStateGuard.h"
#include "match/Leaderboards.h"
#include "match/MatchPlayerData.h"
#include "match/TrophiesGainController.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/MatchSchema.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/SimulatedNetwork.h"
#include "progression/PerksManager.h"

namespace {

using Clock = std::chrono::steady_clock;
using Engine::Vector3;
using TarnwellKartPhysics::Kart;

constexpr int Bots = 19;
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr double WarmUpSeconds = 5.0;
constexpr double MeasuredSeconds = 60.0;
constexpr std::size_t EnetDatagramHeaderBytes = 10;

using MatchBench::BenchPlayer;
using MatchBench::TimedTransport;
double Now() { return MatchBench::CpuSeconds(); }

// The application root without its start-up: it only hosts the routines and delayed calls.
class BenchRoot : public Marvane::Model::AppModel {
protected:
    void AwakeImpl() override {}
};

// Seconds of the component passes per peer: the first object of each side's scene marks where
// that side's objects begin, the first of the last scene where the client's end.
struct Spans {
    double host = 0, client = 0, physics = 0;
    double mark = 0;
    bool measuring = false;
};
Spans g_spans;

enum class Side { Host, Client, End };
class SpanMark : public Engine::Component {
public:
    Side side = Side::Host;
    void FixedUpdate() override { Mark(); }
    void Update() override { Mark(); }

private:
    void Mark() {
        const double now = Now();
        if (g_spans.measuring) {
            if (side == Side::Client) g_spans.host += now - g_spans.mark;
            if (side == Side::End) g_spans.client += now - g_spans.mark;
        }
        g_spans.mark = now;
    }
};

// The ranking, its refreshes timed.
double g_rulesSeconds = 0;
class TimedRanking final : public Marvane::LeaderboardsImmortal {
public:
    void UpdateList() override {
        const double t0 = Now();
        LeaderboardsImmortal::UpdateList();
        g_rulesSeconds += Now() - t0;
    }
};

struct PeerServices {
    Marvane::GameplayManager gameplay;
    Core::Managers::GameConfigManager config;
    Marvane::PerksManager perks;
};

void UseServices(PeerServices& services, Net::NetworkRuntime& runtime) {
    if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
    auto* registry = Marvane::ServiceLocator::Instance();
    registry->Add<Marvane::GameplayManager>(&services.gameplay);
    registry->Add<Core::Managers::GameConfigManager>(&services.config);
    registry->Add<Marvane::PerksManager>(&services.perks);
    runtime.MakeCurrent();
}

// As the kart creator sets a kart copy up on any peer.
void SetUp(Kart& kart, const Marvane::StaticDatas::Karts::KartStaticData& record, const std::string& name, bool mine) {
    kart.gameObject()->SetName(name);
    kart.SetKartName(name);
    kart.IsMyVehicle = mine;
    kart.Initialize();
    if (!mine)
        if (auto* input = kart.GetComponent<TarnwellKartPhysics::KartInput>()) Engine::Object::Destroy(input);
    // Marked before the game kart's set-up, which reads the flag.
    const auto* network = kart.GetComponent<Marvane::NetworkKartBehaviour>();
    kart.IsBot = !mine && network != nullptr && network->IsOwner();
    kart.Initialize(record, {});
}

struct Figures {
    bool ok = false;
    double vehiclesMs = 0, physicsShareMs = 0, runtimeMs = 0, rulesMs = 0;  // per match second
    double clientVehiclesMs = 0;
    double downBytes = 0, upBytes = 0;  // per second, the client's
    float distance = 0;                 // the client's kart's path, as the host's copy shows it
    int hostKarts = 0, clientKarts = 0;
};

Figures Run() {
    Figures out;
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(11);
    g_spans = {};
    g_rulesSeconds = 0;
    Engine::GameObject::Create("Root")->AddComponent<BenchRoot>();
    TarnwellKartPhysics::KartTemplate::Register(engine.Scenes());
    engine.Scenes().RegisterTemplate(std::string(Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::MatchPlayerEntity]),
                                     [](Engine::GameObject& root) { root.AddComponent<BenchPlayer>(); });
    if (!TarnwellKartPhysics::MapLoader::LoadAndBuild("testground")) {
        std::fprintf(stderr, "testground did not load\n");
        return out;
    }
    for (auto [name, side] : {std::pair{"HostSide", Side::Host}, std::pair{"ClientSide", Side::Client},
                              std::pair{"Tail", Side::End}}) {
        const Side s = side;
        engine.Scenes().RegisterBuilder(name, [s](Engine::Scene&) {
            Engine::GameObject::Create("SpanMark")->AddComponent<SpanMark>()->side = s;
        });
        engine.Scenes().LoadScene(name, Engine::LoadSceneMode::Additive);
    }
    Engine::Scene* hostScene = engine.Scenes().GetSceneByName("HostSide");
    Engine::Scene* clientScene = engine.Scenes().GetSceneByName("ClientSide");

    Net::SimulatedNetwork network(5);
    network.SetConditions(Net::LinkConditions{0.03, 0.01, 0.0, 0.0});
    Net::RuntimeSettings settings;
    settings.Schema = &Marvane::MatchSchema();
    settings.HostBind = Net::Endpoint::Loopback(7777);
    settings.TransportFactory = [&] { return network.CreateTransport(); };

    // The physics world's step has run when the hooks after its own are raised.
    Engine::EventToken physicsToken = Engine::Engine::FixedStepPhysics().Subscribe([&] {
        if (g_spans.measuring) g_spans.physics += Now() - g_spans.mark;
    });
    // What each runtime creates goes to its own side's scene.
    Engine::EventToken clientSceneToken =
        Engine::Engine::BeforeFrame().Subscribe([&] { engine.Scenes().SetActiveScene(clientScene); });
    Net::NetworkRuntime client;
    double runtimeSeconds = 0, transportSeconds = 0, hookStart = 0;
    std::vector<std::pair<Engine::Event<>*, Engine::EventToken>> brackets;
    for (Engine::Event<>* hook : {&Engine::Engine::BeforeFrame(), &Engine::Engine::FixedStepPhysics(), &Engine::Engine::EndOfFrame()})
        brackets.emplace_back(hook, hook->Subscribe([&, hook] {
            if (hook == &Engine::Engine::BeforeFrame()) engine.Scenes().SetActiveScene(hostScene);
            hookStart = Now();
        }));
    Net::NetworkRuntime host;
    for (Engine::Event<>* hook : {&Engine::Engine::BeforeFrame(), &Engine::Engine::FixedStepPhysics(), &Engine::Engine::EndOfFrame()})
        brackets.emplace_back(hook, hook->Subscribe([&] {
            if (g_spans.measuring) runtimeSeconds += Now() - hookStart;
        }));

    Net::RuntimeSettings hostSettings = settings;
    hostSettings.TransportFactory = [&] {
        return std::make_unique<TimedTransport>(network.CreateTransport(), transportSeconds);
    };
    Marvane::MatchSessionProperties::RegisterTokens(host.Tokens());
    Marvane::MatchSessionProperties::RegisterTokens(client.Tokens());
    PeerServices hostServices, clientServices;
    // Whatever way the run ends, the hooks and the registry let go of what this run made.
    struct AtExit {
        std::function<void()> run;
        ~AtExit() { run(); }
    } atExit{[&] {
        for (auto& [hook, t] : brackets) hook->Unsubscribe(t);
        Engine::Engine::FixedStepPhysics().Unsubscribe(physicsToken);
        Engine::Engine::BeforeFrame().Unsubscribe(clientSceneToken);
        Marvane::KartStateGuard::Release(host);
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
    }};
    host.StartHost(hostSettings);
    engine.RunFrame(FrameSeconds);
    host.SceneLoaded("testground");
    Marvane::ServerNetworkManager::InstallClientEntityCheck(host);
    client.StartClient(settings);
    engine.RunFrame(FrameSeconds);
    Net::Endpoint hostEndpoint = host.Transport()->LocalEndpoint();
    client.Connect(hostEndpoint);
    for (int i = 0; i < 60 && (host.Connections().empty() || client.ServerConnection() == nullptr); ++i)
        engine.RunFrame(FrameSeconds);
    if (host.Connections().empty() || client.ServerConnection() == nullptr) {
        std::fprintf(stderr, "the client never connected\n");
        return out;
    }
    client.SceneLoaded("testground");
    for (int i = 0; i < 10; ++i) engine.RunFrame(FrameSeconds);

    const auto& records = Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection();
    const auto& record = [&](int i) -> const Marvane::StaticDatas::Karts::KartStaticData& {
        return records[static_cast<std::size_t>(i) % records.size()];
    };
    // The bots, parked in four rows; the client's kart beside them.
    UseServices(hostServices, host);
    engine.Scenes().SetActiveScene(hostScene);
    std::vector<Kart*> bots;
    for (int i = 0; i < Bots; ++i) {
        const Vector3 at = Vector3(-60, 0.7f, -60) + Vector3(12.0f * (i % 5), 0, 12.0f * (i / 5));
        Net::NetworkEntity* e = host.Instantiate(Marvane::SpawnableEntityIds::Kart_Container, nullptr, at);
        if (e == nullptr) return out;
        Kart* kart = e->gameObject()->GetComponent<Kart>();
        SetUp(*kart, record(i), "Bot " + std::to_string(i), false);
        bots.push_back(kart);
    }
    hostServices.gameplay.StartRound();
    UseServices(clientServices, client);
    engine.Scenes().SetActiveScene(clientScene);
    const int seat = static_cast<int>(host.Connections().front()->Id().Number) - Marvane::ServerNetworkManager::FirstClientConnection;
    auto token = std::make_shared<Marvane::ClientProtocolToken>();
    token->playerId = seat;
    token->kartId = static_cast<int>(record(0).id);
    token->skinId = 0;
    token->name = "Driver";
    Net::NetworkEntity* mineEntity =
        client.Instantiate(Marvane::SpawnableEntityIds::Kart_Container, token, Vector3(40, 0.7f, 40));
    if (mineEntity == nullptr) return out;
    Kart* mine = mineEntity->gameObject()->GetComponent<Kart>();
    SetUp(*mine, record(0), "Driver", true);
    clientServices.gameplay.StartRound();
    const Marvane::NetworkId mineId = mineEntity->NetworkId();

    // The copies, set up with their own peer's services.
    UseServices(hostServices, host);
    auto copies = [&](Net::NetworkRuntime& runtime) {
        int n = 0;
        for (Net::NetworkEntity* e : runtime.Entities())
            if (!e->IsOwner() && e->SpawnableId() == Marvane::SpawnableEntityIds::Kart_Container) ++n;
        return n;
    };
    for (int i = 0; i < 150 && (copies(host) < 1 || copies(client) < Bots); ++i) engine.RunFrame(FrameSeconds);
    if (copies(host) < 1 || copies(client) < Bots) {
        std::fprintf(stderr, "the copies never arrived: %d on the host, %d on the client (host entities %zu, client %zu)\n",
                     copies(host), copies(client), host.Entities().size(), client.Entities().size());
        return out;
    }
    Kart* mineOnHost = host.FindEntity(mineId)->gameObject()->GetComponent<Kart>();
    SetUp(*mineOnHost, record(0), "Driver", false);
    UseServices(clientServices, client);
    for (Net::NetworkEntity* e : client.Entities())
        if (!e->IsOwner() && e->SpawnableId() == Marvane::SpawnableEntityIds::Kart_Container) {
            Kart* kart = e->gameObject()->GetComponent<Kart>();
            SetUp(*kart, record(0), "Bot copy", false);
        }
    UseServices(hostServices, host);

    // The match players: the client's seat controlled by it, the bots' by the host.
    engine.Scenes().SetActiveScene(hostScene);
    std::vector<Net::NetworkEntity*> players;
    for (int i = 0; i < Bots + 1; ++i)
        players.push_back(host.Instantiate(Marvane::SpawnableEntityIds::MatchPlayerEntity));
    for (int i = 0; i < Bots + 1; ++i) {
        if (i == seat) players[static_cast<std::size_t>(i)]->AssignControl(*host.Connections().front());
        else players[static_cast<std::size_t>(i)]->TakeControl();
    }

    // The host's match rules: the automatic points, each award followed by the ranking's refresh.
    std::vector<std::shared_ptr<Marvane::MatchPlayerData>> records20;
    for (int i = 0; i < Bots + 1; ++i) {
        auto data = std::make_shared<Marvane::MatchPlayerData>();
        data->PlayerId = i;
        data->Name = "P" + std::to_string(i);
        records20.push_back(data);
    }
    TimedRanking ranking;
    ranking.RuntimeRunning = [] { return true; };
    ranking.PlayersSource = [&] {
        std::vector<Marvane::LeaderboardsStanding> standings;
        for (int i = 0; i < Bots + 1; ++i) {
            Kart* kart = i == seat ? mineOnHost : bots[static_cast<std::size_t>(i < seat ? i : i - 1)];
            standings.push_back({records20[static_cast<std::size_t>(i)].get(), kart->Health ? kart->Health->CurrentValue() : 0});
        }
        return standings;
    };
    ranking.Init({});
    Marvane::TrophiesGainController trophies;
    trophies.IsHost = [] { return true; };
    trophies.PlayersSource = [&] {
        const double t0 = Now();
        std::vector<Marvane::MatchPlayerData*> list;
        for (auto& data : records20) list.push_back(data.get());
        ranking.ScheduleUpdate(0.2f);
        g_rulesSeconds += Now() - t0;
        return list;
    };
    trophies.Init();

    auto* input = mine->GetComponent<TarnwellKartPhysics::KartInput>();
    if (input == nullptr) return out;
    input->targetAccel = 1.0f;
    input->targetSteer = 0.35f;
    auto frames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FrameSeconds + 0.5); ++i) engine.RunFrame(FrameSeconds);
    };
    frames(WarmUpSeconds);

    const Net::TransportStats& traffic = client.Transport()->Stats();
    auto down = [&] { return static_cast<double>(traffic.BytesReceived + traffic.DatagramsReceived * EnetDatagramHeaderBytes); };
    auto up = [&] { return static_cast<double>(traffic.BytesSent + traffic.DatagramsSent * EnetDatagramHeaderBytes); };
    const double downBefore = down(), upBefore = up();
    runtimeSeconds = transportSeconds = g_rulesSeconds = 0;
    Vector3 last = mineOnHost->transform()->position();
    g_spans.measuring = true;
    for (int i = 0; i < static_cast<int>(MeasuredSeconds / FrameSeconds + 0.5); ++i) {
        engine.RunFrame(FrameSeconds);
        const Vector3 at = mineOnHost->transform()->position();
        out.distance += (at - last).Magnitude();
        last = at;
    }
    g_spans.measuring = false;

    const double perSecond = 1000.0 / MeasuredSeconds;
    out.vehiclesMs = g_spans.host * perSecond;
    out.physicsShareMs = g_spans.physics * 0.5 * perSecond;
    out.clientVehiclesMs = g_spans.client * perSecond;
    out.runtimeMs = (runtimeSeconds - transportSeconds) * perSecond;
    out.rulesMs = g_rulesSeconds * perSecond;
    out.downBytes = (down() - downBefore) / MeasuredSeconds;
    out.upBytes = (up() - upBefore) / MeasuredSeconds;
    for (Net::NetworkEntity* e : host.Entities())
        out.hostKarts += e->SpawnableId() == Marvane::SpawnableEntityIds::Kart_Container ? 1 : 0;
    for (Net::NetworkEntity* e : client.Entities())
        out.clientKarts += e->SpawnableId() == Marvane::SpawnableEntityIds::Kart_Container ? 1 : 0;
    out.ok = true;

    trophies.Dispose();
    ranking.Dispose();
    host.Shutdown();
    client.Shutdown();
    engine.RunFrame(FrameSeconds);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    Engine::Debug::SetConsoleEnabled(false);
    std::vector<Figures> all;
    for (int run = 0; run < runs; ++run) {
        Figures f = Run();
        if (!f.ok) {
            std::fprintf(stderr, "run %d: the match did not come together\n", run + 1);
            return 1;
        }
        const double host = f.vehiclesMs + f.physicsShareMs + f.runtimeMs + f.rulesMs;
        std::printf("run %d: host %.2f ms per match second (vehicles %.2f + physics share %.2f, runtime %.2f, match rules "
                    "%.3f); client down %.0f B/s, up %.0f B/s; karts %d on the host, %d on the client; the driver's path "
                    "on the host %.0f m (client's own vehicles %.2f ms/s)\n",
                    run + 1, host, f.vehiclesMs, f.physicsShareMs, f.runtimeMs, f.rulesMs, f.downBytes, f.upBytes,
                    f.hostKarts, f.clientKarts, f.distance, f.clientVehiclesMs);
        all.push_back(f);
    }
    auto hostOf = [](const Figures& f) { return f.vehiclesMs + f.physicsShareMs + f.runtimeMs + f.rulesMs; };
    const Figures& best = *std::min_element(all.begin(), all.end(),
                                            [&](const Figures& a, const Figures& b) { return hostOf(a) < hostOf(b); });
    std::printf("\nleast of %d runs: host CPU %.2f ms per match second (target 10): vehicles %.2f, physics share %.2f, "
                "runtime %.2f, match rules %.3f; client %.2f KB/s down (target 6: %s), %.2f KB/s up (target 1.2: %s)\n",
                runs, hostOf(best), best.vehiclesMs, best.physicsShareMs, best.runtimeMs, best.rulesMs,
                best.downBytes / 1000.0, best.downBytes / 1000.0 <= 6.0 ? "met" : "NOT met",
                best.upBytes / 1000.0, best.upBytes / 1000.0 <= 1.2 ? "met" : "NOT met");
    return 0;
}
