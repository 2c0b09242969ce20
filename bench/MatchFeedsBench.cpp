// The match feeds' share of a client frame: the mini map projecting 19 kart blips, 3 station
// blips, the zone blip and the photographed arena picture around the own kart, over 20 game karts
// on testground. The other karts stand within 45 m of the own kart (kinematic, so the physics
// costs little and its noise stays small) and each pings about once a second, so all 19 blips
// stay up, fading in and out; the own kart circles, so every blip moves every frame. Each round
// builds one engine and runs 3,000 frames of 20 ms, timed in stretches of 100 frames of which the
// quickest counts; rounds with the map and without it alternate (the pings run in both), and the
// figure is the median of their differences per frame. With the map come the HUD's kill feed
// and its countdown texts: a kill between two bots every 1.8 s keeps about three rows in the feed,
// fading in, holding, fading out and moving up. The battle notification's toast is not part of
// it: it needs the dialog canvas and its view loaded asynchronously.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/UIObjects.h"
#include "karts/Kart.h"
#include "match/KartKillProcessor.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "matchui/KillFeedContainer.h"
#include "matchui/MatchFeedsViews.h"
#include "matchui/map/MapCamera.h"
#include "matchui/map/MapTarget.h"
#include "matchui/map/MapViews.h"
#include "matchui/map/MapsController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

#include "BenchStats.h"
#include "BotKartField.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarnwellKartPhysics::Kart;

constexpr int Karts = 20;
constexpr int Stations = 3;
constexpr int Frames = 3000;
constexpr int ChunkFrames = 100;
constexpr int Rounds = 10;
constexpr int PingEvery = 50;
constexpr int KillEvery = 90;

struct RunResult {
    double usPerFrame = 0;
    int blips = 0;
    int blipsShown = 0;
    bool photographed = false;
    int killsShown = 0;
    int feedRows = 0;
};

// A station as the map's markers make one: its entrance zone and three exit points.
Marvane::WZStation* MakeStation(int index, Engine::Vector3 at, Marvane::WZStationSettings* settings) {
    Engine::GameObject* object = Engine::GameObject::Create("Station" + std::to_string(index));
    object->SetActive(false);
    object->transform()->SetPosition(at);
    auto* entrance = Engine::GameObject::Create("Entrance", object->transform())->AddComponent<Marvane::ObjectiveZone>();
    entrance->radius = 5;
    auto* station = object->AddComponent<Marvane::WZStation>();
    station->entranceZone = entrance;
    station->exitZone = entrance;
    Engine::GameObject* points = Engine::GameObject::Create("Exits", object->transform());
    for (int i = 0; i < 3; ++i)
        Engine::GameObject::Create("Exit", points->transform())->transform()->SetPosition(at + Engine::Vector3{30.0f + 10.0f * i, 0, 0});
    station->spawnPointsContainer = points->transform();
    station->SetSettings(settings);
    object->SetActive(true);
    return station;
}

