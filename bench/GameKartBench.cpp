// What the game kart adds to the vehicles' fixed step: 20 karts driving in a pack on testground
// (four rows of five, side by side 2.05 apart and nose to tail 3.5 apart, the same throttle and
// steer, so the pack circles as one and its boxes keep touching), with contacts every step: on
// top of what the physics layer reports, each kart gets one contact report of four points per step
// from its neighbour in the row, carrying their velocity difference plus 14 units of closing
// speed, so that the push, the ram test and the hit test run for every kart in every step.
//
// Three scenarios, run in turn in one process (interleaved rounds, the order alternating), each
// timed from the first component's fixed step to the end of the physics step (the karts' step,
// the contact reports, the physics step with its own contact dispatch):
// - "bare, spread": PhysicsBench's scenario (20 bare vehicles 100 apart), the reference figure;
// - "bare, pack": the pack as bare vehicles: set up as PhysicsBench does, marked invincible, so
//   the kart's contact handling stops at its first test and its step runs the vehicle alone;
// - "game, pack": the pack as game karts: set up from their karts.json records as the kart creator
//   does, the match's settings, a running round, every kart owned here (the host's bots).
// The game kart's share is "game, pack" less "bare, pack", per round.
//
// --callgrind (under valgrind --tool=callgrind --collect-atstart=no) runs each scenario once and
// counts only the timed windows, one dump per scenario named after it, for instruction counts
// where the shared machine's times are noisy.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include "BenchStats.h"
#include "CallgrindMarkers.h"

