// The host's cost of projectiles in flight: 200 (and 50) projectiles among 20 game karts on
// testground, half owned here (they fly, hold the ground, home, count their lifespan and detect
// hits) and half proxies of other peers' shots (kinematic trigger bodies that follow a
// replicated transform). The mix is the game's own templates, one in four each: soda cans,
// roller-grill sausages, donut mines and popcorn pellets. Timed: whole fixed steps of the engine
// (the projectiles' own steps, the physics step with their bodies, contacts and triggers); the
// extra cost is the time of a step with the projectiles less that of the same field without
// any, in interleaved runs. Also timed: the same 200 with homing switched off, whose difference
// is the homing searches' share. Left out: the runtime that would carry the proxies' transforms
// (they are moved along their flight before each step, untimed), and the replacement of the
// projectiles that end (after the timed step, untimed). The karts stand still, 100 m apart; each
// shot starts within 20 m of its caster in a random heading.
//
// Usage: ProjectilesBench                   the interleaved rounds of every scenario
//        ProjectilesBench <count> [nohoming]  one run of one scenario; under callgrind
//                                             (--collect-atstart=no) only its timed steps count
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/SpawnedProjectile.h"
#include "combat/WeaponCatalogue.h"
#include "karts/Kart.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

#include "BenchStats.h"
#include "CallgrindMarkers.h"
#include "BotKartField.h"

namespace {

using Clock = std::chrono::steady_clock;
using Marvane::SpawnedProjectile;
using TarnwellKartPhysics::Kart;
namespace Ids = Marvane::SpawnableEntityIds;

constexpr int KartCount = 20;
constexpr int Steps = 400;
constexpr int Rounds = 5;

struct Kind {
    std::string name;
    float speed;
    float range;
};

struct Flight {
    Engine::Ref<SpawnedProjectile> projectile;
    bool owned;
    Engine::Vector3 velocity;
};

struct Field {
    Engine::Engine* engine;
    Bench::BotKartField* karts;
    std::vector<Engine::Ref<Kart>> all;
    std::vector<Kind> kinds;
    bool homing = true;
    int made = 0;

