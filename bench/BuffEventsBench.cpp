// The host's cost of a received buff: 10,000 buff events through the in-match receiver
// (NetworkGameplayManager::OnBuffEventHandler: the target and source lookups in the kart list, the
// round's registry of synced buffs, the catalogue's applier by type and buff id, the replacement
// of a one-stack stat buff of that id or the refresh of its timer, and the new stat buff's apply
// with the recomputation of the stats it changes), with 20 game karts on testground set up from
// their karts.json records as the kart creator does, each with its player record, the round
// running, every kart owned here (the host's bots). The receive policy and the runtime's decoding
// are left out (the runtime benchmarks time those).
//
// The events: a random target and another random kart as source; seven in ten add a stat buff of
// one of two appliers (the soda launcher's slow on the top speed, the donut mines' on the
// acceleration, each of one stack, so a new one replaces the running one), the rest refresh a
// running buff of either id to 2 s (a target without one changes nothing). Every 20 events the
// host runs one untimed 20 ms frame, so buffs also expire on their own timers.
// Each event is timed on its own (the clock's reads, some 20 ns each, are included).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/Buff.h"
#include "combat/ItemFamilies.h"
#include "combat/ItemManager.h"
#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netschema/BuffEvent.h"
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

// A weapon kind that carries a stat buff, as the soda launcher and the donut mines do.
class BenchApplier : public Marvane::WeaponItem, public Marvane::IBuffApplier {
public:
    Marvane::BuffSettings settings;
    const Marvane::BuffSettings* BuffSettings() const override { return &settings; }
};

struct Released {
    void operator()(Marvane::NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<Marvane::BuffEvent, Released>;

struct Applier {
    Marvane::PowerupType type;
    const char* buffId;
    Marvane::VehicleStat stat;
    int value;
    bool percent;
};
const Applier Appliers[] = {
    {Marvane::PowerupType::SodaLauncher, "SodaSlow", Marvane::VehicleStat::MaximumSpeed, -2, false},
    {Marvane::PowerupType::DonutMinesDispenser, "MineSlow", Marvane::VehicleStat::Acceleration, -30, true},
};

struct RunResult {
    double usPerEvent = 0;
    int added = 0;
    int refreshed = 0;
    std::size_t buffsLeft = 0;
};

RunResult Run() {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(7);
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;
    Marvane::GameplayManager& gameplay = match.gameplay;
    Marvane::KartManager& karts = match.karts;
    auto* registry = Marvane::ServiceLocator::Instance();

    // The catalogue: the two appliers, each a kind of its own with its stat buff.
    Engine::GameObject* catalogue = Engine::GameObject::Create("ItemManager");
    for (const Applier& a : Appliers) {
        auto* item = Engine::GameObject::Create(a.buffId, catalogue->transform())->AddComponent<BenchApplier>();
        item->powerupType = a.type;
        item->settings.buffSource = a.type;
        item->settings.buffId = a.buffId;
        item->settings.effectDuration = 3;
        item->settings.maxStacks = 1;
        Marvane::BuffStatModifier modifier;
        modifier.affectedStat = a.stat;
        modifier.effectValue = a.value;
        modifier.isPercentage = a.percent;
        item->settings.SetModifiers({modifier});
    }
    catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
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

    std::vector<EventHolder> events;
    events.reserve(Events);
    for (int i = 0; i < Events; ++i) {
        const int target = Engine::Random::Range(0, KartCount);
        const int source = (target + Engine::Random::Range(1, KartCount)) % KartCount;
        const Applier& applier = Appliers[Engine::Random::Range(0, 2)];
        const bool added = Engine::Random::Range(0, 10) < 7;
        auto* evnt = static_cast<Marvane::BuffEvent*>(Marvane::BuffEvent::StaticDescriptor().Take());
        evnt->SetRouting(static_cast<int>(Marvane::EventTargets::Others), Marvane::ConnectionId{},
                         Marvane::EventReliability::ReliableOrdered, Marvane::NetworkId{});
        evnt->SetTarget(Marvane::NetworkId{all[static_cast<std::size_t>(target)]->NetworkId});
        evnt->SetSource(Marvane::NetworkId{all[static_cast<std::size_t>(source)]->NetworkId});
        evnt->SetPowerupType(static_cast<int>(applier.type));
        evnt->SetBuffId(applier.buffId);
        evnt->SetIsAdded(added);
        evnt->SetUpdatedDuration(added ? 0.0f : 2.0f);
        (added ? result.added : result.refreshed) += 1;
        events.emplace_back(evnt);
    }

    double seconds = 0;
    int n = 0;
    for (const EventHolder& evnt : events) {
        const Clock::time_point start = Clock::now();
        handler->OnBuffEventHandler(*evnt);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (++n % 20 == 0) engine.RunFrame(0.02f);
    }
    result.usPerEvent = seconds * 1e6 / Events;
    for (Kart* kart : all) result.buffsLeft += kart->Buffs.Count();
    events.clear();
    karts.Dispose();
    registry->Dispose();
    return result;
}

}  // namespace

int main() {
    Engine::Debug::SetConsoleEnabled(false);
    std::vector<double> times;
    RunResult last;
    for (int round = 0; round < Rounds; ++round) {
        last = Run();
        times.push_back(last.usPerEvent);
        std::printf("round %d: %.2f us per event\n", round + 1, times.back());
    }
    const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    std::printf("\n%d buff events through the host's receiver, %d karts, %d rounds: median %.2f us per event "
                "(%.2f .. %.2f); %d added, %d refreshes; %zu buffs left at the end (target: under 5 us)\n",
                Events, KartCount, Rounds, Bench::Median(times), *lo, *hi, last.added, last.refreshed, last.buffsLeft);
    return 0;
}
