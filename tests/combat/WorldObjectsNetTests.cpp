/*
 * Plays a whole match inside one process, with a dedicated host and two clients, and checks that
 * things placed in the world end up the same on every peer. StartMatch has to run first, because
 * the helpers go through the peers it sets up. After that, a test places the same objects on each
 * peer, calls their trigger handlers by hand with that peer's copy of a kart, and pumps frames
 * until the results agree. One test follows the filling of points of interest and the points for a
 * box, the other the health lost to an explosion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/LootboxGiver.h"
#include "combat/PointOfInterest.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::LootboxGiver;
using Marvane::PointOfInterest;
using Marvane::POIItemType;
using Marvane::POISpawnPoint;
using TarnwellKartPhysics::Kart;

// A dedicated host (the match server) and clients A (player 0) and B (player 1) in a full match
// of bots, each peer in the gameplay scene with its own objectives over the map's zones (reach
// 6 s, stay 4 s, two zones), the round running and the spawn protection over everywhere.
class WorldObjectsNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    // `beforeRound` runs once every peer is in the gameplay scene, before the round starts.
    void StartMatch(const std::function<void()>& beforeRound = {}) {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        host = &StartDedicatedHost({"p1", "p2"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        zones = Marvane::ObjectiveZonesSettings::Instance();
        ASSERT_NE(zones, nullptr) << "the map's zones";
        ASSERT_GE(zones->commonZones.size(), 2u);
        const nlohmann::json title{{"ObjectiveZonesSettings", {{"reachZoneTimeframe", 6}, {"stayInZoneTimeframe", 4}}}};
        zones->ApplyTitleSettings(&title);
        host->gameplay.InitializeControllers();
        a = &JoinClient("p1", Roster(18));
        a->gameplay.InitializeControllers();
        b = &JoinClient("p2", Roster(18, 7));
        b->gameplay.InitializeControllers();
        for (MatchPeer* peer : Peers()) {
            peer->config.MaxCommonZones = 2;
            Marvane::ObjectivesController* objectives = peer->gameplay.ObjectivesController();
            ASSERT_NE(objectives, nullptr);
            // operator[] starts the count at 0. A std::map never moves its elements, so the
            // reference held by the subscriber stays valid while the later peers are added.
            int& reached = reachStarts[peer];
            objectives->OnObjectiveStarted.Subscribe([&reached](Marvane::Objective& objective) {
                if (objective.type == Marvane::Enumerators::ObjectiveType::ReachZone) ++reached;
            });
        }
        // Subscriptions are already in place and no spawn has been waited for, so what the hook
        // builds is there before the first reach objective is counted.
        if (beforeRound) beforeRound();
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        ASSERT_TRUE(Pump([&] { return Unprotected(*host) && Unprotected(*a) && Unprotected(*b); }, 8.0));
    }
    // A point of interest lets go of its peer's objectives when it goes, so it goes before them.
    void TearDown() override {
        // If StartMatch stopped early the map is empty and the loop does nothing.
        for (auto& [peer, list] : pois)
            for (PointOfInterest* poi : list) Engine::Object::DestroyImmediate(poi->gameObject());
        pois.clear();
        MatchFixture::TearDown();
    }
    // Any status that isn't the default holds this back. An empty kart list answers false, so a
    // peer that has no karts yet isn't mistaken for a ready one.
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }
    // The order is fixed: in the vectors from HealthsOf, index 0 is the host, 1 is A and 2 is B.
    std::vector<MatchPeer*> Peers() const { return {host, a, b}; }
    std::vector<int> HealthsOf(int player) const {
        std::vector<int> healths;
        for (MatchPeer* peer : Peers()) healths.push_back(peer->KartOf(player)->Health->CurrentValue());
        return healths;
    }

    // Each peer's own points of interest, one per zone of the map, alike on every peer: six
    // points around the zone's centre (the first two for loot boxes only, the last for other
    // items only), three of them filled, one with a box.
    void BuildPointsOfInterest() {
        engine->Scenes().RegisterTemplate("NetBox", [](Engine::GameObject& root) {
            auto* trigger = root.AddComponent<Engine::SphereCollider>();
            trigger->SetRadius(1);
            trigger->SetTrigger(true);
            root.AddComponent<LootboxGiver>();
        });
        // The crate is a bare object, so FillOf can tell it only by its being a child of the
        // point.
        engine->Scenes().RegisterTemplate("NetCrate", [](Engine::GameObject&) {});
        for (MatchPeer* peer : Peers()) {
            Use(*peer);
            for (Marvane::ObjectiveZone* zone : zones->commonZones) {
                Engine::GameObject* container = MakeObject(peer->name + " PoiPoints");
                for (int i = 0; i < 6; ++i) {
                    Engine::GameObject* go = MakeObject("Point" + std::to_string(i), container->transform());
                    // The points stand in a row 2 units apart: 2 * i - 5 gives x offsets of -5,
                    // -3, -1, 1, 3 and 5, all at z + 3 from the zone.
                    go->transform()->SetPosition(zone->transform()->position() + Engine::Vector3(2.0f * i - 5, 0, 3));
                    auto* point = go->AddComponent<POISpawnPoint>();
                    point->itemType = i < 2 ? POIItemType::Lootbox : i == 5 ? POIItemType::OtherItem : POIItemType::Random;
                }
                auto* poi = MakeObject(peer->name + " Poi")->AddComponent<PointOfInterest>();
                poi->_zoneToTrack = zone;
                poi->_spawnPointsContainer = container->transform();
                poi->_config._totalAmount = 3;
                poi->_config._lootboxesAmount = 1;
                poi->_config.lootboxes = {{"NetBox", Marvane::ItemRarity::Common}};
                poi->_config.otherItems = {"NetCrate"};
                // Pushed in the order of commonZones, so pois[peer][i] belongs to commonZones[i]
                // on every peer; the first test relies on that index.
                pois[peer].push_back(poi);
            }
        }
    }
    // Which points of a point of interest hold something, and which of those a box.
    static std::string FillOf(const PointOfInterest& poi) {
        // One character for each point, in order. A box on the first point and crates on the third
        // and last read "B.o..o".
        std::string fill;
        for (const auto& ref : poi.SpawnPoints()) {
            const POISpawnPoint* point = ref.Get();
            // The box is looked for first, since a point holding a box has a child too and would
            // otherwise read as 'o'.
            fill += point->GetComponentInChildren<LootboxGiver>() != nullptr ? 'B'
                    : point->transform()->childCount() > 0                 ? 'o'
                                                                           : '.';
        }
        return fill;
    }
    // The first box in point order, or null while the points hold none.
    static LootboxGiver* BoxOf(const PointOfInterest& poi) {
        for (const auto& ref : poi.SpawnPoints())
            if (LootboxGiver* box = ref->GetComponentInChildren<LootboxGiver>()) return box;
        return nullptr;
    }
    // Reads the score from this peer's own copy of the kart, so the host's count and a client's
    // view of it can be compared.
    static int PointsOf(MatchPeer& peer, int player) {
        return peer.KartOf(player)->PlayerData->PlayerStatistics.victoryPoints;
    }
    static Engine::Collider* ColliderOf(Kart* kart) { return kart->GetComponentInChildren<Engine::Collider>(); }

    // The owner puts its kart at `spot`, held still; true once every peer's copy is there.
    bool Park(MatchPeer& owner, int player, Engine::Vector3 spot) {
        Use(owner);
        Kart* own = owner.KartOf(player);
        own->transform()->SetPosition(spot);
        // The body is moved along with the transform, then stopped and made kinematic, so that
        // neither leftover speed nor forces carry the kart off while the other peers catch up.
        if (Engine::Rigidbody* body = own->rb.Get()) {
            body->SetPosition(spot);
            body->SetVelocity(Engine::Vector3::Zero());
            body->SetKinematic(true);
        }
        return Pump([&] {
            // Only the owner's kart was moved; the others have to follow over the network. A copy
            // 0.4 units off passes, one 0.6 off keeps the wait going.
            for (MatchPeer* peer : Peers())
                if ((peer->KartOf(player)->transform()->position() - spot).Magnitude() > 0.5f) return false;
            return true;
        }, 3.0);
    }

    // Null until StartMatch fills them in; Peers() hands them out unchecked.
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    Marvane::ObjectiveZonesSettings* zones = nullptr;
    std::map<MatchPeer*, int> reachStarts;
    std::map<MatchPeer*, std::vector<PointOfInterest*>> pois;
    std::map<MatchPeer*, Marvane::ExplodingEnvironmentalObject*> barrels;
    Net::NetworkRuntime idle;
};

TEST_F(WorldObjectsNetTest, EveryPeerFillsTheSamePointsOfEveryPointOfInterestAndTheHostCreditsATakenBox) {
    StartMatch([&] { BuildPointsOfInterest(); });
    // A failed ASSERT inside StartMatch returns from that function only, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    const auto sameEverywhere = [&] {
        for (std::size_t i = 0; i < zones->commonZones.size(); ++i) {
            SCOPED_TRACE(zones->commonZones[i]->zoneName);
            const std::string fill = FillOf(*pois[host][i]);
            EXPECT_EQ(FillOf(*pois[a][i]), fill);
            EXPECT_EQ(FillOf(*pois[b][i]), fill);
        }
    };
    // The counts add up over the match and the slowest peer decides, so reached(2) means every
    // peer has begun its second reach objective.
    const auto reached = [&](int count) {
        return Pump([&] {
            for (MatchPeer* peer : Peers())
                if (reachStarts[peer] < count) return false;
            return true;
        }, 15.0);
    };
    ASSERT_TRUE(reached(1)) << "the first reach objective";
    // The condition never holds, so this simply runs half a second of frames for the points to be
    // filled.
    Pump([] { return false; }, 0.5);
    // The number of zones stands for "none found": with 5 zones, current stays 5 and the ASSERT_LT
    // below fails.
    std::size_t current = zones->commonZones.size();
    for (std::size_t i = 0; i < zones->commonZones.size(); ++i)
        if (pois[host][i]->SpawnedAmount() > 0) current = i;
    ASSERT_LT(current, zones->commonZones.size()) << "the zone's point of interest filled on the host";
    EXPECT_EQ(pois[host][current]->SpawnedAmount(), 3);
    sameEverywhere();

    // A's kart drives through the box: every peer sees the touch, only the host counts it.
    LootboxGiver* onHost = BoxOf(*pois[host][current]);
    ASSERT_NE(onHost, nullptr);
    const int reward = onHost->Reward;
    EXPECT_TRUE(reward == 100 || reward == 300) << reward;
    const int before = PointsOf(*host, PlayerA);
    // B must start from the same score, or its later total would say nothing about the reward.
    ASSERT_EQ(PointsOf(*b, PlayerA), before);
    // Each peer has its own box and its own copy of A's kart. From 0 points and a reward of 100,
    // the host must end at 100; counting the clients' touches as well would give more.
    for (MatchPeer* peer : {a, b, host}) {
        Use(*peer);
        LootboxGiver* box = BoxOf(*pois[peer][current]);
        ASSERT_NE(box, nullptr) << peer->name;
        box->OnTriggerEnter(*ColliderOf(peer->KartOf(PlayerA)));
    }
    // No frames run in between, so the host must have credited the box within the trigger call
    // itself. B needs the pump below to learn of it.
    EXPECT_EQ(PointsOf(*host, PlayerA), before + reward);
    EXPECT_TRUE(Pump([&] { return PointsOf(*b, PlayerA) == before + reward; }, 2.0)) << "B sees them through the state";
    EXPECT_EQ(PointsOf(*a, PlayerA), before + reward);

    ASSERT_TRUE(reached(2)) << "the second reach objective";
    Pump([] { return false; }, 0.5);
    sameEverywhere();
    int filled = 0;
    // Six dots mean six empty points. The comparison adds 1 for each filled place, and the first
    // zone's still counts after the second objective has begun.
    for (PointOfInterest* poi : pois[host]) filled += FillOf(*poi) != "......";
    EXPECT_EQ(filled, 2) << "the points of interest of the two objectives' zones";
}

TEST_F(WorldObjectsNetTest, AnExplosiveBetweenAAndBHurtsEachKartOnceByItsOwnerAndHealthAgreesEverywhere) {
    StartMatch();
    if (HasFatalFailure()) return;
    // Kart hits go out through the network service's in-match handler, which sends each on the
    // runtime of the kart it names; its own runtime never runs.
    networkService->StartAsServer(false);
    ASSERT_NE(networkService->Gameplay(), nullptr);
    networkService->Gameplay()->UseRuntime(&idle);

    const Engine::Vector3 spot = a->KartOf(PlayerA)->transform()->position() + Engine::Vector3(0, 0, 8);
    // The karts end up 3 units either side of the barrel. Even with the half unit Park allows, 3.5
    // is well inside the blast radius of 6.
    ASSERT_TRUE(Park(*a, PlayerA, spot - Engine::Vector3(3, 0, 0)));
    ASSERT_TRUE(Park(*b, PlayerB, spot + Engine::Vector3(3, 0, 0)));
    const std::vector<int> startA = HealthsOf(PlayerA);
    const std::vector<int> startB = HealthsOf(PlayerB);
    // All three peers must agree before the blast, since the expected values are worked out from
    // the host's entry alone.
    ASSERT_EQ(startA, std::vector<int>(3, startA[0]));
    ASSERT_EQ(startB, std::vector<int>(3, startB[0]));

    // Every peer's map has the barrel; its blast meets that peer's copies of the karts, and A's
    // kart sets it off on every peer.
    constexpr int damage = 30;
    for (MatchPeer* peer : Peers()) {
        Use(*peer);
        Engine::GameObject* go = MakeObject(peer->name + " Barrel");
        go->transform()->SetPosition(spot);
        auto* trigger = go->AddComponent<Engine::SphereCollider>();
        trigger->SetRadius(0.5f);
        trigger->SetTrigger(true);
        auto* barrel = go->AddComponent<Marvane::ExplodingEnvironmentalObject>();
        barrel->_radius = 6;
        barrel->_damage = damage;
        // The mask has one bit per layer: a kart on layer 8 gives 1 << 8, or 256.
        barrel->_impactMask = 1 << peer->KartOf(PlayerA)->gameObject()->layer();
        barrels[peer] = barrel;
    }
    Pump([] { return false; }, 0.1);
    for (MatchPeer* peer : Peers()) {
        Use(*peer);
        // Every peer's barrel goes off near its copies of both karts, yet each kart may lose the
        // damage only once: from 100 health to 70, not to 10 as three hits would leave it.
        barrels[peer]->OnTriggerEnter(*ColliderOf(peer->KartOf(PlayerA)));
        EXPECT_TRUE(barrels[peer]->IsExploded()) << peer->name;
    }
    const std::vector<int> hurtA(3, startA[0] - damage);
    const std::vector<int> hurtB(3, startB[0] - damage);
    ASSERT_TRUE(Pump([&] { return HealthsOf(PlayerA) == hurtA && HealthsOf(PlayerB) == hurtB; }, 2.0))
        << "A: " << HealthsOf(PlayerA)[0] << "/" << HealthsOf(PlayerA)[1] << "/" << HealthsOf(PlayerA)[2]
        << ", B: " << HealthsOf(PlayerB)[0] << "/" << HealthsOf(PlayerB)[1] << "/" << HealthsOf(PlayerB)[2];
    // The wait above ends as soon as the values match. Another second of frames gives a late
    // second hit the chance to show up, as 40 instead of 70.
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HealthsOf(PlayerA), hurtA) << "once";
    EXPECT_EQ(HealthsOf(PlayerB), hurtB) << "once";
    // Shows that the host turned away nothing from A as over the limit, so the single loss of
    // health isn't owed to such rejections.
    EXPECT_EQ((*host)->Policy().RejectionCount((*a)->ServerConnection()->Id(), Marvane::RejectionKind::OverLimit), 0);
}

}  // namespace
}  // namespace MarvaneTest
