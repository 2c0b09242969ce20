// The bots' driving on botarena (200 x 200 m, one grid graph of 1 m cells):
// - "scan": the graph scan of the map (40,000 cells), and the graph's memory per cell;
// - "query": one path search from corner to corner around the obstacles (the search alone, and
//   with the seeker's smoothing and turn-radius modifiers);
// - "drive": 19 bots, each with its movement, drift driver and seeker, under a stream of patrol
//   requests to random points within 80 m. Timed per 20 ms fixed step: the movements' steps, the
//   drivers' steps and the path-finding instance's searches (with the modifiers), that is the
//   bots' whole share but the brain; the vehicles' and the physics steps are excluded. Two
//   streams: "patrol" asks again when a bot reaches its point or after the point's 12 s life, never
//   sooner than 0.6 s after its last request (the brain's patrol); "every 0.6 s" asks at the
//   most the request cooldown allows.
// - "match": the 19-bot match of the bot brain, as the dedicated match server runs it: BiomeDesert
//   with its own objectives (zones from the map's markers, the round started, the first objective
//   3 s later), 19 bot karts on the map's spawn points, each with its brain (which adds its
//   seeker, modifiers and drift driver and owns its movement and caster); no own kart, no sound,
//   no effects, no world objects. 30 frames a second, 50 fixed steps; 5 s of warm-up, then 175 s
//   measured (the 180 s of the match test). Timed per fixed step: the brains' per-frame steps
//   (state machine, movement and caster), the drivers' steps and the path-finding instance's
//   searches with the modifiers; the vehicles' and physics steps are left out. The casters are
//   timed on their own as well, by a second caster per bot on the same kart (the brains' own run
//   inside the brains' figure). Path searches: requests per second, and the time of one search
//   (with the modifiers and the answer's callback): the mean over all answers, the largest that
//   of the frames that answered exactly one. The worst frame: the largest bots' share of one frame.
//
// --callgrind (under valgrind --tool=callgrind --collect-atstart=no) counts only the timed
// windows of the drive, one dump per stream. --only scan|query|drive|match runs one part.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/AISettings.h"
#include "karts/KartAICaster.h"
#include "karts/KartAIController.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartAIMovement.h"
#include "karts/KartPathfindingModifier.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/UnstuckController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/nav/PathModifier.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"

#include "CallgrindMarkers.h"

namespace {

using Clock = std::chrono::steady_clock;
using Engine::Vector3;
using Marvane::AI::KartAIMovement;
using TarnwellKartPhysics::Kart;

constexpr int BotCount = 19;
constexpr float StepSeconds = 0.02f;
constexpr int SettleSteps = 250;
constexpr int MeasuredSteps = 3000;  // a minute of driving
constexpr float PatrolRadius = 80.0f;
constexpr float Arena = 95.0f;  // patrol points stay inside the walls

bool g_callgrind = false;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The application root without its start-up: the unstuck countdown runs on its frame event.
class BenchAppRoot : public Marvane::Model::AppModel {
protected:
    void AwakeImpl() override {}
};

struct Arena200 {
    std::unique_ptr<Engine::Engine> engine;
    Nav::Pathfinder* finder = nullptr;

    Arena200() {
        Engine::EngineOptions options;
        options.manualClock = true;
        engine = std::make_unique<Engine::Engine>(options);
        TarnwellKartPhysics::KartTemplate::Register(engine->Scenes());
        Engine::GameObject::Create("App")->AddComponent<BenchAppRoot>();
        if (!TarnwellKartPhysics::MapLoader::LoadAndBuild("botarena")) std::fprintf(stderr, "botarena did not load\n");
        finder = Nav::Pathfinder::active();
    }
};

void Scan(std::vector<double>& times, double& bytesPerCell) {
    Arena200 arena;
    if (!arena.finder) return;
    arena.engine->RunFrame(StepSeconds);  // the map's own scan at the scene's start
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point start = Clock::now();
        arena.finder->graphs().front().Scan();
        times.push_back(Ms(Clock::now() - start));
    }
    const Nav::GridGraph& g = arena.finder->graphs().front();
    // The nodes, and the search's scratch state per node (cost, parent, two stamps).
    bytesPerCell = static_cast<double>(g.nodes().capacity() * sizeof(Nav::GridNode)) / g.NodeCount() +
                   sizeof(float) + sizeof(int) + 2 * sizeof(std::uint32_t);
}

