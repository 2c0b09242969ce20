// Steps 20 karts driving on a map: the vehicles' fixed step plus the physics step, timed from
// the first component's FixedUpdate to the end of the physics step. Reported per fixed step, with
// the vehicles' and the physics step's parts apart.
// Target: at most 60 us per fixed step (the vehicles' share of the server's budget) for 20 karts
// on testground with one wheel cast per step.
//
// The scenario is the karts' own: the map's later tyre stack (scenery bodies the dedicated
// server drops) and main road (a surface across some karts' circles) are left out, and each
// kart carries the maneuverability that leaves the vehicle's own turn rate as it is, so the
// figures compare with the earlier records.
//
// Under valgrind --tool=callgrind --collect-atstart=no only the timed fixed steps are counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "CallgrindMarkers.h"
#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int KartCount = 20;

Clock::time_point g_stepStart;
Clock::time_point g_vehiclesEnd;
bool g_stepStarted = false;
bool g_measuring = false;  // callgrind counts the timed steps only

// Created before the karts, so its FixedUpdate is the first of each fixed step.
class StepClock : public Engine::Component {
public:
    void FixedUpdate() override {
        if (g_measuring) CALLGRIND_TOGGLE_COLLECT;
        g_stepStart = Clock::now();
        g_stepStarted = true;
    }
};

// Created after the karts, so its FixedUpdate is the last before the physics step.
class VehiclesClock : public Engine::Component {
public:
    void FixedUpdate() override { g_vehiclesEnd = Clock::now(); }
};

// A game kart's maneuverability stat at which its turn rate is the vehicle's own.
constexpr int kNeutralManeuverability = 4;

bool BuildMap(const char* name) {
    TarnwellKartPhysics::MapDefinition map;
    if (!TarnwellKartPhysics::MapLoader::LoadFile(TarnwellKartPhysics::MapLoader::MapPath(name), map)) return false;
    map.tyreStacks.clear();
    std::erase_if(map.surfaces, [](const auto& surface) { return surface.name == "MainRoad"; });
    std::erase_if(map.markers, [](const auto& marker) { return marker.surface == "MainRoad"; });
    return TarnwellKartPhysics::MapLoader::Build(map) != nullptr;
}

struct Layout {
    const char* map;
    float spacing;
    Engine::Vector3 corner;
    float accel;
    float steer;
};

void RunKarts(benchmark::State& state, const Layout& layout, bool allWheels) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(11);
    TarnwellKartPhysics::KartTemplate::Register(engine.Scenes());
    Engine::GameObject::Create("StepClock")->AddComponent<StepClock>();
    if (!BuildMap(layout.map)) {
        state.SkipWithError("map did not load");
        return;
    }
    std::vector<TarnwellKartPhysics::Kart*> karts;
    for (int i = 0; i < KartCount; ++i) {
        Engine::GameObject* go = engine.Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->transform()->SetPosition(layout.corner + Engine::Vector3(layout.spacing * (i % 5), 0, layout.spacing * (i / 5)));
        auto* kart = go->GetComponent<TarnwellKartPhysics::Kart>();
        kart->rotator->SetRotation(Engine::Quaternion::Euler(0, 36.0f * i, 0));
        kart->Initialize();
        kart->IsOwner = true;
        kart->IsInitialized = true;
        kart->oneWheelCastPerFrame = !allWheels;
        kart->SetAccel(layout.accel);
        kart->SetSteer(i % 2 == 0 ? layout.steer : -layout.steer);
        kart->CurrentStats[Marvane::VehicleStat::Maneuverability] = kNeutralManeuverability;
        karts.push_back(kart);
    }
    Engine::GameObject::Create("VehiclesClock")->AddComponent<VehiclesClock>();

    double phases = 0;
    double vehicles = 0;
    Engine::EventToken token = Engine::Engine::FixedStepPhysics().Subscribe([&] {
        if (!g_stepStarted) return;
        phases += std::chrono::duration<double>(Clock::now() - g_stepStart).count();
        vehicles += std::chrono::duration<double>(g_vehiclesEnd - g_stepStart).count();
        g_stepStarted = false;
        if (g_measuring) CALLGRIND_TOGGLE_COLLECT;
    });
    for (int i = 0; i < 100; ++i) engine.RunFrame(0.02f);  // settle and get going

    double totalStep = 0;
    double totalVehicles = 0;
    g_measuring = true;
    for (auto _ : state) {
        phases = 0;
        vehicles = 0;
        engine.RunFrame(0.02f);  // exactly one fixed step per frame
        state.SetIterationTime(phases);
        totalStep += phases;
        totalVehicles += vehicles;
    }
    g_measuring = false;
    Engine::Engine::FixedStepPhysics().Unsubscribe(token);
    // Evidence that the karts were driving: mean speed and how many stand on the ground.
    double speed = 0;
    int grounded = 0;
    for (auto* kart : karts) {
        speed += kart->velMag;
        grounded += kart->grounded ? 1 : 0;
    }
    state.counters["karts"] = KartCount;
    state.counters["mean_speed"] = speed / KartCount;
    state.counters["grounded"] = grounded;
    const double steps = static_cast<double>(state.iterations());
    state.counters["us_per_fixed_step"] = benchmark::Counter(totalStep * 1e6 / steps, benchmark::Counter::kDefaults);
    state.counters["vehicles_us"] = benchmark::Counter(totalVehicles * 1e6 / steps, benchmark::Counter::kDefaults);
    state.counters["physics_us"] =
        benchmark::Counter((totalStep - totalVehicles) * 1e6 / steps, benchmark::Counter::kDefaults);
}

const Layout kTestground{"testground", 100.0f, {-200, 0.7f, -150}, 1.0f, 0.3f};
const Layout kTerrainPatch{"terrainpatch", 12.0f, {-24, 3.0f, -18}, 0.3f, 1.0f};

void BM_TwentyKartsTestgroundOneWheelPerStep(benchmark::State& state) { RunKarts(state, kTestground, false); }
void BM_TwentyKartsTestgroundAllWheels(benchmark::State& state) { RunKarts(state, kTestground, true); }
void BM_TwentyKartsTerrainPatchOneWheelPerStep(benchmark::State& state) { RunKarts(state, kTerrainPatch, false); }

}  // namespace

BENCHMARK(BM_TwentyKartsTestgroundOneWheelPerStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_TwentyKartsTestgroundAllWheels)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_TwentyKartsTerrainPatchOneWheelPerStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK_MAIN();
