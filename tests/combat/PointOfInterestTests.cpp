/*
 * Builds a small hosted match and checks what a point of interest puts on its spawn points, and
 * what a taken loot box pays. SetUp makes the zones, templates and kart; Poi then builds one point
 * of interest and runs a frame, and only after that may Objective raise the event that triggers a
 * fill. FillOf reads the result from the scene objects, so SpawnedAmount can be checked against it
 * independently. The kart, its player data and the two zones are shared by the helpers and the
 * tests, while the tutorial test also needs the signed-in backend that RoadFirstThreshold sets up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "app/AppConfig.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/WzRandom.h"
#include "backend/BackendSession.h"
#include "backend/ShopManager.h"
#include "combat/LootboxGiver.h"
#include "combat/PointOfInterest.h"
#include "karts/Kart.h"
#include "karts/MapLoader.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/WorldObjects.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "progression/DailyRewardsManager.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::ItemRarity;
using Marvane::LootboxGiver;
using Marvane::PointOfInterest;
using Marvane::POIItemType;
using Marvane::POISpawnPoint;

namespace {

// The host of a single-player match on testground with two objective zones, "Alpha" 40 m ahead
// of the kart (radius 12) and "Beta" beside it, loot-box templates of two rarities and a crate
// as the other item.
class PointOfInterestTest : public MarvaneTest::GameKartFixture {
protected:
    // The order matters: templates are registered before anything can spawn them, the markers
    // exist before the zone settings are read from them, and the controllers are initialized
    // before the objectives controller is fetched.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        // A fixed seed keeps the random picks repeatable from run to run.
        Tools::WzRandom::SetSeed(77);
        // The rarity is captured by value because the builder runs later, when a box is spawned
        // and these loop variables no longer exist.
        for (auto [name, rarity] : {std::pair{"TestBoxCommon", ItemRarity::Common}, std::pair{"TestBoxRare", ItemRarity::Rare}}) {
            engine->Scenes().RegisterTemplate(name, [rarity](Engine::GameObject& root) {
                auto* trigger = root.AddComponent<Engine::SphereCollider>();
                trigger->SetRadius(1);
                trigger->SetTrigger(true);
                root.AddComponent<LootboxGiver>()->itemRarity = rarity;
            });
        }
        // The crate has no components of its own, so FillOf can recognise it only as a child that
        // carries no LootboxGiver.
        engine->Scenes().RegisterTemplate("TestCrate", [](Engine::GameObject&) {});
        kart = AddKart({.name = "Taker"});
        // Rewards are read back from this player's statistics, so the kart must point at it before
        // it takes a box.
        kart->PlayerData = &player;
        Engine::GameObject* zones = MakeObject("Zones");
        // The tests rely on this order: index 0 is Alpha and index 1 is Beta in commonZones.
        for (auto [name, offset] : {std::pair{"Alpha", Engine::Vector3(0, 0, 40)}, std::pair{"Beta", Engine::Vector3(40, 0, 0)}}) {
            Engine::GameObject* marker = MakeObject(name, zones->transform());
            marker->transform()->SetPosition(kart->transform()->position() + offset);
            auto* mark = marker->AddComponent<TarnwellKartPhysics::MapMarker>();
            mark->kind = "zone";
            mark->radius = 12;
        }
        settings = Marvane::ObjectiveZonesSettings::FromMapMarkers(zones);
        Frame();
        // What entering the gameplay scene does.
        gameplay.InitializeControllers();
        StartRound();
        Frame();
        objectives = gameplay.ObjectivesController();
        ASSERT_NE(objectives, nullptr);
        // Zone indexes commonZones without a bounds check, so both zones must be there before a
        // test goes on.
        ASSERT_EQ(settings->commonZones.size(), 2u);
    }

    Marvane::ObjectiveZone* Zone(int index) const { return settings->commonZones[static_cast<std::size_t>(index)]; }
    // An empty spec is a box point of common rarity at Alpha's centre.
    struct PointSpec {
        POIItemType type = POIItemType::Lootbox;
        // From Alpha's centre.
        Engine::Vector3 offset{};
        ItemRarity rarity = ItemRarity::Common;
    };
    // A point of interest of Alpha; it starts (and subscribes) on the next frame.
    PointOfInterest* Poi(const std::vector<PointSpec>& points, int total, int boxes) {
        Engine::GameObject* container = MakeObject("PoiPoints");
        for (std::size_t i = 0; i < points.size(); ++i) {
            Engine::GameObject* go = MakeObject("Point" + std::to_string(i), container->transform());
            go->transform()->SetPosition(Zone(0)->transform()->position() + points[i].offset);
            // The fields are set before the frame that starts the point of interest, so it starts
            // with the finished list.
            auto* point = go->AddComponent<POISpawnPoint>();
            point->itemType = points[i].type;
            point->lootboxRarity = points[i].rarity;
        }
        auto* poi = MakeObject("Poi")->AddComponent<PointOfInterest>();
        poi->_zoneToTrack = Zone(0);
        poi->_spawnPointsContainer = container->transform();
        poi->_config._totalAmount = total;
        poi->_config._lootboxesAmount = boxes;
        // There is deliberately no entry for Epic here: a point that asks for it exercises the
        // choice of a box when no rarity matches.
        poi->_config.lootboxes = {{"TestBoxCommon", ItemRarity::Common}, {"TestBoxRare", ItemRarity::Rare}};
        poi->_config.otherItems = {"TestCrate"};
        // Without this frame the point of interest would not be subscribed yet and would miss an
        // objective raised right after.
        Frame();
        return poi;
    }
    // The objectives announce that reaching (or staying in) a zone has started.
    void Objective(int zone, bool reach = true) {
        Marvane::Objective objective;
        // A stay objective gets the zone's Id plus one, so the two objectives of one zone never
        // share an id.
        objective.id = Zone(zone)->Id + (reach ? 0 : 1);
        objective.zone = Zone(zone);
        objective.type = reach ? Marvane::Enumerators::ObjectiveType::ReachZone : Marvane::Enumerators::ObjectiveType::StayInZone;
        // The event is raised directly instead of going through SetCurrentObjective, which the
        // rarity test uses when it needs a current zone.
        objectives->OnObjectiveStarted.Raise(objective);
        Frame();
    }
    // The indices in used are ascending, because FillOf walks the points in order, so two fills
    // can be compared with a plain equality.
    struct Fill {
        int boxes = 0, others = 0;
        std::vector<int> used;
    };
    // A LootboxGiver anywhere under a point makes it a box; otherwise a child of any kind makes it
    // another item. With a box on point 0 and a crate on point 2 the result is boxes 1, others 1
    // and used {0, 2}.
    static Fill FillOf(const PointOfInterest& poi) {
        Fill fill;
        for (std::size_t i = 0; i < poi.SpawnPoints().size(); ++i) {
            POISpawnPoint* point = poi.SpawnPoints()[i].Get();
            const bool box = point->GetComponentInChildren<LootboxGiver>() != nullptr;
            const bool other = !box && point->transform()->childCount() > 0;
            fill.boxes += box;
            fill.others += other;
            if (box || other) fill.used.push_back(static_cast<int>(i));
        }
        return fill;
    }

    // Credentials and configuration are static and outlive the fixture, so they are reset here to
    // keep one test from changing the next.
    void TearDown() override {
        GameKartFixture::TearDown();
        Marvane::BackendSession::ForgetAllCredentials();
        Marvane::AppConfig::Reset();
    }

    // The trophy road's services, its first container needing `threshold` trophies in the
    // catalogue, for a signed-in player.
    void RoadFirstThreshold(int threshold) {
        http = std::make_unique<MarvaneTest::FakeHttpClient>();
        // Starts from a copy of the current configuration so that only the backend address
        // changes.
        Marvane::AppConfig config = Marvane::AppConfig::Current();
        config.GameBackendUri = "https://backend.example/";
        Marvane::AppConfig::SetCurrent(config);
        Marvane::BackendSession::SignIn("P1", "token-A");
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::DataManager>(MakeObject("DataManager")->AddComponent<Marvane::DataManager>());
        // The locator receives the addresses of fixture members, which the fixture keeps owning.
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::DailyRewardsManager>(&rewards);
        rewards.Init();
        shop.GetCatalogItemsFromBackend({});
        ASSERT_FALSE(http->sent.empty());
        // CustomData is JSON text inside a string, not a nested object. A threshold of 100 yields
        // {"RequiredTrophies": 100} as that text.
        const nlohmann::json box = {{"ItemId", "DailyRewardSmall"},
                                    {"ItemClass", "Lootbox"},
                                    {"CustomData", "{\"RequiredTrophies\": " + std::to_string(threshold) + "}"}};
        // Answers the newest request, which is the catalogue's; the check above keeps size() - 1
        // from wrapping round on an empty list.
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Catalog", nlohmann::json::array({box})}});
        Frame();
        // A failed ASSERT leaves only this helper, so a caller has to test HasFatalFailure itself
        // before going on.
        ASSERT_EQ(rewards.GetFirstContainerTrophies(), threshold);
    }

    TarnwellKartPhysics::Kart* kart = nullptr;
    Marvane::MatchPlayerData player;
    // Null until RoadFirstThreshold creates it; the other tests run without it.
    std::unique_ptr<MarvaneTest::FakeHttpClient> http;
    Core::Managers::ShopManager shop;
    Marvane::DailyRewardsManager rewards;
    Marvane::TutorialManager tutorial;
    Marvane::ObjectiveZonesSettings* settings = nullptr;
    Marvane::ObjectivesController* objectives = nullptr;
};

TEST_F(PointOfInterestTest, TheReachObjectiveFillsBoxesOnBoxPointsAndOtherItemsUpToTheTotal) {
    struct Case {
        const char* name;
        std::vector<PointSpec> points;
        int total, boxes;
        int expectBoxes, expectOthers;
    };
    // The last entry writes its type as {}, which gives the enum's zero value and not the default
    // of PointSpec.
    const std::vector<PointSpec> four = {{}, {POIItemType::Random, {3, 0, 0}}, {POIItemType::OtherItem, {6, 0, 0}}, {{}, {0, 0, 3}}};
    const std::vector<PointSpec> othersOnly(4, PointSpec{POIItemType::OtherItem});
    // The total holds even when the boxes cannot be placed: with four other-item points, a total
    // of 2 and one box asked, no point takes the box and two other items fill the total.
    const Case cases[] = {
        {"one box and one other item", four, 2, 1, 1, 1},
        {"no boxes asked", four, 2, 0, 0, 2},
        {"only other-item points", othersOnly, 2, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointOfInterest* poi = Poi(c.points, c.total, c.boxes);
        Objective(0);
        const Fill fill = FillOf(*poi);
        EXPECT_EQ(fill.boxes, c.expectBoxes);
        EXPECT_EQ(fill.others, c.expectOthers);
        EXPECT_EQ(poi->SpawnedAmount(), c.expectBoxes + c.expectOthers);
        // Which points are drawn is left open, but a box must never stand on an other-item point.
        for (int used : fill.used) {
            if (c.points[static_cast<std::size_t>(used)].type == POIItemType::OtherItem) {
                EXPECT_EQ(poi->SpawnPoints()[static_cast<std::size_t>(used)]->GetComponentInChildren<LootboxGiver>(), nullptr);
            }
        }
        // The old point of interest goes first so it cannot answer the next case's events.
        // Announcing Beta then puts another zone between two announcements of Alpha and runs the
        // frame that completes the destruction.
        Engine::Object::Destroy(poi->gameObject());
        Objective(1);
    }
}

TEST_F(PointOfInterestTest, OnlyTheFirstReachObjectiveOfItsZoneSpawnsAndEveryPeerFillsTheSamePoints) {
    // Three of six points can be chosen in 20 ways, so two equal results are unlikely to be
    // chance.
    const std::vector<PointSpec> points(6, PointSpec{POIItemType::Random});
    PointOfInterest* poi = Poi(points, 3, 1);
    Objective(1);
    Objective(0, false);
    EXPECT_EQ(poi->SpawnedAmount(), 0) << "another zone, or a stay objective, spawns nothing";
    Objective(0);
    const Fill first = FillOf(*poi);
    EXPECT_EQ(first.used.size(), 3u);
    Objective(1);
    Objective(0);
    EXPECT_EQ(FillOf(*poi).used, first.used) << "a second reach objective spawns nothing more";

    // Another peer with the same seed fills the same points, whatever its shared generator drew.
    Engine::Object::Destroy(poi->gameObject());
    Frame();
    // Moves the shared generator on without reseeding it, so the second fill starts from a
    // different position in the sequence.
    for (int i = 0; i < 17; ++i) Tools::WzRandom::Next(100);
    PointOfInterest* again = Poi(points, 3, 1);
    Objective(1);
    Objective(0);
    EXPECT_EQ(FillOf(*again).used, first.used);
}

TEST_F(PointOfInterestTest, ABoxTakesItsRarityOrAnyAndGivesMoreInsideTheCurrentZone) {
    // The first point lies at Alpha's centre, the second 30 m away and so outside its radius of
    // 12.
    PointOfInterest* poi = Poi({{POIItemType::Lootbox, {0, 0, 0}, ItemRarity::Rare},
                                {POIItemType::Lootbox, {30, 0, 0}, ItemRarity::Epic}},
                               2, 2);
    // Alpha's reach objective becomes the current one.
    objectives->SetCurrentObjective(Zone(0)->Id, 30, false);
    Frame();
    LootboxGiver* inside = poi->SpawnPoints()[0]->spawner.Get();
    LootboxGiver* outside = poi->SpawnPoints()[1]->spawner.Get();
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(inside->itemRarity, ItemRarity::Rare);
    // The same kind of pickup pays 300 inside the current zone and 100 outside it.
    EXPECT_EQ(inside->Reward, 300);
    EXPECT_EQ(inside->LootBoxType, Marvane::GameEventTypeId::LootBoxRewardInZone);
    EXPECT_EQ(outside->Reward, 100) << "no epic template: any rarity, outside the zone";
    EXPECT_EQ(gameplay.WorldObjects()->Lootboxes.size(), 2u);

    // Taken at any health, even by a wreck: the host adds the points; the box is gone and the
    // point stays busy.
    Marvane::DamageParameters lethal(100000, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    kart->Health->TakeDamage(lethal);
    ASSERT_FALSE(kart->Health->IsAlive());
    // The raw pointer dangles once the box is destroyed; the reference turns false instead and can
    // still be tested.
    Engine::Ref<LootboxGiver> ref(inside);
    // The trigger is called by hand with the kart's collider, so the kart need not drive there.
    inside->OnTriggerEnter(*kart->GetComponentInChildren<Engine::Collider>());
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(player.PlayerStatistics.victoryPoints, 300);
    // The count drops with the taken box although its point stays busy, so the two must not be
    // derived from each other.
    EXPECT_EQ(poi->SpawnedAmount(), 1);
    EXPECT_TRUE(poi->SpawnPoints()[0]->IsBusy());
    EXPECT_EQ(gameplay.WorldObjects()->Lootboxes.size(), 1u);
}

// The tutorial fills no point on its objectives; its one box brings the player exactly to the
// trophy road's first threshold.
TEST_F(PointOfInterestTest, TheTutorialBoxGivesWhatTheFirstRoadThresholdLacks) {
    RoadFirstThreshold(100);
    // Stops here if the helper failed, since its ASSERT did not end this test.
    if (HasFatalFailure()) return;
    tutorial.SetIsTutorial(true);
    Marvane::ServiceLocator::Instance()->Add<Marvane::TutorialManager>(&tutorial);
    // The point at index 0 does not take boxes, so the tutorial box has to pass over it and land
    // on index 1.
    PointOfInterest* poi = Poi({{POIItemType::OtherItem, {3, 0, 0}}, {POIItemType::Lootbox, {0, 0, 0}}}, 2, 1);
    // Outside the tutorial this event would fill two points, so a count of zero shows that the
    // tutorial holds the fill back.
    Objective(0);
    EXPECT_EQ(poi->SpawnedAmount(), 0);

    LootboxGiver* box = poi->SpawnTutorialLootbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform()->parent(), poi->SpawnPoints()[1]->transform()) << "the first point that takes boxes";
    Frame();
    // The points are set after the box was spawned, so the reward has to be worked out when it is
    // taken: 100 - 40 = 60.
    player.PlayerStatistics.victoryPoints = 40;
    box->OnTriggerEnter(*kart->GetComponentInChildren<Engine::Collider>());
    EXPECT_EQ(box->Reward, 60);
    EXPECT_EQ(player.PlayerStatistics.victoryPoints, 100);
}

}  // namespace