void Query(std::vector<double>& search, std::vector<double>& modified, float& cost, std::size_t& nodes,
           std::size_t& points) {
    Arena200 arena;
    if (!arena.finder) return;
    arena.engine->RunFrame(StepSeconds);
    Nav::PathRequest request;
    // The other diagonal is open; this one runs into the tall rock and around it.
    request.start = {-92, 0, 92};
    request.targets = {{92, 0, -92}};
    Engine::GameObject* go = Engine::GameObject::Create("Seeker");
    go->AddComponent<Nav::SimpleSmoothModifier>();
    auto* turns = go->AddComponent<Marvane::AI::KartPathfindingModifier>();
    turns->chance = 100;  // reshape every path: the modifier's full cost
    for (int i = 0; i < 200; ++i) {
        Nav::Path path;
        Clock::time_point start = Clock::now();
        arena.finder->Search(request, path);
        search.push_back(Ms(Clock::now() - start) * 1000.0);
        nodes = path.vectorPath.size();
        start = Clock::now();
        go->GetComponent<Nav::SimpleSmoothModifier>()->Apply(path);
        turns->Apply(path);
        modified.push_back(search.back() + Ms(Clock::now() - start) * 1000.0);
        cost = path.cost;
        points = path.vectorPath.size();
    }
}

struct DriveResult {
    double meanUs = 0, worstUs = 0, medianUs = 0;
    long requests = 0, answers = 0, unstucks = 0;
    double metresDriven = 0;
};

struct Bot {
    Kart* kart = nullptr;
    Nav::Seeker* seeker = nullptr;
    TarnwellKartPhysics::BasicWaypointFollowerDrift* driver = nullptr;
    std::unique_ptr<KartAIMovement> movement;
    float sinceRequest = 100.0f;
    Vector3 last;
};

DriveResult Drive(bool everyCooldown) {
    DriveResult result;
    Arena200 arena;
    if (!arena.finder) return result;
    Engine::Random::InitState(23);
    arena.engine->RunFrame(StepSeconds);  // the scan
    arena.finder->SetEnabled(false);      // its searches run in the timed window below
    Marvane::AISettings settings;
    std::vector<Bot> bots(BotCount);
    for (int i = 0; i < BotCount; ++i) {
        Engine::GameObject* go = arena.engine->Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->transform()->SetPosition(Vector3(-80, 0.7f, -80) + Vector3(40.0f * (i % 5), 0, 40.0f * (i / 5)));
        Bot& b = bots[i];
        b.kart = go->GetComponent<Kart>();
        b.kart->rotator->SetRotation(Engine::Quaternion::Euler(0, 37.0f * i, 0));
        b.kart->SetKartName("Bot " + std::to_string(i));
        b.kart->Initialize();
        b.kart->IsOwner = true;
        b.kart->IsInitialized = true;
        b.seeker = go->AddComponent<Nav::Seeker>();
        b.driver = go->AddComponent<TarnwellKartPhysics::BasicWaypointFollowerDrift>();
        b.driver->SetEnabled(false);  // stepped in the timed window below
        b.movement = std::make_unique<KartAIMovement>();
        b.movement->Init(b.kart, b.seeker, b.driver, &settings, false);
        b.last = go->transform()->position();
    }

    std::vector<double> steps;
    steps.reserve(MeasuredSteps);
    for (int step = 0; step < SettleSteps + MeasuredSteps; ++step) {
        arena.engine->RunFrame(StepSeconds);  // vehicles and physics: not timed
        const bool measured = step >= SettleSteps;
        if (measured && g_callgrind) CALLGRIND_TOGGLE_COLLECT;
        const Clock::time_point start = Clock::now();
        for (Bot& b : bots) {
            b.sinceRequest += StepSeconds;
            const bool due = everyCooldown || b.movement->ReachedEndOfPath || !b.movement->CurrentPath() ||
                             b.sinceRequest >= settings.patroling.maximumDuration;
            if (due && b.sinceRequest >= settings.pathfinding.findPathCooldown) {
                Vector3 to = KartAIMovement::GetRandomPoint(PatrolRadius, b.kart->transform()->position());
                to.x = std::clamp(to.x, -Arena, Arena);
                to.z = std::clamp(to.z, -Arena, Arena);
                b.movement->SetPathTarget(to, Marvane::AI::MovementType::Patroling);
                b.sinceRequest = 0;
                if (measured) ++result.requests;
            }
            b.movement->Update();
            b.driver->Update();
        }
        const std::size_t queued = arena.finder->Queued();
        arena.finder->Update();
        const double us = Ms(Clock::now() - start) * 1000.0;
        if (measured && g_callgrind) CALLGRIND_TOGGLE_COLLECT;
        if (!measured) continue;
        result.answers += static_cast<long>(queued - arena.finder->Queued());
        steps.push_back(us);
        for (Bot& b : bots) {
            const Vector3 p = b.kart->transform()->position();
            result.metresDriven += Vector3::Distance(p, b.last);
            b.last = p;
        }
    }
    if (g_callgrind) CALLGRIND_DUMP_STATS_AT(everyCooldown ? "every-cooldown" : "patrol");
    for (Bot& b : bots) result.unstucks += b.movement->Stuck ? 1 : 0;
    double sum = 0;
    for (double s : steps) sum += s;
    result.meanUs = sum / steps.size();
    result.worstUs = *std::max_element(steps.begin(), steps.end());
    result.medianUs = Median(steps);
    result.metresDriven /= BotCount;
    return result;
}

