// One aim-assist search as a bot's caster or a projectile makes it: AimAssist::FindHomingTargetFor
// over 20 game karts on testground, all alive and in range (10 to 26 m) in front of the caster, so
// every one of them costs the range and angle tests and a line-of-sight cast against the map's
// solid layer, and the nearest is kept. The karts are set up from their karts.json records as the
// kart creator does and stand still; the projectile is a bare SpawnedProjectile with the homing
// defaults (30 m, sight needed). Each round times 10,000 searches in one stretch.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/AimAssist.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include "BenchStats.h"
#include "BotKartField.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarnwellKartPhysics::Kart;

constexpr int Targets = 20;
constexpr int Searches = 10000;
constexpr int Rounds = 6;

struct RunResult {
    double usPerSearch = 0;
    int tested = 0;
    bool found = false;
};

RunResult Run() {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(11);
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;
    match.gameplay.StartRound();

    Bench::BotKartField field;
    field.Spawn(engine, match.karts, Targets + 1);
    Kart* caster = field.karts[0];
    caster->transform()->SetPosition(Engine::Vector3(0, 0.7f, 0));
    caster->transform()->SetRotation(Engine::Quaternion::Identity());
    // Five columns 4 m apart, four rows 5 m apart, from 10 m ahead.
    for (int i = 0; i < Targets; ++i) {
        Kart* kart = field.karts[static_cast<std::size_t>(i) + 1];
        kart->transform()->SetPosition(Engine::Vector3(-8.0f + 4.0f * (i % 5), 0.7f, 10.0f + 5.0f * (i / 5)));
        kart->transform()->SetRotation(Engine::Quaternion::Identity());
    }
    engine.RunFrame(0.02f);

    Engine::GameObject* shot = Engine::GameObject::Create("Projectile");
    auto* projectile = shot->AddComponent<Marvane::SpawnedProjectile>();
    Marvane::AimAssist aim;
    aim.Init();
    const Engine::Vector3 castPoint = caster->transform()->position() + Engine::Vector3::Up();
    const Engine::Vector3 forward = caster->transform()->forward();

    Engine::Transform* found = nullptr;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < Searches; ++i) found = aim.FindHomingTargetFor(caster, projectile, false, castPoint, forward);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.usPerSearch = seconds * 1e6 / Searches;
    result.tested = aim.LastTested();
    result.found = found != nullptr;
    match.karts.Dispose();
    Marvane::ServiceLocator::Instance()->Dispose();
    return result;
}

}  // namespace

int main() {
    Engine::Debug::SetConsoleEnabled(false);
    std::vector<double> times;
    RunResult last;
    for (int round = 0; round < Rounds; ++round) {
        last = Run();
        times.push_back(last.usPerSearch);
        std::printf("round %d: %.2f us per search\n", round + 1, times.back());
    }
    const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    std::printf("\n%d aim-assist searches over %d karts in range, %d rounds: median %.2f us per search "
                "(%.2f .. %.2f); %d candidates tested per search, a target %s (target: under 30 us)\n",
                Searches, Targets, Rounds, Bench::Median(times), *lo, *hi, last.tested,
                last.found ? "found" : "NOT found");
    return 0;
}
