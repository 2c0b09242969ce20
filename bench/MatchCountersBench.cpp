// The match server's share of the quest and achievement counting that runs outside the hits:
// - "zone check": the 1 s first-in-zone check (QuestManager::CheckFirstInTrophyZone(false)) over
//   20 players against a six-corner zone that nobody has reached yet, the costliest case (every
//   player's kart is tested, every flag written);
// - "end of match": the end-of-match quests and achievements of 20 players, each with two karts'
//   statistics, as the match rewards run them once per match.
// The network service runs as the dedicated match server without a runtime. Interleaved rounds,
// medians of the per-call times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "match/KartStatistics.h"
#include "match/LeaderboardsItemModel.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "netschema/WireEnums.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"

#include "BenchStats.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Players = 20;
constexpr int Calls = 20000;
constexpr int Rounds = 6;

struct World {
    std::vector<std::unique_ptr<Marvane::MatchPlayerData>> players;
    std::vector<std::unique_ptr<Marvane::KartStatistics>> karts;
    std::vector<Marvane::QuestManager::ZoneEntrant> entrants;
    std::vector<Marvane::LeaderboardsItemModel> rows;
    Marvane::ObjectiveZone* zone = nullptr;
};

void Build(World& world) {
    Engine::GameObject* object = Engine::GameObject::Create("Zone");
    object->SetActive(false);
    world.zone = object->AddComponent<Marvane::ObjectiveZone>();
    Engine::GameObject* points = Engine::GameObject::Create("Points", object->transform());
    for (Engine::Vector3 c : {Engine::Vector3{0, 0, 0}, {40, 0, -10}, {80, 0, 0}, {90, 0, 50}, {40, 0, 80}, {-10, 0, 50}})
        Engine::GameObject::Create("P", points->transform())->transform()->SetPosition(c);
    world.zone->pointsContainer = points->transform();
    world.zone->highlightObject = Engine::GameObject::Create("Highlight", object->transform())->transform();
    object->SetActive(true);
    for (int i = 0; i < Players; ++i) {
        auto& player = *world.players.emplace_back(std::make_unique<Marvane::MatchPlayerData>());
        player.Name = "P" + std::to_string(i);
        player.PlayerStatistics.victoryPoints = 10 + i;
        for (int k = 0; k < 2; ++k) {
            auto& kart = *world.karts.emplace_back(std::make_unique<Marvane::KartStatistics>());
            kart.MetersDrivenHighway = 1200.0f * (i + k);
            kart.MetersDrivenOffroad = 700.0f * (i + 1);
            player.AddKartStatistics(&kart);
        }
        world.entrants.push_back({&player, Engine::Vector3{200.0f + i, 0, 200.0f}});
        Marvane::LeaderboardsItemModel row;
        row.rank = i + 1;
        row.playerData = &player;
        world.rows.push_back(row);
    }
}

double ZoneCheck(World& world, Marvane::QuestManager& quests) {
    const auto start = Clock::now();
    for (int i = 0; i < Calls; ++i) quests.CheckFirstInTrophyZone(false, world.entrants, world.zone);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / Calls;
}

double EndOfMatch(World& world) {
    const Marvane::QuestManager::KartFacts facts{Marvane::Enumerators::KartTypeId::Sport, Marvane::PowerupType::SodaLauncher};
    const auto start = Clock::now();
    for (int i = 0; i < Calls / Players; ++i)
        for (int p = 0; p < Players; ++p) {
            Marvane::QuestManager::CheckEndMatchQuests(world.players[p].get(), facts, &world.rows[p]);
            Marvane::AchievementManager::CheckEndMatchAchievements(world.players[p].get(), &world.rows[p]);
        }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (Calls / Players);
}

}  // namespace

int main() {
    // The counts log a line each, as on the match server; the console is off.
    Engine::Debug::SetConsoleEnabled(false);
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::GameObject* service = Engine::GameObject::Create("NetworkManager");
    auto* network = service->AddComponent<Marvane::NetworkManager>();
    network->SetEnabled(false);
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    World world;
    Build(world);
    engine.RunFrame(0.02f);
    Marvane::QuestManager quests;

    std::vector<double> zone, end;
    for (int round = 0; round < Rounds; ++round) {
        if (round % 2 == 0) {
            zone.push_back(ZoneCheck(world, quests));
            end.push_back(EndOfMatch(world));
        } else {
            end.push_back(EndOfMatch(world));
            zone.push_back(ZoneCheck(world, quests));
        }
        std::printf("round %d: zone check %.3f us, end of match (20 players) %.3f us\n", round + 1, zone.back(), end.back());
    }
    std::printf("\nmedians over %d rounds: zone check %.3f us per call (once a second), end of match %.3f us per "
                "match for %d players\n",
                Rounds, Bench::Median(zone), Bench::Median(end), Players);
    network->SetModeId(Marvane::MultiplayerModeId::Unknown);
    return 0;
}