struct MatchResult {
    bool ok = false;
    double brainsUs = 0, driversUs = 0, castersUs = 0, searchesUs = 0;  // per fixed step
    double worstFrameUs = 0;
    long requests = 0, answers = 0;
    double searchMeanUs = 0, searchMaxUs = 0;
    double metresDriven = 0, measuredSeconds = 0;
    int fixedSteps = 0;
};

MatchResult Match() {
    constexpr float FrameSeconds = 1.0f / 30.0f;
    constexpr double WarmUp = 5.0, Total = 180.0;
    MatchResult result;
    Engine::EngineOptions options;
    options.manualClock = true;
    auto engine = std::make_unique<Engine::Engine>(options);
    Engine::Random::InitState(23);
    TarnwellKartPhysics::KartTemplate::Register(engine->Scenes());
    Engine::GameObject::Create("App")->AddComponent<BenchAppRoot>();
    Engine::GameObject* map = TarnwellKartPhysics::MapLoader::LoadAndBuild("BiomeDesert");
    if (!map) {
        std::fprintf(stderr, "BiomeDesert did not load\n");
        return result;
    }
    Marvane::ObjectiveZonesSettings::FromMapMarkers(map);
    Marvane::GameplayManager gameplay;
    Marvane::KartManager karts;
    auto* registry = Marvane::ServiceLocator::Instance();
    registry->Add<Marvane::GameplayManager>(&gameplay);
    registry->Add<Marvane::KartManager>(&karts);
    gameplay.SetSettings(Marvane::GameplaySettings{});
    karts.ModeChangedHandler(Marvane::Enumerators::GameplayMode::Immortal);
    gameplay.InitializeControllers();
    engine->RunFrame(FrameSeconds);  // the map's scan
    Nav::Pathfinder* finder = Nav::Pathfinder::active();
    if (!finder) return result;

    std::vector<Vector3> spawns;
    for (Engine::Transform* child : map->transform()->Children())
        if (auto* marker = child->gameObject()->GetComponent<TarnwellKartPhysics::MapMarker>();
            marker && marker->kind == "spawn")
            spawns.push_back(child->position());
    if (spawns.size() < static_cast<std::size_t>(BotCount)) {
        std::fprintf(stderr, "BiomeDesert has %zu spawn points\n", spawns.size());
        return result;
    }
    const auto& records = Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection();
    const Marvane::AISettings& settings = Model::StaticDatas::StaticDataLoader::Current()->aiSettingsContainer.settings;
    struct MatchBot {
        Kart* kart = nullptr;
        Marvane::AI::KartAIController* brain = nullptr;
        TarnwellKartPhysics::BasicWaypointFollowerDrift* driver = nullptr;
        std::unique_ptr<Marvane::AI::KartAICaster> caster;
        std::unique_ptr<Marvane::MatchPlayerData> player;
        Vector3 last;
    };
    std::vector<MatchBot> bots(BotCount);
    for (int i = 0; i < BotCount; ++i) {
        MatchBot& b = bots[i];
        Engine::GameObject* go = engine->Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->transform()->SetPosition(spawns[static_cast<std::size_t>(i)]);
        b.kart = go->GetComponent<Kart>();
        b.kart->SetKartName("Bot " + std::to_string(i));
        b.kart->Initialize();
        b.kart->IsOwner = true;
        b.kart->Initialize(records[static_cast<std::size_t>(i) % records.size()], {});
        b.kart->IsBot = true;
        b.player = std::make_unique<Marvane::MatchPlayerData>();
        b.player->PlayerId = i;
        b.player->Name = b.kart->KartName();
        b.kart->PlayerData = b.player.get();
        if (auto* input = go->GetComponent<TarnwellKartPhysics::KartInput>()) Engine::Object::DestroyImmediate(input);
        karts.AddKart(b.kart);
    }
    gameplay.StartRound();
    for (MatchBot& b : bots) {
        b.brain = b.kart->gameObject()->AddComponent<Marvane::AI::KartAIController>();
        b.driver = b.kart->GetComponent<TarnwellKartPhysics::BasicWaypointFollowerDrift>();
        if (!b.brain->Initialized() || !b.driver) return result;
        b.brain->SetEnabled(false);  // stepped in the timed window below
        b.driver->SetEnabled(false);
        b.caster = std::make_unique<Marvane::AI::KartAICaster>();
        b.caster->Init(b.kart, &settings);
        b.last = b.kart->transform()->position();
    }
    finder->SetEnabled(false);
    bool measuring = false;
    const Engine::EventToken token = finder->OnRequestQueued().Subscribe([&](const Nav::PathRequest&) {
        if (measuring) ++result.requests;
    });

    double brains = 0, drivers = 0, casters = 0, searches = 0;
    const int frames = static_cast<int>(Total / FrameSeconds + 0.5);
    const int warmUpFrames = static_cast<int>(WarmUp / FrameSeconds + 0.5);
    int measuredFrames = 0;
    for (int frame = 0; frame < frames; ++frame) {
        engine->RunFrame(FrameSeconds);  // vehicles and physics: not timed
        measuring = frame >= warmUpFrames;
        if (measuring && g_callgrind) CALLGRIND_TOGGLE_COLLECT;
        Clock::time_point t0 = Clock::now();
        for (MatchBot& b : bots) b.brain->Update();
        Clock::time_point t1 = Clock::now();
        for (MatchBot& b : bots) b.driver->Update();
        Clock::time_point t2 = Clock::now();
        for (MatchBot& b : bots) b.caster->Update();
        Clock::time_point t3 = Clock::now();
        const std::size_t queued = finder->Queued();
        finder->Update();
        Clock::time_point t4 = Clock::now();
        if (measuring && g_callgrind) CALLGRIND_TOGGLE_COLLECT;
        if (!measuring) continue;
        ++measuredFrames;
        const double search = Ms(t4 - t3) * 1000.0;
        const long answered = static_cast<long>(queued - finder->Queued());
        brains += Ms(t1 - t0) * 1000.0;
        drivers += Ms(t2 - t1) * 1000.0;
        casters += Ms(t3 - t2) * 1000.0;
        searches += search;
        result.answers += answered;
        if (answered == 1) result.searchMaxUs = std::max(result.searchMaxUs, search);
        // The bots' share of the frame; the second casters are not part of it.
        result.worstFrameUs = std::max(result.worstFrameUs, Ms(t1 - t0) * 1000.0 + Ms(t2 - t1) * 1000.0 + search);
        for (MatchBot& b : bots) {
            const Vector3 p = b.kart->transform()->position();
            result.metresDriven += Vector3::Distance(p, b.last);
            b.last = p;
        }
    }
    if (g_callgrind) CALLGRIND_DUMP_STATS_AT("match");
    finder->OnRequestQueued().Unsubscribe(token);
    result.measuredSeconds = measuredFrames * FrameSeconds;
    result.fixedSteps = static_cast<int>(result.measuredSeconds * 50.0 + 0.5);
    result.brainsUs = brains / result.fixedSteps;
    result.driversUs = drivers / result.fixedSteps;
    result.castersUs = casters / result.fixedSteps;
    result.searchesUs = searches / result.fixedSteps;
    result.searchMeanUs = result.answers > 0 ? searches / result.answers : 0;
    result.metresDriven /= BotCount;
    result.ok = gameplay.RoundStarted();
    bots.clear();
    engine.reset();
    Marvane::ServiceLocator::Instance()->Dispose();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind") == 0) g_callgrind = true;
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[i + 1];
    }
    Engine::Debug::SetConsoleEnabled(false);
    auto runs = [&](const char* part) { return only.empty() || only == part; };

    if (runs("match")) {
        const MatchResult m = Match();
        if (!m.ok) std::fprintf(stderr, "the match did not run through\n");
        std::printf("19-bot match on BiomeDesert, %.0f s measured (%d fixed steps), per fixed step: brains %.2f us "
                    "(state machine, movement, caster), drivers %.2f us, path searches %.2f us; together %.2f us "
                    "[target 40]; casters alone %.2f us; %.1f requests/s, %ld answered, one search mean %.0f us, "
                    "largest %.0f us; worst frame %.0f us; %.0f m driven per bot\n",
                    m.measuredSeconds, m.fixedSteps, m.brainsUs, m.driversUs, m.searchesUs,
                    m.brainsUs + m.driversUs + m.searchesUs, m.castersUs, m.requests / std::max(1.0, m.measuredSeconds),
                    m.answers, m.searchMeanUs, m.searchMaxUs, m.worstFrameUs, m.metresDriven);
        if (!only.empty()) return m.ok ? 0 : 1;
    }

    if (!g_callgrind && (runs("scan") || runs("query"))) {
        std::vector<double> scans;
        double bytesPerCell = 0;
        Scan(scans, bytesPerCell);
        std::printf("scan of botarena (200 x 200 cells of 1 m): median %.1f ms of %zu (best %.1f, worst %.1f); "
                    "%.1f bytes per cell (node %zu + search scratch)\n",
                    Median(scans), scans.size(), *std::min_element(scans.begin(), scans.end()),
                    *std::max_element(scans.begin(), scans.end()), bytesPerCell, sizeof(Nav::GridNode));

        std::vector<double> search, modified;
        float cost = 0;
        std::size_t nodes = 0, points = 0;
        Query(search, modified, cost, nodes, points);
        std::printf("corner-to-corner query (-92,92) to (92,-92): search median %.0f us (best %.0f, worst %.0f); "
                    "with both modifiers %.0f us; %.1f m, %zu nodes, %zu points after the modifiers\n",
                    Median(search), *std::min_element(search.begin(), search.end()),
                    *std::max_element(search.begin(), search.end()), Median(modified), cost, nodes, points);
    }

    if (!runs("drive")) return 0;
    for (bool every : {false, true}) {
        const DriveResult r = Drive(every);
        std::printf("19 bots, %s: %.1f us per fixed step mean, median %.1f, worst %.1f; %ld requests, %ld answered "
                    "in %d steps; %.0f m driven per bot; %ld stuck at the end\n",
                    every ? "a request every 0.6 s" : "patrol", r.meanUs, r.medianUs, r.worstUs, r.requests, r.answers,
                    MeasuredSteps, r.metresDriven, r.unstucks);
    }
    return 0;
}
