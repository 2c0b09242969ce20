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
//
// --callgrind (under valgrind --tool=callgrind --collect-atstart=no) counts only the timed
// windows of the drive, one dump per stream.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "karts/AISettings.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartAIMovement.h"
#include "karts/KartPathfindingModifier.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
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

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--callgrind") == 0) g_callgrind = true;
    Engine::Debug::SetConsoleEnabled(false);

    if (!g_callgrind) {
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

    for (bool every : {false, true}) {
        const DriveResult r = Drive(every);
        std::printf("19 bots, %s: %.1f us per fixed step mean, median %.1f, worst %.1f; %ld requests, %ld answered "
                    "in %d steps; %.0f m driven per bot; %ld stuck at the end\n",
                    every ? "a request every 0.6 s" : "patrol", r.meanUs, r.medianUs, r.worstUs, r.requests, r.answers,
                    MeasuredSteps, r.metresDriven, r.unstucks);
    }
    return 0;
}
