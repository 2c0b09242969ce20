#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/GameConfigManager.h"
#include "backend/staticdata/KartStaticData.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/PerksManager.h"

namespace MarvaneTest {

// What the kart creator is told about one kart.
struct GameKartSpec {
    // The map marker the kart stands on, and where from it.
    std::string marker = "SpawnStraight";
    Engine::Vector3 offset{};
    // Degrees about the up axis.
    float heading = 0;
    Marvane::Enumerators::KartId kart = Marvane::Enumerators::KartId::SportKart1;
    std::vector<int> perks{};
    // The local player's own kart.
    bool myVehicle = false;
    // The kart's name (log lines, the info panel).
    std::string name = "Kart";
    // The entity's attach token, as the kart creator gives it; none by default.
    std::shared_ptr<Net::IProtocolToken> token{};
};

// The kart's record in the game's static data (content/staticdata/karts.json); the test fails
// when there is none.
const Marvane::StaticDatas::Karts::KartStaticData& KartRecord(Marvane::Enumerators::KartId id);

// Sets a kart copy up as the kart creator does: its name, IsMyVehicle, the vehicle's set-up, the
// input bridge removed from every kart but the own one, IsBot for a kart this peer owns that is
// not the local player's, the game kart's initialisation from its record and perks, and the
// heading on the rotator. Works on any peer's copy.
TarnwellKartPhysics::Kart* SetUpGameKart(TarnwellKartPhysics::Kart& kart, const GameKartSpec& spec);

// Creates a Kart_Container entity on `runtime` at the spec's marker (in the loaded map) and sets
// it up; none, with the test failed, when the runtime creates no entity.
TarnwellKartPhysics::Kart* CreateGameKart(Net::NetworkRuntime& runtime, const GameKartSpec& spec);

// The game karts of a single-player match on testground: a single-player runtime with the
// match's schema, the match services the kart takes from the registry, karts made as kart
// entities at the map's markers. Frames run on the manual clock; the round starts when the test
// says (StartRound), as the match flow would after the spawn.
class GameKartFixture : public KartTest::KartFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and sets up one kart (see CreateGameKart).
    TarnwellKartPhysics::Kart* AddKart(const GameKartSpec& spec = {});
    // From the next frame on the kart drives with these inputs: the own kart through its input
    // bridge's targets, any other as Hold does.
    void Drive(TarnwellKartPhysics::Kart* kart, Inputs inputs);
    // The round starts on this peer: the network role is read from the runtime.
    void StartRound() { gameplay.StartRound(); }

    // The map SetUp loads; a fixture may name another before SetUp runs.
    std::string mapName = "testground";
    Marvane::GameplayManager gameplay;
    Core::Managers::GameConfigManager config;
    Marvane::PerksManager perks;
    std::unique_ptr<Net::NetworkRuntime> runtime;
};

}  // namespace MarvaneTest