namespace {

using Clock = std::chrono::steady_clock;
using Engine::Vector3;
using TarnwellKartPhysics::Kart;

constexpr int KartCount = 20;
constexpr int Columns = 5;
constexpr int SettleSteps = 100;
constexpr int MeasuredSteps = 1500;
constexpr int Rounds = 8;
constexpr float StepSeconds = 0.02f;

enum class Scenario { BareSpread, BarePack, GamePack };
const char* Name(Scenario s) {
    switch (s) {
        case Scenario::BareSpread: return "bare, spread";
        case Scenario::BarePack: return "bare, pack";
        case Scenario::GamePack: return "game, pack";
    }
    return "";
}

bool g_callgrind = false;
Clock::time_point g_stepStart;
bool g_stepStarted = false;
bool g_measuring = false;
std::vector<Kart*> g_karts;
bool g_reports = false;
// Seconds spent in the contact reports this run (the kart's contact handling, and the building
// of the reports, which the bare pack pays alike).
double g_reportSeconds = 0;

Engine::Collider* ColliderOf(Kart* kart) { return kart->rotator->gameObject()->GetComponent<Engine::BoxCollider>(); }

// Each kart hears one contact from its neighbour in the row, as the physics layer reports one.
void ReportContacts() {
    for (int i = 0; i < KartCount; ++i) {
        Kart* self = g_karts[i];
        Kart* other = g_karts[(i % Columns == Columns - 1) ? i - (Columns - 1) : i + 1];
        Engine::Collider* collider = ColliderOf(other);
        Engine::Collision c;
        c.collider = collider;
        c.thisCollider = ColliderOf(self);
        c.gameObject = collider->gameObject();
        c.transform = collider->transform();
        c.rigidbody = other->rb.Get();
        const Vector3 toOther = (other->tr->position() - self->tr->position()).Normalized();
        c.relativeVelocity = self->rb->velocity() - other->rb->velocity() + toOther * 14.0f;
        // Four points, as box faces meeting give.
        const Vector3 middle = (self->tr->position() + other->tr->position()) * 0.5f;
        for (const Vector3 corner : {Vector3(0, 0.2f, 1), Vector3(0, 0.2f, -1), Vector3(0, 0.9f, 1), Vector3(0, 0.9f, -1)}) {
            Engine::ContactPoint p;
            p.point = middle + corner;
            p.normal = -toOther;
            p.thisCollider = c.thisCollider;
            p.otherCollider = collider;
            c.contacts.push_back(p);
        }
        self->OnCollisionEnter(c);
    }
}

// Created before the karts, so its fixed step is the first of each step.
class StepClock : public Engine::Component {
public:
    void FixedUpdate() override {
        if (g_measuring && g_callgrind) CALLGRIND_TOGGLE_COLLECT;
        g_stepStart = Clock::now();
        g_stepStarted = true;
        if (g_reports) {
            const Clock::time_point start = Clock::now();
            ReportContacts();
            g_reportSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
};

// Counts the contact starts the physics layer reports to a kart.
class ContactCounter : public Engine::Component {
public:
    static inline long enters = 0;
    void OnCollisionEnter(const Engine::Collision&) override { ++enters; }
};

struct RunResult {
    double usPerStep = 0;
    double reportUsPerStep = 0;
    double meanSpeed = 0;
    double physicsEntersPerStep = 0;
    int damageTaken = 0;
    int alive = 0;
};

RunResult Run(Scenario scenario) {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(11);
    TarnwellKartPhysics::KartTemplate::Register(engine.Scenes());
    Engine::GameObject::Create("StepClock")->AddComponent<StepClock>();
    RunResult result;
    if (!TarnwellKartPhysics::MapLoader::LoadAndBuild("testground")) {
        std::fprintf(stderr, "testground did not load\n");
        return result;
    }
    const bool game = scenario == Scenario::GamePack;
    Marvane::GameplayManager gameplay;
    if (game) {
        Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
        gameplay.SetSettings(Marvane::GameplaySettings{});
        gameplay.StartRound();
    }
    const auto& records = Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection();

    g_karts.clear();
    int damage = 0;
    for (int i = 0; i < KartCount; ++i) {
        Engine::GameObject* go = engine.Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->AddComponent<ContactCounter>();
        Kart* kart = go->GetComponent<Kart>();
        if (scenario == Scenario::BareSpread) {
            go->transform()->SetPosition(Vector3(-200, 0.7f, -150) + Vector3(100.0f * (i % 5), 0, 100.0f * (i / 5)));
            kart->rotator->SetRotation(Engine::Quaternion::Euler(0, 36.0f * i, 0));
        } else {
            go->transform()->SetPosition(Vector3(-4.1f, 0.7f, -30) + Vector3(2.05f * (i % Columns), 0, 3.5f * (i / Columns)));
        }
        kart->SetKartName("Kart " + std::to_string(i));
        kart->Initialize();
        kart->IsOwner = true;
        if (game) {
            kart->Initialize(records[static_cast<std::size_t>(i) % records.size()], {});
            kart->IsBot = true;
            kart->Health->OnDamage.Subscribe([&damage](Kart*, int amount) { damage += amount; });
        } else {
            kart->IsInitialized = true;
            if (scenario == Scenario::BarePack) kart->VehicleStatus = Kart::Status(true, true);
        }
        kart->SetAccel(1.0f);
        kart->SetSteer(scenario == Scenario::BareSpread && i % 2 == 1 ? -0.3f : 0.3f);
        g_karts.push_back(kart);
    }
    g_reports = scenario != Scenario::BareSpread;

    double seconds = 0;
    long steps = 0;
    Engine::EventToken token = Engine::Engine::FixedStepPhysics().Subscribe([&] {
        if (!g_stepStarted) return;
        seconds += std::chrono::duration<double>(Clock::now() - g_stepStart).count();
        ++steps;
        g_stepStarted = false;
        if (g_measuring && g_callgrind) CALLGRIND_TOGGLE_COLLECT;
    });
    for (int i = 0; i < SettleSteps; ++i) engine.RunFrame(StepSeconds);

    seconds = 0;
    steps = 0;
    g_reportSeconds = 0;
    ContactCounter::enters = 0;
    g_measuring = true;
    for (int i = 0; i < MeasuredSteps; ++i) engine.RunFrame(StepSeconds);  // one fixed step per frame
    g_measuring = false;
    if (g_callgrind) CALLGRIND_DUMP_STATS_AT(Name(scenario));
    Engine::Engine::FixedStepPhysics().Unsubscribe(token);

    if (steps != MeasuredSteps) std::fprintf(stderr, "%s: %ld fixed steps in %d frames\n", Name(scenario), steps, MeasuredSteps);
    result.usPerStep = seconds * 1e6 / steps;
    result.reportUsPerStep = g_reportSeconds * 1e6 / steps;
    result.physicsEntersPerStep = static_cast<double>(ContactCounter::enters) / steps;
    for (Kart* kart : g_karts) {
        result.meanSpeed += kart->velMag / KartCount;
        if (!kart->Health || kart->Health->IsAlive()) ++result.alive;
    }
    result.damageTaken = damage;
    g_karts.clear();
    g_reports = false;
    if (game) Marvane::ServiceLocator::Instance()->Dispose();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--callgrind") == 0) g_callgrind = true;
    if (g_callgrind && RUNNING_ON_VALGRIND == 0)
        std::fprintf(stderr, "--callgrind counts nothing outside callgrind (valgrind --tool=callgrind "
                             "--collect-atstart=no)\n");
    Engine::Debug::SetConsoleEnabled(false);
    const Scenario all[] = {Scenario::BareSpread, Scenario::BarePack, Scenario::GamePack};
    const int rounds = g_callgrind ? 1 : Rounds;

    std::vector<double> times[3], reports[3], shares, contactShares;
    RunResult last[3];
    for (int round = 0; round < rounds; ++round) {
        RunResult r[3];
        for (int k = 0; k < 3; ++k) {
            const int s = round % 2 == 0 ? k : 2 - k;
            r[s] = Run(all[s]);
            times[s].push_back(r[s].usPerStep);
            reports[s].push_back(r[s].reportUsPerStep);
            last[s] = r[s];
        }
        shares.push_back(r[2].usPerStep - r[1].usPerStep);
        contactShares.push_back(r[2].reportUsPerStep - r[1].reportUsPerStep);
        std::printf("round %d: bare spread %6.1f us, bare pack %6.1f us (reports %4.1f), game pack %6.1f us (reports "
                    "%4.1f), game - bare pack %+6.1f us\n",
                    round + 1, r[0].usPerStep, r[1].usPerStep, r[1].reportUsPerStep, r[2].usPerStep,
                    r[2].reportUsPerStep, r[2].usPerStep - r[1].usPerStep);
    }
    std::printf("\n20 karts, %d fixed steps of %.2f s per run, %d rounds, medians:\n", MeasuredSteps, StepSeconds, rounds);
    for (int s = 0; s < 3; ++s) {
        const auto [lo, hi] = std::minmax_element(times[s].begin(), times[s].end());
        std::printf("%-13s %7.1f us per fixed step (%.1f .. %.1f), of which the 20 contact reports %.1f us; mean speed "
                    "%.1f, physics contact starts %.2f per step, damage taken %d, %d alive\n",
                    Name(all[s]), Bench::Median(times[s]), *lo, *hi, Bench::Median(reports[s]), last[s].meanSpeed,
                    last[s].physicsEntersPerStep, last[s].damageTaken, last[s].alive);
    }
    std::printf("game pack - bare pack, per round: %.1f us per fixed step; the kart's contact handling alone: %.1f us "
                "(target for the game kart's step and contacts: under 20)\n",
                Bench::Median(shares), Bench::Median(contactShares));
    return 0;
}
