/*
 * Puts two karts and two stations into a started round for station tests. Services enter the
 * registry before gameplay initialises, and both stations and the controller work from the same
 * settings member, so it is filled in before any of them is given its address.
 */
#include "support/StationFixture.h"

#include "app/ServiceLocator.h"
#include "combat/ItemManager.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/TestStation.h"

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
    // Kinematic bodies are not pushed by forces, so from here on a kart stays where Place puts it.
    kart->rb->SetKinematic(true);
    bot->rb->SetKinematic(true);
    StartRound();
    controller()->Init(&settings);
}

void StationFixture::TearDown() {
    // The controller is disposed before the base class tears down; the check covers a set-up that
    // ended before there was one.
    if (controller()) controller()->Dispose();
    GameKartFixture::TearDown();
}

Marvane::WZStation* StationFixture::MakeStation(const std::string& name, Vector3 at) {
    return MakeTestStation(name, at, &settings);
}

void StationFixture::Place(TarnwellKartPhysics::Kart* k, Vector3 at) {
    k->transform()->SetPosition(at);
    Frame(kStep);
}

}  // namespace MarvaneTest