RunResult Run(bool withMap) {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(11);
    Engine::Screen::SetSize(1920, 1080);
    Engine::GameObject::Create("App")->AddComponent<Bench::BenchAppRoot>();
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;
    match.gameplay.Init();
    Marvane::WZStationSettings stationSettings;
    for (int i = 0; i < Stations; ++i) MakeStation(i, Engine::Vector3(-150.0f + 150.0f * i, 0, 150), &stationSettings);

    Marvane::UI::Map::MapsController* maps = nullptr;
    Marvane::UI::Map::MapCamera* camera = nullptr;
    Marvane::KillFeedContainer* killFeed = nullptr;
    if (withMap) {
        Marvane::MatchFeedsViews::RegisterAll();
        killFeed = Marvane::MatchFeedsViews::Build(Engine::GameObject::Create("HUD")->transform()).killFeed;
        Marvane::UIObjects::Create();
        Marvane::UI::Map::MapViews::ArenaPicture arena;
        arena.picture = "MinimapTestground";
        arena.useRendererTexture = true;
        const Marvane::UI::Map::MapViews::Built built = Marvane::UI::Map::MapViews::Build(arena);
        maps = built.controller;
        camera = built.camera;
    }
    Bench::BotKartField field;
    field.Spawn(engine, match.karts, Karts);
    Kart* own = field.karts[0];
    own->IsBot = false;
    own->IsMyVehicle = true;
    for (std::size_t i = 0; i < field.karts.size(); ++i) {
        Kart* kart = field.karts[i];
        kart->rb->SetKinematic(true);
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(Karts - 1);
        const float radius = i == 0 ? 0.0f : 20.0f + 25.0f * static_cast<float>(i % 2);
        kart->transform()->SetPosition(Engine::Vector3(radius * std::cos(angle), 0.7f, radius * std::sin(angle)));
    }
    match.gameplay.InitializeControllers();
    match.gameplay.StartRound();
    if (auto* stations = match.gameplay.WZStationsController()) stations->Init(&stationSettings);
    for (int i = 0; i < 5; ++i) engine.RunFrame(0.02f);
    match.karts.SetMyKart(own);
    Engine::GameObject* zoneObject = Engine::GameObject::Create("Zone");
    zoneObject->transform()->SetPosition(Engine::Vector3(30, 0, -40));
    auto* zone = zoneObject->AddComponent<Marvane::ObjectiveZone>();
    zone->radius = 40;
    Marvane::Objective objective;
    objective.type = Marvane::Enumerators::ObjectiveType::ReachZone;
    objective.zone = zone;
    if (auto* objectives = match.gameplay.ObjectivesController()) objectives->OnObjectiveStarted.Raise(objective);
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);

    int frame = 0;
    auto step = [&] {
        const int phase = frame % PingEvery;
        if (phase < Karts - 1) {
            Kart* loud = field.karts[static_cast<std::size_t>(phase + 1)];
            loud->OnSoundAction.Raise(loud);
        }
        if (killFeed != nullptr && frame % KillEvery == 0) {
            const std::size_t killer = 1 + static_cast<std::size_t>(frame / KillEvery) % (Karts - 1);
            const std::size_t victim = 1 + killer % (Karts - 1);
            const Marvane::KartKillEvent kill(Marvane::KillEventTypeId::Kill, field.karts[killer], field.karts[victim],
                                              Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
            if (killFeed->TryToShow(kill)) ++result.killsShown;
        }
        const float t = static_cast<float>(frame) * 0.02f;
        own->transform()->SetPosition(Engine::Vector3(5.0f * std::cos(t), 0.7f, 5.0f * std::sin(t)));
        ++frame;
        engine.RunFrame(0.02f);
    };
    double best = 1e30;
    for (int chunk = 0; chunk < Frames / ChunkFrames; ++chunk) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < ChunkFrames; ++i) step();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    result.usPerFrame = best * 1e6 / ChunkFrames;
    if (maps != nullptr) {
        result.blips = static_cast<int>(maps->mapTargets.size());
        for (const auto& target : maps->mapTargets)
            if (target && target->gameObject()->activeSelf()) ++result.blipsShown;
        result.photographed = camera != nullptr && camera->GetTextureMap() != nullptr;
    }
    if (killFeed != nullptr)
        for (Engine::Transform* row : killFeed->transform()->Children()) result.feedRows += row->gameObject()->activeSelf() ? 1 : 0;
    match.karts.Dispose();
    Marvane::ServiceLocator::Instance()->Dispose();
    engine.Shutdown();
    return result;
}

}  // namespace

int main() {
    Engine::Debug::SetConsoleEnabled(false);
    Bench::Share share;
    const RunResult last = Bench::Interleave(Rounds, "the map and the kill feed", share, Run);
    std::printf("\n%d frames of 20 ms, %d karts, %d rounds each: median %.2f us per frame with the map and the feed, %.2f without; "
                "the match feeds' share: median %.2f us per frame (%.2f .. %.2f by round); %d blips (picture, %d karts, "
                "%d stations, zone), %d shown at the end, arena %s, %d kills taken by the feed, %d rows up at the end "
                "(target: under 30 us)\n",
                Frames, Karts, Rounds, Bench::Median(share.with), Bench::Median(share.without), share.MedianShare(),
                share.Lowest(), share.Highest(), last.blips, Karts - 1, Stations, last.blipsShown,
                last.photographed ? "photographed" : "NOT photographed", last.killsShown, last.feedRows);
    return 0;
}
