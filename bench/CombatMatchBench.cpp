// The match server's combat share, on the simulated network (30 ms latency, 10 ms jitter): a
// dedicated host with 19 bots on BiomeCity and one client that drives its kart round a circle,
// the match session, players registry, kart creator and in-match handlers as the match tests run
// them (tests/support/MatchFixture), with the game's seven weapons and boosters in the catalogue.
// Frames at 30 a second, fixed steps at 50; 5 s of warm-up, then 60 match seconds measured.
//
// Four matches, run in turn for several rounds (the machine is shared and noisy):
//   quiet        nobody fires; no world objects.
//   quiet+world  nobody fires; the world objects.
//   combat       each of the 20 karts fires through KartWeapon.Shoot every 2 s, one after another
//                (kart k at k * 0.1 s past each even second), its n-th shot of kind (k + n) mod 7
//                of the seven weapons, given just before with one charge as a pickup would; the
//                host fires the bots', the client its own kart's, whose projectiles are then
//                proxies on the host.
//   world        combat, and the world objects: a spawner of 40 givers over 60 points (refilled
//                as they are taken), the map's points of interest, 20 explosives 20 m in front of
//                the spawn points (in the line of fire) and 400 small props that the server
//                removes at round start.
// The host's combat CPU per match second is combat less quiet; the world objects' share is world
// less combat, and without fire quiet+world less quiet. A target is called met or missed only
// when every round agrees.
//
// Both peers share one process, one scene of the map and one physics world. Their objects are
// kept apart in two further scenes so the component passes are timed per peer: each peer's
// karts, the objects its runtime creates (proxies, givers) and the projectiles its shots make go
// to its own scene, and whatever else a frame creates is sorted into the scene of its peer after
// the frame (a projectile by its caster, an object on the client's physics layer to the client,
// the rest to the host). Each peer's runtime (poll, fixed step, send; its listeners and the
// simulated network's own work inside) is timed by itself. The physics world's step is the fixed
// step's hooks less the runtimes'; it carries both peers' bodies, so the host is given half of it
// (as the match host benchmark does) and the whole is shown beside it. The casts (Give and Shoot)
// are timed per peer. The client's objects sit on its own physics layer and the host's
// projectiles on one that ignores it, as if each peer had the map to itself.
//
// Figures: host ms per match second (components, world objects' passes, runtime, physics half,
// casts); the client's
// bytes per second down and up (UDP payload plus ENet's 10-byte datagram header). Targets: combat
// under 0.7 ms per match second, world objects under 0.3 ms more, 10 KB/s down, 2 KB/s up.
//
//   CombatMatchBench [--rounds N (3)] [--seconds S (60)] [--only quiet|quiet+world|combat|world]
// Under callgrind (--collect-atstart=no) only the measured minutes are collected. BENCH_DEBUG=1
// prints refused shots, the policy's drop lines and what was sorted to the host by default.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fstream>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchStats.h"
#include "CallgrindMarkers.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BoosterCatalogue.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/IceCannonCatalogue.h"
#include "combat/ItemCatalogues.h"
#include "combat/IceCannonTrail.h"
#include "combat/IceCannonTriggerArea.h"
#include "combat/ItemCaster.h"
#include "combat/ItemGiver.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/MapWorldObjects.h"
#include "combat/SmallEnvironmentalObject.h"
#include "combat/SpawnedProjectile.h"
#include "combat/WeaponCatalogue.h"
#include "karts/Kart.h"
#include "karts/KartInput.h"
#include "karts/MapLoader.h"
#include "match/KartHealth.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/physics/Physics.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace {

using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;
using json = nlohmann::json;

constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr double WarmUpSeconds = 5.0;
double MeasuredSeconds = 60.0;
constexpr double ShotInterval = 2.0;
constexpr std::size_t EnetDatagramHeaderBytes = 10;
// The host's projectiles: colliding with its karts (the kart layer) and the map, not with the
// client's layer.
constexpr int HostProjectileLayer = 12;

constexpr PowerupType Kinds[] = {PowerupType::SodaLauncher,        PowerupType::PizzaShield,
                                 PowerupType::RollerGrillArtillery, PowerupType::DonutMinesDispenser,
                                 PowerupType::MachineGum,           PowerupType::PopcornShotgun,
                                 PowerupType::IceCannon};

