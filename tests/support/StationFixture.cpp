#include "support/StationFixture.h"

#include "app/ServiceLocator.h"
#include "combat/ItemManager.h"
#include "karts/Kart.h"
#include "match/ObjectiveZone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace MarvaneTest {

using Engine::Vector3;

void StationFixture::SetUp() {
    GameKartFixture::SetUp();
    root = MakeObject("App")->AddComponent<MarvaneTest::TestAppRoot>();
    Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
    AddServices();
    if (TarnwellKartPhysics::ItemManager::Instance() == nullptr)
        MakeObject("Items")->AddComponent<TarnwellKartPhysics::ItemManager>();
    settings.stationStayDuration = 6;
    settings.invincibilityDuration = 3;
    settings.entranceCooldown = 9;
    settings.buyItemCooldown = 20;
    gameplay.Init();
    stationA = MakeStation("StationA", {200, 0, 200});
    stationB = MakeStation("StationB", {-200, 0, 200});
    kart = AddKart({.myVehicle = true, .name = "Pilot"});
    bot = AddKart({.offset = {8, 0, 0}, .name = "Bot"});
    karts.AddKart(kart);
    karts.AddKart(bot);
    karts.SetMyKart(kart);
    Frame(kStep);
    kart->rb->SetKinematic(true);
    bot->rb->SetKinematic(true);
    StartRound();
    controller()->Init(&settings);
}

void StationFixture::TearDown() {
    if (controller()) controller()->Dispose();
    GameKartFixture::TearDown();
}

Marvane::WZStation* StationFixture::MakeStation(const std::string& name, Vector3 at) {
    Engine::GameObject* object = MakeObject(name);
    object->SetActive(false);
    object->transform()->SetPosition(at);
    auto* entrance = MakeObject("Entrance", object->transform())->AddComponent<Marvane::ObjectiveZone>();
    entrance->radius = 5;
    auto* station = object->AddComponent<Marvane::WZStation>();
    station->entranceZone = entrance;
    station->exitZone = entrance;
    Engine::GameObject* points = MakeObject("Exits", object->transform());
    for (int i = 0; i < 3; ++i)
        MakeObject("Exit", points->transform())->transform()->SetPosition(at + Vector3{30.0f + 10.0f * i, 0, 0});
    station->spawnPointsContainer = points->transform();
    station->SetSettings(&settings);
    object->SetActive(true);
    return station;
}

void StationFixture::Place(TarnwellKartPhysics::Kart* k, Vector3 at) {
    k->transform()->SetPosition(at);
    Frame(kStep);
}

}  // namespace MarvaneTest
