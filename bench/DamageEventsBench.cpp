// The host's cost of a received hit: 10,000 damage events through the in-match handler
// (NetworkGameplayManager::OnDamageEventHandler: the target and dealer lookups in the kart list,
// the parameters, KartHealth::TakeDamage with its dealer bookkeeping, the impact effect's lookup
// and the ram's noise markers), with 20 game karts on testground set up from their karts.json
// records as the kart creator does, each with its player record, the round running, every kart
// owned here (the host's bots). The receive policy and the runtime's decoding are left out (the
// runtime benchmarks time those), and so is the death controller.
//
// Two scenarios, interleaved in rounds:
// - "hits": 1..9 points each, a random target and another random kart as its dealer, a quarter
//   rams and the rest shots of the four weapons; a target below 10 points is healed to full
//   between events, untimed;
// - "kills": every hit is fatal (1000 points), so each also runs the kill classification, the kill
//   counters, the statistics and the Scavenger check; the victim is healed back between events,
//   untimed.
// Each event is timed on its own (the clock's reads, some 20 ns each, are included).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netschema/DamageEvent.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

#include "BenchStats.h"
#include "BotKartField.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarnwellKartPhysics::Kart;

constexpr int KartCount = 20;
constexpr int Events = 10000;
constexpr int Rounds = 6;

enum class Scenario { Hits, Kills };
const char* Name(Scenario s) { return s == Scenario::Hits ? "hits" : "kills"; }

struct Released {
    void operator()(Marvane::NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<Marvane::DamageEvent, Released>;

struct RunResult {
    double usPerEvent = 0;
    long damage = 0;
    int kills = 0;
};

RunResult Run(Scenario scenario) {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(5);
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;
    Marvane::GameplayManager& gameplay = match.gameplay;
    Marvane::KartManager& karts = match.karts;
    auto* registry = Marvane::ServiceLocator::Instance();
    gameplay.StartRound();

    Bench::BotKartField field;
    field.Spawn(engine, karts, KartCount);
    const std::vector<Kart*>& all = field.karts;
    engine.RunFrame(0.02f);

    // The network service's session objects, without a runtime: the host's handler as it is
    // created at each role start.
    Engine::GameObject* service = Engine::GameObject::Create("NetworkManager");
    auto* network = service->AddComponent<Marvane::NetworkManager>();
    network->SetEnabled(false);
    network->StartAsServer(false);
    Marvane::NetworkGameplayManager* handler = network->Gameplay();

    const Marvane::PowerupType weapons[] = {Marvane::PowerupType::SodaLauncher, Marvane::PowerupType::RollerGrillArtillery,
                                            Marvane::PowerupType::DonutMinesDispenser, Marvane::PowerupType::IceCannon};
    std::vector<EventHolder> events;
    events.reserve(Events);
    for (int i = 0; i < Events; ++i) {
        const int target = Engine::Random::Range(0, KartCount);
        const int dealer = (target + Engine::Random::Range(1, KartCount)) % KartCount;
        const bool ram = Engine::Random::Range(0, 4) == 0;
        auto* evnt = static_cast<Marvane::DamageEvent*>(Marvane::DamageEvent::StaticDescriptor().Take());
        evnt->SetRouting(static_cast<int>(Marvane::EventTargets::Others), Marvane::ConnectionId{},
                         Marvane::EventReliability::ReliableOrdered, Marvane::NetworkId{});
        evnt->SetDamage(scenario == Scenario::Kills ? 1000 : Engine::Random::Range(1, 10));
        evnt->SetReason(static_cast<int>(ram ? Marvane::DamageReasonId::RamKill : Marvane::DamageReasonId::WeaponFromAnotherKart));
        evnt->SetProjectileType(ram ? -1 : static_cast<int>(weapons[Engine::Random::Range(0, 4)]));
        evnt->SetDamageDealerId(Marvane::NetworkId{all[static_cast<std::size_t>(dealer)]->NetworkId});
        evnt->SetTargetKartId(Marvane::NetworkId{all[static_cast<std::size_t>(target)]->NetworkId});
        events.emplace_back(evnt);
    }
    for (Kart* kart : all)
        kart->Health->OnDie.Subscribe([&result](Kart*, Kart*) { ++result.kills; });

    double seconds = 0;
    for (const EventHolder& evnt : events) {
        const std::uint64_t targetId = evnt->TargetKartId().Value;
        Kart* target = handler->FindKart(targetId);
        if (target->Health->CurrentValue() < 10) target->Health->Heal(target->Health->MaxValue());
        const int before = target->Health->CurrentValue();
        const Clock::time_point start = Clock::now();
        handler->OnDamageEventHandler(*evnt);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        result.damage += before - target->Health->CurrentValue();
    }
    result.usPerEvent = seconds * 1e6 / Events;
    events.clear();
    karts.Dispose();
    registry->Dispose();
    return result;
}

}  // namespace

int main() {
    Engine::Debug::SetConsoleEnabled(false);
    const Scenario all[] = {Scenario::Hits, Scenario::Kills};
    std::vector<double> times[2];
    RunResult last[2];
    for (int round = 0; round < Rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int s = round % 2 == 0 ? k : 1 - k;
            last[s] = Run(all[s]);
            times[s].push_back(last[s].usPerEvent);
        }
        std::printf("round %d: hits %.2f us per event, kills %.2f us per event\n", round + 1, times[0].back(),
                    times[1].back());
    }
    std::printf("\n%d damage events through the host's handler and pipeline, %d karts, %d rounds, medians:\n", Events,
                KartCount, Rounds);
    for (int s = 0; s < 2; ++s) {
        const auto [lo, hi] = std::minmax_element(times[s].begin(), times[s].end());
        std::printf("%-6s %6.2f us per event (%.2f .. %.2f); %ld hit points taken, %d kills (target: under 5 us)\n",
                    Name(all[s]), Bench::Median(times[s]), *lo, *hi, last[s].damage, last[s].kills);
    }
    return 0;
}