Engine::GameObject* RootOf(Engine::GameObject* go) {
    while (go != nullptr && go->ParentObject() != nullptr) go = go->ParentObject();
    return go;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

enum class Scenario { Quiet, QuietWorld, Combat, World };
const char* NameOf(Scenario s) {
    switch (s) {
    case Scenario::Quiet: return "quiet";
    case Scenario::QuietWorld: return "quiet+world";
    case Scenario::Combat: return "combat";
    case Scenario::World: return "world";
    }
    return "";
}
bool HasWorld(Scenario s) { return s == Scenario::QuietWorld || s == Scenario::World; }

enum Side { HostSide = 0, ClientSide = 1 };

// Seconds per peer, accumulated while measuring.
struct Spans {
    double components[2] = {0, 0};
    double worldComponents = 0;  // the host's world objects and givers
    double poll[2] = {0, 0}, fixed[2] = {0, 0}, send[2] = {0, 0};
    double casts[2] = {0, 0};
    double fixedHooks = 0;
    double bookkeeping = 0;  // the benchmark's own sorting inside the fixed step's hooks
    double mark = 0, hooksStart = 0;
    bool measuring = false;
};
Spans g_spans;

enum class MarkKind { Host, World, Client, End };
// The first object of each side's scene: the time between two marks is the passes of the
// objects of the scene in between.
class SpanMark : public Engine::Component {
public:
    MarkKind kind = MarkKind::Host;
    void FixedUpdate() override { Mark(); }
    void Update() override { Mark(); }
    void LateUpdate() override { Mark(); }

private:
    void Mark() {
        const double now = Now();
        if (g_spans.measuring) {
            if (kind == MarkKind::World) g_spans.components[HostSide] += now - g_spans.mark;
            if (kind == MarkKind::Client) g_spans.worldComponents += now - g_spans.mark;
            if (kind == MarkKind::End) g_spans.components[ClientSide] += now - g_spans.mark;
        }
        g_spans.mark = now;
    }
};

struct Figures {
    bool ok = false;
    double hostComponents = 0, hostRuntime = 0, physics = 0, hostCasts = 0;  // ms per match second
    double hostWorldComponents = 0;  // the world objects' and givers' passes, on the host
    double clientComponents = 0, clientRuntime = 0, clientCasts = 0;
    double downBytes = 0, upBytes = 0;  // the client's, per second
    int shots[2] = {0, 0};
    int refused = 0;                   // shots the weapon did not fire (cooldown, dead kart)
    int hostProjectiles = 0;           // projectile entities seen on the host (owned and proxies)
    int hostKartsRespawned = 0;        // kart entities the host created during the measured minute
    int policyRejections = 0;          // what the host's receive policy dropped from the client
    std::string rejections;            // by kind
    int givers = 0, propsLeft = 0, explosives = 0;
    int pickups = 0;                   // givers gone during the minute (taken or run out)
    int fallbackSorted = 0;            // objects sorted to the host for want of a better sign
    double Host(bool fullPhysics = false) const {
        return hostComponents + hostWorldComponents + hostRuntime + hostCasts + (fullPhysics ? physics : physics * 0.5);
    }
};

// The world objects of the `world` match, on BiomeCity.
json WorldSection() {
    json section = json::object();
    json points = json::array();
    for (int i = 0; i < 60; ++i) {
        const float radius = i < 40 ? 60.0f : 88.0f;
        const float angle = 6.2831853f * (static_cast<float>(i % 40) + (i < 40 ? 0.5f : 0.25f)) / (i < 40 ? 40.0f : 20.0f);
        points.push_back({{"position", {radius * std::sin(angle), 1.0f, radius * std::cos(angle)}}, {"type", 0}, {"buffId", ""}});
    }
    section["powerupSpawner"] = {{"totalAmount", 40}, {"canRespawn", true}, {"points", points}};
    // The map's own points of interest, loot boxes and other items.
    std::ifstream in(TarnwellKartPhysics::MapLoader::MapPath("BiomeCity"), std::ios::binary);
    json map = json::parse(in, nullptr, false);
    if (!map.is_discarded() && map.contains("worldObjects")) {
        const json& own = map["worldObjects"];
        for (const char* key : {"lootboxTemplates", "otherItems", "pointsOfInterest"})
            if (own.contains(key)) section[key] = own[key];
    }
    // Explosives 20 m in front of each spawn point, on the 80 m circle the shots cross.
    json explosives = json::array();
    for (int i = 0; i < 20; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 20.0f;
        explosives.push_back({{"name", "Barrel" + std::to_string(i)},
                              {"position", {80.0f * std::sin(angle), 0.6f, 80.0f * std::cos(angle)}},
                              {"triggerRadius", 1.0f},
                              {"radius", 6.0f},
                              {"damage", 40},
                              {"impactLayers", {8}}});
    }
    section["explosives"] = explosives;
    json props = json::array();
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 400; ++i) {
        const float radius = 20.0f + 130.0f * next();
        const float angle = 6.2831853f * next();
        props.push_back({{"name", "Crate" + std::to_string(i)},
                         {"position", {radius * std::sin(angle), 0.5f, radius * std::cos(angle)}},
                         {"radius", 1.0f}});
    }
    section["props"] = props;
    return section;
}

