/*
 * Checks how the powerup spawner fills its points at the start and refills them after a pickup is
 * taken. Spawner lays out the points, configures the controller and runs the frames in which it
 * starts and fills; Filled lists the occupied points, and Take makes the fixture's kart collect
 * from one. Refills depend on simulated time, so the tests set a pickup's cooldown before taking
 * it and then step to either side of it. Pickups are also listed in the shared world objects,
 * where they outlast a destroyed spawner until they are removed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/WzRandom.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemGiver.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/PowerupSpawnPoint.h"
#include "combat/PowerupsController.h"
#include "karts/Kart.h"
#include "match/WorldObjects.h"
#include "netsession/NetworkInGameEventListener.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "support/CombatTestItems.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::ItemGiver;
using Marvane::PowerupSpawnPoint;
using Marvane::PowerupsController;
using Marvane::PowerupType;

namespace {

// A host's spawner on testground over the content's giver templates, its points 10 m apart in a
// row beside a kart that takes pickups when told.
class PowerupSpawnTest : public MarvaneTest::GameKartFixture {
protected:
    // The giver templates are registered before any spawner starts, since its first fill draws
    // from them. The kart comes before the points because their positions are measured from it.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        Tools::WzRandom::SetSeed(1234);
        catalogue = MarvaneTest::CreateTestCatalogue();
        Marvane::ItemGiverTemplates::Register(engine->Scenes(),
                                              Model::StaticDatas::StaticDataLoader::Current()->PowerupGivers());
        MakeObject("Listener")->AddComponent<Marvane::NetworkInGameEventListener>()->UseRuntime(runtime.get());
        kart = AddKart({.name = "Taker"});
        Frame();
        StartRound();
    }

    struct PointSpec {
        PowerupType type = PowerupType::Random;
        std::string buffId;
    };
    // The spawner with its points under a container; it starts (and fills) on the next frame.
    PowerupsController* Spawner(const std::vector<PointSpec>& points, int total, bool canRespawn = true) {
        Engine::GameObject* container = MakeObject("SpawnPoints");
        for (std::size_t i = 0; i < points.size(); ++i) {
            Engine::GameObject* go = MakeObject("Point" + std::to_string(i), container->transform());
            // Point i stands at x = 10 * i - 30 from the kart, so point 0 is at -30, point 2 at
            // -10 and point 6 at 30, all 30 m ahead.
            go->transform()->SetPosition(kart->transform()->position() + Engine::Vector3(10.0f * i - 30, 0, 30));
            auto* point = go->AddComponent<PowerupSpawnPoint>();
            point->powerupType = points[i].type;
            point->buffId = points[i].buffId;
        }
        auto* spawner = MakeObject("Spawner")->AddComponent<PowerupsController>();
        spawner->_spawnPointsContainer = container->transform();
        spawner->_config._totalAmount = total;
        spawner->_config._canRespawn = canRespawn;
        // The first frame starts the spawner, and the second gives the new pickups a frame of
        // their own before a test looks at them.
        Frames(2);
        return spawner;
    }
    // Keeps the order of SpawnPoints(), so front() is the occupied point with the lowest index.
    // References whose point is gone are skipped.
    static std::vector<PowerupSpawnPoint*> Filled(const PowerupsController& spawner) {
        std::vector<PowerupSpawnPoint*> filled;
        for (const auto& ref : spawner.SpawnPoints())
            if (PowerupSpawnPoint* point = ref.Get(); point != nullptr && !point->IsFree()) filled.push_back(point);
        return filled;
    }
    // The kart takes the pickup standing on `point`.
    void Take(PowerupSpawnPoint* point) {
        ItemGiver* giver = point->spawner.Get();
        ASSERT_NE(giver, nullptr);
        // Made ready by hand, so the take does not depend on how long the pickup has been standing
        // there.
        giver->SetReadyState(true);
        giver->OnTriggerEnter(*kart->GetComponentInChildren<Engine::Collider>());
        Frames(2);
    }

    MarvaneTest::TestCatalogue catalogue;
    TarnwellKartPhysics::Kart* kart = nullptr;
};

TEST_F(PowerupSpawnTest, TheFirstPassFillsTotalAmountShuffledPointsPassingOverOneWithAPickupNearby) {
    // A pickup already stands half a metre from point 2.
    ItemGiver* squatter = PowerupsController::CreateGiver(PowerupType::Nitro, kart->transform()->position() +
                                                                                  Engine::Vector3(-10.5f, 0, 30),
                                                          nullptr, runtime.get());
    ASSERT_NE(squatter, nullptr);
    Frames(2);
    // Point 2 is at x = -10 and the squatter at -10.5. Six other points remain, enough to reach
    // the total of 3 without it.
    PowerupsController* spawner = Spawner(std::vector<PointSpec>(7), 3);
    const auto filled = Filled(*spawner);
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_EQ(spawner->SpawnedAmount(), 3);
    // Names are collected in a set, so three entries prove that no point was filled twice.
    std::set<std::string> names;
    for (PowerupSpawnPoint* point : filled) {
        names.insert(point->gameObject()->name());
        EXPECT_EQ(point->spawner->transform()->position(), point->transform()->position());
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(names.contains("Point2")) << "the point beside a pickup is passed over";
}

TEST_F(PowerupSpawnTest, APointTakesItsKindItsBuffIdOrWhenNoTemplateMatchesAnyTemplate) {
    std::vector<PointSpec> points;
    for (int i = 0; i < 3; ++i) points.push_back({PowerupType::SodaLauncher, ""});
    for (int i = 0; i < 4; ++i) points.push_back({PowerupType::SodaLauncher, "NoSuchBuff"});
    for (int i = 0; i < 4; ++i) points.push_back({PowerupType::Random, ""});
    // The total equals the 11 points, so each one is filled and index i of the spawner can be
    // compared with index i of the specs.
    PowerupsController* spawner = Spawner(points, 11);
    ASSERT_EQ(Filled(*spawner).size(), 11u);
    // Collects the kinds of the unknown-buff points together with those of the Random points:
    // eight draws, of which at least three kinds must differ.
    std::set<PowerupType> anyKinds;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PowerupType got = spawner->SpawnPoints()[i]->spawner->powerupType;
        if (i < 3)
            EXPECT_EQ(got, PowerupType::SodaLauncher);
        else
            anyKinds.insert(got);
    }
    EXPECT_GE(anyKinds.size(), 3u) << "the draw is over every template";
}

TEST_F(PowerupSpawnTest, ATakenBoosterIsReplacedAfterItsCooldownAWeaponNeverAndNothingWithoutRespawn) {
    struct Case {
        const char* name;
        PowerupType kind;
        bool canRespawn;
        bool replaced;
    };
    const Case cases[] = {
        {"a booster", PowerupType::Nitro, true, true},
        {"a weapon", PowerupType::SodaLauncher, true, false},
        {"a booster without respawn", PowerupType::Nitro, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of three points are filled, which leaves a free one for a refill to use.
        PowerupsController* spawner = Spawner({{c.kind}, {c.kind}, {c.kind}}, 2, c.canRespawn);
        auto filled = Filled(*spawner);
        ASSERT_EQ(filled.size(), 2u);
        // Set before the take, because the refill is timed from the cooldown of the pickup that
        // was taken.
        filled.front()->spawner->cooldown = 4;
        Take(filled.front());
        EXPECT_EQ(spawner->SpawnedAmount(), 1);
        // Looks on both sides of the 4 s cooldown: nothing new after 3.9 s, and the replacement,
        // if one is due, by 4.1 s.
        Simulate(3.9);
        EXPECT_EQ(Filled(*spawner).size(), 1u);
        Simulate(0.2);
        EXPECT_EQ(Filled(*spawner).size(), c.replaced ? 2u : 1u);
        EXPECT_EQ(spawner->SpawnedAmount(), c.replaced ? 2 : 1);
        Engine::Object::Destroy(spawner->gameObject());
        // The next case puts its points in the same places, and a pickup left standing there would
        // make the spawner pass over them.
        for (auto& ref : gameplay.WorldObjects()->Powerups)
            if (ItemGiver* giver = ref.Get()) Engine::Object::Destroy(giver->gameObject());
        Frames(2);
    }
}

TEST_F(PowerupSpawnTest, ARefillWithEveryPointBusyLogsAndPlacesNothingAndAGoneSpawnersRefillDoesNothing) {
    PowerupsController* spawner = Spawner({{PowerupType::Nitro}, {PowerupType::Nitro}, {PowerupType::Nitro}}, 2);
    auto filled = Filled(*spawner);
    ASSERT_EQ(filled.size(), 2u);
    filled.front()->spawner->cooldown = 4;
    Take(filled.front());
    // Fills the gap at once, so the total is reached again while the refill from the take is still
    // waiting for its cooldown.
    spawner->Spawn(true);
    EXPECT_EQ(Filled(*spawner).size(), 2u);
    // Cleared so that the message checked below can only come from the pending refill.
    logs->Clear();
    Simulate(4.1);
    // The limit compared is the total of 2, not the three points: one point is still free, yet
    // nothing is placed.
    EXPECT_TRUE(logs->Contains("Spawner busyPoints.Count: 2 >= 2"));
    EXPECT_EQ(Filled(*spawner).size(), 2u);

    // A refill pending when its spawner goes does nothing.
    Take(Filled(*spawner).front());
    Engine::Object::Destroy(spawner->gameObject());
    Frame();
    // Counted after the spawner is gone, so any later growth would have to come from its pending
    // refill.
    const std::size_t standing = gameplay.WorldObjects()->Powerups.size();
    Simulate(15);
    EXPECT_EQ(gameplay.WorldObjects()->Powerups.size(), standing);
}

}  // namespace
