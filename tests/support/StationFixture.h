#pragma once

#include <string>

#include "match/KartManager.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "platform/engine/Math.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {

// A single-player host on the test map with service stations: the own kart "Pilot", one bot, and
// two stations the fixture places far from the map's markers (entrance radius 5, three exit
// points 10 m apart from 30 m on), with a 6 s stay, 3 s invincibility, 9 s entrance cooldown and
// 20 s slot cooldown. The round has started and the station controller is initialised.
class StationFixture : public GameKartFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Services a derived fixture puts in the registry before the round starts.
    virtual void AddServices() {}

    Marvane::WZStationsController* controller() { return gameplay.WZStationsController(); }
    Marvane::WZStation* MakeStation(const std::string& name, Engine::Vector3 at);
    // Moves the kart there and runs a fixed step, so the stations test it.
    void Place(TarnwellKartPhysics::Kart* kart, Engine::Vector3 at);

    MarvaneTest::TestAppRoot* root = nullptr;
    Marvane::KartManager karts;
    Marvane::WZStationSettings settings;
    Marvane::WZStation* stationA = nullptr;
    Marvane::WZStation* stationB = nullptr;
    TarnwellKartPhysics::Kart* kart = nullptr;
    TarnwellKartPhysics::Kart* bot = nullptr;
};

}  // namespace MarvaneTest