class CombatMatch : public MarvaneTest::MatchFixture {
public:
    explicit CombatMatch(Scenario scenario) : _scenario(scenario) {}
    void TestBody() override {}

    Figures Run() {
        Figures out;
        SetUp();
        if (!HasFatalFailure()) out = Play();
        Release();
        TearDown();
        return out;
    }

private:
    Figures Play() {
        Figures out;
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        Marvane::ItemCatalogues::RegisterTemplates(engine->Scenes());
        Marvane::ItemGiverTemplates::Register(engine->Scenes(),
                                              Model::StaticDatas::StaticDataLoader::Current()->PowerupGivers());
        host = &StartDedicatedHost({"p1"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        catalogue->SetActive(false);
        Marvane::ItemCatalogues::Build(*catalogue);
        catalogue->SetActive(true);
        Engine::GameObject* world = nullptr;
        if (HasWorld(_scenario)) {
            Marvane::MapWorldObjects::Build(WorldSection());
            world = Engine::GameObject::Find("WorldObjects");
        }
        if (world != nullptr) {
            // The spawner takes the runtime current at its start for its own: the host's.
            Use(*host);
            Frame(kStep);
        }
        client = &JoinClient("p1", Roster(19));
        if (!RunUntilSpawned()) {
            std::fprintf(stderr, "the karts never all spawned\n");
            return out;
        }
        if (!Pump([&] { return client->gameplay.RoundStarted() && Unprotected(*host) && Unprotected(*client); }, 10.0)) {
            std::fprintf(stderr, "the round never started or the spawn protection never ended\n");
            return out;
        }
        clientPlayer = client->Registry().MyPlayerData()->PlayerId;
        // The weapons send their hits through the network service's in-match handler, which sends
        // each on the runtime of the kart it names; its own runtime never runs.
        networkService->StartAsServer(false);
        if (networkService->Gameplay() == nullptr) return out;
        networkService->Gameplay()->UseRuntime(&idle);
        network.SetConditions(Net::LinkConditions{0.03, 0.01, 0.0, 0.0});
        Engine::Physics::IgnoreLayerCollision(HostProjectileLayer, FirstClientLayer, true);

        // The two sides' scenes, and everything there is sorted into them.
        main = engine->Scenes().GetActiveScene();
        for (auto [name, kind] : {std::pair{"HostSide", MarkKind::Host}, std::pair{"HostWorld", MarkKind::World},
                                  std::pair{"ClientSide", MarkKind::Client},
                                  std::pair{"Tail", MarkKind::End}}) {
            const MarkKind k = kind;
            engine->Scenes().RegisterBuilder(name, [k](Engine::Scene&) {
                Engine::GameObject::Create("SpanMark")->AddComponent<SpanMark>()->kind = k;
            });
            engine->Scenes().LoadScene(name, Engine::LoadSceneMode::Additive);
        }
        engine->Scenes().SetActiveScene(main);
        sides[HostSide] = engine->Scenes().GetSceneByName("HostSide");
        sides[ClientSide] = engine->Scenes().GetSceneByName("ClientSide");
        worldScene = engine->Scenes().GetSceneByName("HostWorld");
        if (world != nullptr) engine->Scenes().MoveToScene(world, worldScene);
        // What stays in the map's scene, shared: the map, the catalogue, the peers' listeners and
        // registries. The karts and players already spawned go to their sides.
        std::unordered_set<Engine::GameObject*> entityRoots;
        for (MarvaneTest::MatchPeer* peer : {host, client})
            for (Net::NetworkEntity* e : (*peer)->Entities())
                if (e->gameObject() != nullptr) entityRoots.insert(RootOf(e->gameObject()));
        for (Engine::GameObject* root : main->GetRootGameObjects())
            if (entityRoots.count(root) == 0) baseline.insert(root);
        Sort(nullptr);
        Wrap();

        const double start = Engine::Time::RealtimeSinceStartup();
        auto matchTime = [&] { return Engine::Time::RealtimeSinceStartup() - start; };
        int nextShot[20] = {};
        const bool firing = _scenario == Scenario::Combat || _scenario == Scenario::World;
        auto frame = [&] {
            Drive();
            if (firing) {
                const double t = matchTime();
                for (int k = 0; k < 20; ++k)
                    while (k * 0.1 + ShotInterval * nextShot[k] <= t) {
                        Fire(k, Kinds[(k + nextShot[k]) % 7], out);
                        ++nextShot[k];
                    }
            }
            engine->RunFrame(FrameSeconds);
            Sort(&out);
            if (std::getenv("BENCH_DEBUG"))
                for (const std::string& line : logs->Lines())
                    if (line.find("ropp") != std::string::npos || line.find("efus") != std::string::npos ||
                        line.find("eject") != std::string::npos)
                        std::fprintf(stderr, "log: %s\n", line.c_str());
            logs->Clear();
        };
        while (matchTime() < WarmUpSeconds) frame();

        const Net::TransportStats& traffic = (*client)->Transport()->Stats();
        auto down = [&] { return static_cast<double>(traffic.BytesReceived + traffic.DatagramsReceived * EnetDatagramHeaderBytes); };
        auto up = [&] { return static_cast<double>(traffic.BytesSent + traffic.DatagramsSent * EnetDatagramHeaderBytes); };
        const double downBefore = down(), upBefore = up();
        out.shots[0] = out.shots[1] = out.refused = out.fallbackSorted = 0;
        hostKartIds.clear();
        for (Net::NetworkEntity* e : (*host)->Entities())
            if (e->gameObject() != nullptr && e->gameObject()->GetComponent<Kart>() != nullptr) hostKartIds.insert(e->NetworkId().Value);
        const int kartsBefore = static_cast<int>(hostKartIds.size());
        g_spans = {};
        g_spans.measuring = true;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < static_cast<int>(MeasuredSeconds / FrameSeconds + 0.5); ++i) {
            frame();
            for (Net::NetworkEntity* e : (*host)->Entities()) {
                Engine::GameObject* go = e->gameObject();
                if (go == nullptr) continue;
                if (go->GetComponent<Marvane::SpawnedProjectile>() != nullptr) projectileIds.insert(e->NetworkId().Value);
                if (go->GetComponent<Kart>() != nullptr) hostKartIds.insert(e->NetworkId().Value);
                if (go->GetComponent<Marvane::ItemGiver>() != nullptr) giverIds.insert(e->NetworkId().Value);
            }
        }
        CALLGRIND_TOGGLE_COLLECT;
        g_spans.measuring = false;

        const double perSecond = 1000.0 / MeasuredSeconds;
        for (int side : {HostSide, ClientSide}) {
            const double runtime = (g_spans.poll[side] + g_spans.fixed[side] + g_spans.send[side]) * perSecond;
            (side == HostSide ? out.hostComponents : out.clientComponents) = g_spans.components[side] * perSecond;
            (side == HostSide ? out.hostRuntime : out.clientRuntime) = runtime;
            (side == HostSide ? out.hostCasts : out.clientCasts) = g_spans.casts[side] * perSecond;
        }
        out.hostWorldComponents = g_spans.worldComponents * perSecond;
        out.physics =
            (g_spans.fixedHooks - g_spans.fixed[HostSide] - g_spans.fixed[ClientSide] - g_spans.bookkeeping) * perSecond;
        out.downBytes = (down() - downBefore) / MeasuredSeconds;
        out.upBytes = (up() - upBefore) / MeasuredSeconds;
        out.hostProjectiles = static_cast<int>(projectileIds.size());
        out.hostKartsRespawned = static_cast<int>(hostKartIds.size()) - kartsBefore;
        const Marvane::ConnectionId from = (*host)->Connections().front()->Id();
        out.policyRejections = (*host)->Policy().RejectionCount(from);
        for (int kind = 0; kind < Marvane::RejectionKindCount; ++kind)
            if (int n = (*host)->Policy().RejectionCount(from, static_cast<Marvane::RejectionKind>(kind)); n > 0)
                out.rejections += std::string(out.rejections.empty() ? "" : ", ") +
                                  Marvane::RejectionKindName(static_cast<Marvane::RejectionKind>(kind)) + " " + std::to_string(n);
        for (Net::NetworkEntity* e : (*host)->Entities())
            out.givers += e->gameObject() != nullptr && e->gameObject()->GetComponent<Marvane::ItemGiver>() != nullptr;
        // Givers that went during the minute: taken (a weapon dropped on death counts too).
        out.pickups = static_cast<int>(giverIds.size()) - out.givers;
        for (Engine::Scene* scene : engine->Scenes().LoadedScenes())
            for (const auto& object : scene->Objects()) {
                out.propsLeft += object->GetComponent<Marvane::SmallEnvironmentalObject>() != nullptr;
                out.explosives += object->GetComponent<Marvane::ExplodingEnvironmentalObject>() != nullptr;
            }
        out.ok = true;
        return out;
    }

    static bool Unprotected(MarvaneTest::MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }

    // Shooter k: the client's kart for the client's seat, else a bot of the host.
    void Fire(int k, PowerupType kind, Figures& out) {
        const bool mine = k == clientPlayer;
        MarvaneTest::MatchPeer& peer = mine ? *client : *host;
        Kart* kart = peer.KartOf(k);
        if (kart == nullptr || kart->Weapon == nullptr || kart->Health == nullptr || kart->Health->CurrentValue() <= 0) {
            if (std::getenv("BENCH_DEBUG"))
                std::fprintf(stderr, "k %d: kart %p health %d\n", k, static_cast<void*>(kart),
                             kart != nullptr && kart->Health ? kart->Health->CurrentValue() : -1);
            ++out.refused;
            return;
        }
        const Side side = mine ? ClientSide : HostSide;
        Use(peer);
        engine->Scenes().SetActiveScene(sides[side]);
        const double t0 = Now();
        auto* caster = kart->GetComponent<TarnwellKartPhysics::ItemCaster>();
        auto* item = TarnwellKartPhysics::ItemManager::Instance()->GetItem(kind);
        bool fired = false;
        if (caster != nullptr && item != nullptr) {
            caster->GiveItem(item, 1, false);
            const bool ready = kart->Weapon->Type == kind && !kart->Weapon->IsCooldown();
            if (!ready && std::getenv("BENCH_DEBUG"))
                std::fprintf(stderr, "k %d kind %d: type %d cooldown %d\n", k, static_cast<int>(kind),
                             static_cast<int>(kart->Weapon->Type), kart->Weapon->IsCooldown());
            kart->Weapon->Shoot();
            fired = ready;
        }
        if (g_spans.measuring) g_spans.casts[side] += Now() - t0;
        engine->Scenes().SetActiveScene(main);
        Relayer(side);
        Use(*host);
        fired ? ++out.shots[side] : ++out.refused;
    }

    // The client drives round a circle; a new kart after a death is driven too.
    void Drive() {
        Kart* mine = client->KartOf(clientPlayer);
        if (mine == nullptr) return;
        if (auto* input = mine->GetComponent<TarnwellKartPhysics::KartInput>()) {
            input->targetAccel = 1.0f;
            input->targetSteer = 0.35f;
        }
    }

    // Moves what the last frame made in the map's scene to its peer's scene, and puts each
    // side's projectiles, trails and freeze areas on that side's layer.
    void Sort(Figures* out) {
        std::unordered_map<Engine::GameObject*, Side> entities;
        for (Side side : {HostSide, ClientSide})
            for (Net::NetworkEntity* e : (side == HostSide ? *host : *client)->Entities())
                if (e->gameObject() != nullptr) entities.emplace(RootOf(e->gameObject()), side);
        auto sideOfKart = [&](const Kart* kart) -> std::optional<Side> {
            if (kart == nullptr) return std::nullopt;
            const Engine::Scene* scene = kart->gameObject()->scene();
            if (scene == sides[HostSide]) return HostSide;
            if (scene == sides[ClientSide]) return ClientSide;
            return std::nullopt;
        };
        for (Engine::GameObject* root : main->GetRootGameObjects()) {
            if (baseline.count(root) != 0) continue;
            std::optional<Side> side;
            if (auto it = entities.find(root); it != entities.end()) side = it->second;
            if (!side)
                if (auto* projectile = root->GetComponent<Marvane::SpawnedProjectile>()) side = sideOfKart(projectile->Caster());
            if (!side && root->layer() == FirstClientLayer) side = ClientSide;
            if (!side) {
                side = HostSide;
                if (out != nullptr) ++out->fallbackSorted;
                if (out != nullptr && std::getenv("BENCH_DEBUG")) std::fprintf(stderr, "to the host: %s\n", root->name().c_str());
            }
            const bool giver = *side == HostSide && root->GetComponent<Marvane::ItemGiver>() != nullptr;
            engine->Scenes().MoveToScene(root, giver ? worldScene : sides[*side]);
        }
        for (Side side : {HostSide, ClientSide}) Relayer(side);
    }

    // A side's new projectiles, trails and freeze areas go on that side's layer at once, before
    // they step, so one peer's never touch the other's karts.
    void Relayer(Side side) {
        for (Engine::GameObject* root : sides[side]->GetRootGameObjects()) {
            // Each root is looked at once: this runs after every hook and must stay cheap.
            if (root->layer() != 0 || !relayered.insert(root->GetInstanceID()).second) continue;
            const bool combat = root->GetComponentInChildren<Marvane::SpawnedProjectile>() != nullptr ||
                                root->GetComponent<Marvane::IceCannonTrail>() != nullptr ||
                                root->GetComponent<Marvane::IceCannonTriggerArea>() != nullptr;
            if (combat) MarvaneTest::PutOnLayer(*root, side == HostSide ? HostProjectileLayer : FirstClientLayer);
        }
    }

    // Each peer's runtime hooks, timed and run with its side's scene active (what it creates lands
    // there); the fixed step's hooks bracketed as a whole for the physics step.
    void Wrap() {
        Engine::Engine::FixedStepPhysics().SubscribeFirst([] { g_spans.hooksStart = Now(); }, this);
        for (Side side : {HostSide, ClientSide}) {
            Net::NetworkRuntime* runtime = (side == HostSide ? host : client)->runtime.get();
            Engine::Scene* scene = sides[side];
            Engine::Scene* back = main;
            Engine::SceneSystem* scenes = &engine->Scenes();
            auto timed = [=, this](void (Net::NetworkRuntime::*call)(), double (Spans::*slot)[2]) {
                return [=] {
                    scenes->SetActiveScene(scene);
                    const double t0 = Now();
                    (runtime->*call)();
                    if (g_spans.measuring) (g_spans.*slot)[side] += Now() - t0;
                    scenes->SetActiveScene(back);
                    // The sorting is the benchmark's own: kept out of the fixed step's hooks.
                    const double r0 = Now();
                    Relayer(side);
                    if (g_spans.measuring && slot == &Spans::fixed) g_spans.bookkeeping += Now() - r0;
                };
            };
            Engine::Engine::BeforeFrame().UnsubscribeOwner(runtime);
            Engine::Engine::FixedStepPhysics().UnsubscribeOwner(runtime);
            Engine::Engine::EndOfFrame().UnsubscribeOwner(runtime);
            Engine::Engine::BeforeFrame().Subscribe(timed(&Net::NetworkRuntime::Poll, &Spans::poll), runtime);
            Engine::Engine::FixedStepPhysics().Subscribe(timed(&Net::NetworkRuntime::FixedStep, &Spans::fixed), runtime);
            Engine::Engine::EndOfFrame().Subscribe(timed(&Net::NetworkRuntime::SendPackets, &Spans::send), runtime);
            wrapped.push_back(runtime);
        }
        Engine::Engine::FixedStepPhysics().Subscribe(
            [] {
                if (g_spans.measuring) g_spans.fixedHooks += Now() - g_spans.hooksStart;
            },
            this);
    }

    // The runtimes' hooks go before their runtimes do.
    void Release() {
        for (Net::NetworkRuntime* runtime : wrapped) {
            Engine::Engine::BeforeFrame().UnsubscribeOwner(runtime);
            Engine::Engine::FixedStepPhysics().UnsubscribeOwner(runtime);
            Engine::Engine::EndOfFrame().UnsubscribeOwner(runtime);
        }
        wrapped.clear();
        Engine::Engine::FixedStepPhysics().UnsubscribeOwner(this);
        Engine::Physics::IgnoreLayerCollision(HostProjectileLayer, FirstClientLayer, false);
    }

    Scenario _scenario;
    MarvaneTest::MatchPeer* host = nullptr;
    MarvaneTest::MatchPeer* client = nullptr;
    int clientPlayer = -1;
    Net::NetworkRuntime idle;
    Engine::Scene* main = nullptr;
    Engine::Scene* sides[2] = {nullptr, nullptr};
    Engine::Scene* worldScene = nullptr;
    std::unordered_set<Engine::GameObject*> baseline;
    std::unordered_set<std::int64_t> relayered;
    std::vector<Net::NetworkRuntime*> wrapped;
    std::set<std::uint64_t> projectileIds, hostKartIds, giverIds;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::vector<Scenario> order = {Scenario::Quiet, Scenario::QuietWorld, Scenario::Combat, Scenario::World};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seconds") == 0) MeasuredSeconds = std::max(1.0, std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0)
            for (Scenario s : {Scenario::Quiet, Scenario::QuietWorld, Scenario::Combat, Scenario::World})
                if (std::strcmp(argv[i + 1], NameOf(s)) == 0) order = {s};
    }
    if (order.size() == 1) {
        for (int round = 0; round < rounds; ++round) {
            Figures f = CombatMatch(order[0]).Run();
            std::printf("%s: host %.2f ms/s (components %.2f, runtime %.2f, physics %.2f, casts %.3f); shots %d + %d\n",
                        NameOf(order[0]), f.Host(), f.hostComponents, f.hostRuntime, f.physics, f.hostCasts,
                        f.shots[HostSide], f.shots[ClientSide]);
        }
        return 0;
    }
    std::map<Scenario, std::vector<Figures>> all;
    for (int round = 0; round < rounds; ++round)
        for (Scenario s : order) {
            CombatMatch match(s);
            Figures f = match.Run();
            if (!f.ok) {
                std::fprintf(stderr, "round %d, %s: the match did not come together\n", round + 1, NameOf(s));
                return 1;
            }
            std::printf("round %d, %-11s host %6.2f ms/s (components %.2f, world objects %.3f, runtime %.2f, physics %.2f of which half %.2f, "
                        "casts %.3f) | client components %.2f, runtime %.2f, casts %.3f | down %.0f B/s, up %.0f B/s | "
                        "shots %d host, %d client, %d refused; host projectile entities %d, karts respawned %d, "
                        "policy drops %d (%s); givers %d (%d gone), props %d, explosives %d; sorted by default %d\n",
                        round + 1, NameOf(s), f.Host(), f.hostComponents, f.hostWorldComponents, f.hostRuntime, f.physics, f.physics * 0.5,
                        f.hostCasts, f.clientComponents, f.clientRuntime, f.clientCasts, f.downBytes, f.upBytes,
                        f.shots[HostSide], f.shots[ClientSide], f.refused, f.hostProjectiles, f.hostKartsRespawned,
                        f.policyRejections, f.rejections.c_str(), f.givers, f.pickups, f.propsLeft, f.explosives, f.fallbackSorted);
            std::fflush(stdout);
            all[s].push_back(f);
        }
    auto median = [&](Scenario s, auto get) {
        std::vector<double> v;
        for (const Figures& f : all[s]) v.push_back(get(f));
        return Bench::Median(v);
    };
    auto host = [](const Figures& f) { return f.Host(); };
    auto hostFull = [](const Figures& f) { return f.Host(true); };
    std::printf("\nmedians of %d interleaved rounds, ms of host CPU per match second:\n", rounds);
    for (Scenario s : order)
        std::printf("  %-11s host %6.2f (components %.2f, world objects %.3f, runtime %.2f, physics half %.2f, casts %.3f; with all the "
                    "physics %.2f) | client down %.2f KB/s, up %.2f KB/s\n",
                    NameOf(s), median(s, host), median(s, [](const Figures& f) { return f.hostComponents; }),
                    median(s, [](const Figures& f) { return f.hostWorldComponents; }),
                    median(s, [](const Figures& f) { return f.hostRuntime; }),
                    median(s, [](const Figures& f) { return f.physics * 0.5; }),
                    median(s, [](const Figures& f) { return f.hostCasts; }), median(s, hostFull),
                    median(s, [](const Figures& f) { return f.downBytes; }) / 1000.0,
                    median(s, [](const Figures& f) { return f.upBytes; }) / 1000.0);
    // The extras per round (each round's matches ran side by side), then their median.
    std::vector<double> combat, combatFull, world, worldFull, steady, steadyFull;
    for (int r = 0; r < rounds; ++r) {
        const Figures& q = all[Scenario::Quiet][static_cast<std::size_t>(r)];
        const Figures& c = all[Scenario::Combat][static_cast<std::size_t>(r)];
        const Figures& w = all[Scenario::World][static_cast<std::size_t>(r)];
        const Figures& qw = all[Scenario::QuietWorld][static_cast<std::size_t>(r)];
        steady.push_back(qw.Host() - q.Host());
        steadyFull.push_back(qw.Host(true) - q.Host(true));
        combat.push_back(c.Host() - q.Host());
        combatFull.push_back(c.Host(true) - q.Host(true));
        world.push_back(w.Host() - c.Host());
        worldFull.push_back(w.Host(true) - c.Host(true));
    }
    // A verdict only where every round agrees: the rounds' spread on this machine can be larger
    // than a target.
    auto verdict = [](const std::vector<double>& rounds, double target) -> std::string {
        const auto [lo, hi] = std::minmax_element(rounds.begin(), rounds.end());
        if (*hi < target) return "met";
        if (*lo >= target) return "NOT met";
        return "not resolved by the timings (rounds from " + std::to_string(*lo).substr(0, 5) + " to " +
               std::to_string(*hi).substr(0, 5) + "; see the instruction counts)";
    };
    auto list = [](const std::vector<double>& rounds) {
        std::string text;
        for (double v : rounds) text += (text.empty() ? "" : ", ") + std::to_string(v).substr(0, 6);
        return text;
    };
    std::printf("\nhost combat share (combat less quiet): %.2f ms per match second (rounds %s; with all the physics "
                "%.2f); target under 0.7: %s\n",
                Bench::Median(combat), list(combat).c_str(), Bench::Median(combatFull), verdict(combat, 0.7).c_str());
    std::printf("world objects in the combat match (world less combat): %.2f ms per match second (rounds %s; with all "
                "the physics %.2f); target under 0.3: %s\n",
                Bench::Median(world), list(world).c_str(), Bench::Median(worldFull), verdict(world, 0.3).c_str());
    std::printf("world objects without fire (quiet+world less quiet): %.2f ms per match second (rounds %s; with all the "
                "physics %.2f); target under 0.3: %s; their own component passes in the world match %.3f ms\n",
                Bench::Median(steady), list(steady).c_str(), Bench::Median(steadyFull), verdict(steady, 0.3).c_str(),
                median(Scenario::World, [](const Figures& f) { return f.hostWorldComponents; }));
    const double down = median(Scenario::Combat, [](const Figures& f) { return f.downBytes; }) / 1000.0;
    const double up = median(Scenario::Combat, [](const Figures& f) { return f.upBytes; }) / 1000.0;
    std::printf("client in the combat match: %.2f KB/s down (target 10: %s), %.2f KB/s up (target 2: %s)\n", down,
                down < 10 ? "met" : "NOT met", up, up < 2 ? "met" : "NOT met");
    return 0;
}