    // One more projectile of the next kind, cast from the next kart towards its neighbour.
    Flight Make(bool owned) {
        const Kind& kind = kinds[static_cast<std::size_t>(made) % kinds.size()];
        Kart* caster = karts->karts[static_cast<std::size_t>(made) % karts->karts.size()];
        ++made;
        Engine::GameObject* go = engine->Scenes().Instantiate(kind.name);
        auto* projectile = go->GetComponent<SpawnedProjectile>();
        // Spread over the 40 m around the caster in a random heading, so shots do not start
        // inside each other.
        const Engine::Vector3 start = caster->transform()->position() +
                                      Engine::Vector3(Engine::Random::Range(-20.0f, 20.0f), 1.0f,
                                                      Engine::Random::Range(-20.0f, 20.0f));
        go->transform()->SetPosition(start);
        projectile->useHoming = projectile->useHoming && homing;
        const float yaw = Engine::Random::Range(0.0f, 6.2831853f);
        const Engine::Vector3 forward(std::sin(yaw), 0, std::cos(yaw));
        if (owned) {
            projectile->IsOwner = true;
            TarnwellKartPhysics::ItemCastProperties props;
            props.castKart = caster;
            props.allKarts = &all;
            props.castPoint = start;
            props.castRotation = caster->transform()->rotation();
            props.castDirection = forward;
            props.projectileRange = kind.range;
            props.projectileSpeed = kind.speed;
            projectile->Initialize(props);
            if (kind.name == Ids::Names[Ids::DonutMinesDispenserProjectile]) projectile->SetForcedLifeSpan(20);
        } else {
            projectile->MakeProxy();
            projectile->Setup(caster);
        }
        return {Engine::Ref<SpawnedProjectile>(projectile), owned, forward * kind.speed};
    }
};

struct RunResult {
    double usPerStep = 0;
};

RunResult Run(int count, bool homing) {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(13);
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;
    match.gameplay.StartRound();
    Marvane::WeaponCatalogue::RegisterTemplates(engine.Scenes());
    Bench::BotKartField karts;
    karts.Spawn(engine, match.karts, KartCount);
    engine.RunFrame(0.02f);

    Field field{&engine, &karts, {}, {}, homing};
    for (Kart* kart : karts.karts) field.all.emplace_back(kart);
    field.kinds = {{std::string(Ids::Names[Ids::SodaLauncherProjectile]), 120, 110},
                   {std::string(Ids::Names[Ids::RollerGrillArtilleryProjectile]), 60, 150},
                   {std::string(Ids::Names[Ids::DonutMinesDispenserProjectile]), 0.01f, 1},
                   {Marvane::WeaponCatalogue::PopcornPellet, 60, 30}};
    std::vector<Flight> flights;
    for (int i = 0; i < count; ++i) flights.push_back(field.Make(i % 2 == 0));

    double seconds = 0;
    for (int step = -20; step < Steps; ++step) {
        for (Flight& flight : flights) {
            SpawnedProjectile* p = flight.projectile.Get();
            if (flight.owned || p == nullptr || !p->IsActive) continue;
            Engine::Transform* t = p->transform();
            t->SetPosition(t->position() + flight.velocity * 0.02f);
        }
        if (step >= 0) CALLGRIND_TOGGLE_COLLECT;
        const Clock::time_point start = Clock::now();
        engine.RunFrame(0.02f);
        if (step >= 0) seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (step >= 0) CALLGRIND_TOGGLE_COLLECT;
        // Ended ones (destroyed, or a proxy whose owner would now remove it) are replaced.
        for (Flight& flight : flights) {
            SpawnedProjectile* p = flight.projectile.Get();
            bool gone = p == nullptr || p->IsDestroyed() || !p->IsActive ||
                        (!flight.owned && p->lifeTime > 1.5f);
            if (!gone) continue;
            if (p != nullptr && !p->IsDestroyed()) Engine::Object::Destroy(p->gameObject());
            flight = field.Make(flight.owned);
        }
    }
    result.usPerStep = seconds * 1e6 / Steps;
    match.karts.Dispose();
    Marvane::ServiceLocator::Instance()->Dispose();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::Debug::SetConsoleEnabled(false);
    if (argc > 1) {
        const int count = std::atoi(argv[1]);
        const bool homing = !(argc > 2 && std::string(argv[2]) == "nohoming");
        std::printf("%d projectiles%s: %.1f us per fixed step\n", count, homing ? "" : ", no homing",
                    Run(count, homing).usPerStep);
        return 0;
    }
    struct Scenario {
        const char* name;
        int count;
        bool homing;
        std::vector<double> times;
    } scenarios[] = {{"no projectiles", 0, true, {}},
                     {"50 projectiles", 50, true, {}},
                     {"200 projectiles", 200, true, {}},
                     {"200 projectiles, no homing", 200, false, {}}};
    for (int round = 0; round < Rounds; ++round) {
        for (Scenario& s : scenarios) {
            s.times.push_back(Run(s.count, s.homing).usPerStep);
            std::printf("round %d, %s: %.1f us per fixed step\n", round + 1, s.name, s.times.back());
        }
    }
    const double base = Bench::Median(scenarios[0].times);
    std::printf("\nmedians per fixed step, %d karts, %d steps a run, %d interleaved rounds:\n", KartCount, Steps, Rounds);
    for (Scenario& s : scenarios)
        std::printf("  %-28s %8.1f us  (extra over none: %.1f us)\n", s.name, Bench::Median(s.times),
                    Bench::Median(s.times) - base);
    std::printf("homing searches' share at 200: %.1f us per step (target for 200: under 1000 us extra)\n",
                Bench::Median(scenarios[2].times) - Bench::Median(scenarios[3].times));
    return 0;
}
