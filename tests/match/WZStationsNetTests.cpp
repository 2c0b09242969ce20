#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "match/MatchPlayerData.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "match/WorldObjects.h"
#include "netschema/WZStationLeaveEvent.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Rigidbody.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"
#include "support/TestStation.h"

namespace MarvaneTest {
namespace {

using Engine::Vector3;
using Marvane::WZStation;
using Marvane::WZStationsController;
using TarnwellKartPhysics::Kart;
using Guard = Marvane::KartStateGuard;

// The station's place on the city map, away from the spawn ring and the zones.
const Vector3 kStation{-150, 0.7f, 150};

// A dedicated match server (counting quests as the match server does) and clients A (player 0)
// and B (player 1) among bots, with the station settings a title-data entry would give: a 6 s
// stay, 3 s invincibility, 9 s entrance cooldown and 20 s slot cooldown. Every peer has station 0 of its own at the same
// place, as each would load it with the map; A's own kart stands still on a kinematic body.
class WZStationsNetTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        // The gameplay scene's item registry (the leave's invincibility needs one), with a weapon
        // and a booster to give.
        catalogue = CreateTestCatalogue();
        saved = {Settings()->stationStayDuration, Settings()->invincibilityDuration, Settings()->entranceCooldown,
                 Settings()->buyItemCooldown};
        // The title data's override itself is WZStationSettingsTest's; here its values.
        Settings()->stationStayDuration = 6;
        Settings()->invincibilityDuration = 3;
        Settings()->entranceCooldown = 9;
        Settings()->buyItemCooldown = 20;
        host = &StartDedicatedHost({"a", "b"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        a = &JoinClient("a", Roster(18));
        b = &JoinClient("b");
        for (MatchPeer* peer : {host, a, b}) {
            // The static data's settings reach the stations and controllers through the data service.
            Use(*peer);
            auto* data = Engine::GameObject::Create("DataManager")->AddComponent<Marvane::DataManager>();
            Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
            stations[peer] = StationOf(*peer);
        }
        ASSERT_TRUE(RunUntilSpawned());
        Use(*a);
        ownA = a->KartOf(0);
        ASSERT_NE(ownA, nullptr);
        ownA->rb->SetKinematic(true);
        idOfA = ownA->NetworkEntity->NetworkId();
        copyOnHost = host->KartOf(0);
        copyOnB = b->KartOf(0);
        ASSERT_NE(copyOnHost, nullptr);
        ASSERT_NE(copyOnB, nullptr);
        // Past A's spawn window, and every peer has the host's slots.
        ASSERT_TRUE(Pump([&] { return !HostGuard().WindowOpen(idOfA, Guard::WindowKind::Spawn); }, 8.0));
        ASSERT_EQ(Text(*b), Text(*host));
        ASSERT_EQ(Text(*a), Text(*host));
    }
    void TearDown() override {
        Settings()->stationStayDuration = saved[0];
        Settings()->invincibilityDuration = saved[1];
        Settings()->entranceCooldown = saved[2];
        Settings()->buyItemCooldown = saved[3];
        MatchFixture::TearDown();
    }

    // The static data's settings, which the stations and the controllers of every peer use.
    static Marvane::WZStationSettings* Settings() {
        return &::Model::StaticDatas::StaticDataLoader::Current()->wzStationData.wzStationSettings;
    }
    // The peer's own station, the one its world registry numbers.
    WZStation* StationOf(MatchPeer& peer) {
        Use(peer);
        WZStation* station = MakeTestStation("Station", kStation, nullptr);
        Marvane::WorldObjects* world = peer.gameplay.WorldObjects();
        world->WZStations.clear();
        world->WZStations.emplace_back(station);
        return station;
    }
    WZStationsController& ControllerOf(MatchPeer& peer) { return *peer.gameplay.WZStationsController(); }
    std::string Text(MatchPeer& peer) { return WZStationsController::SlotListText(*stations[&peer]); }
    Guard& HostGuard() { return Guard::Of(*host->runtime); }
    int BuyItems() {
        Marvane::MatchPlayerBehaviour* player = host->Registry().Players()[0].Get();
        auto& quests = player->Data().QuestsProgress;
        auto it = quests.find(Marvane::Enumerators::QuestObjective::BuyItems);
        return it == quests.end() ? 0 : it->second;
    }
    // A drives into the station and presses enter: every peer sees the stay.
    void Stay() {
        Use(*a);
        ownA->transform()->SetPosition(kStation);
        ASSERT_TRUE(Pump([&] { return ControllerOf(*a).IsDialogOpen() && ControllerOf(*host).InStayWindow(2, 0); }, 2.0));
        Use(*a);
        ControllerOf(*a).OnEnterButtonClickedHandler();
        ASSERT_TRUE(Pump([&] { return !copyOnB->VehicleStatus.CanMove && copyOnB->VehicleStatus.Invincible; }, 2.0));
    }
    void Buy(int slot) {
        Use(*a);
        stations[a]->FindSlot(slot)->Use();
    }
    void Leave() {
        Use(*a);
        ControllerOf(*a).LeaveStation(-1);
    }

    std::array<int, 4> saved{};
    TestCatalogue catalogue;
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    std::map<MatchPeer*, WZStation*> stations;
    Kart* ownA = nullptr;
    Kart* copyOnHost = nullptr;
    Kart* copyOnB = nullptr;
    Marvane::NetworkId idOfA;
};

TEST_F(WZStationsNetTest, AVisitIsSeenByEveryPeerAndItsPurchaseReRollsTheSlotEverywhere) {
    Stay();
    EXPECT_FALSE(ownA->gameObject()->activeSelf());
    EXPECT_TRUE(Pump([&] { return !copyOnB->gameObject()->activeSelf(); }, 1.0)) << "hidden on B as well";
    EXPECT_FALSE(copyOnHost->VehicleStatus.CanMove);
    EXPECT_TRUE(copyOnHost->VehicleStatus.Invincible);
    EXPECT_EQ(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Invincible), 0);
    EXPECT_EQ(HostGuard().Refusals(ConnectionId(2), Guard::Judged::CanMove), 0);

    const std::string before = Text(*host);
    const int bought = stations[a]->FindSlot(1)->ItemId();
    Buy(1);
    ASSERT_TRUE(Pump([&] { return Text(*b) != before; }, 2.0));
    EXPECT_EQ(Text(*b), Text(*host));
    EXPECT_EQ(Text(*a), Text(*host));
    EXPECT_NE(stations[host]->FindSlot(1)->ItemId(), bought);
    EXPECT_FLOAT_EQ(stations[host]->FindSlot(1)->CooldownTime(), 20);
    EXPECT_EQ(BuyItems(), 1);
    // A second purchase of the visit counts nothing and changes nothing.
    const std::string after = Text(*host);
    Buy(2);
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(Text(*host), after);
    EXPECT_EQ(BuyItems(), 1);

    Leave();
    const Vector3 exit = ownA->transform()->position();
    EXPECT_NEAR(Vector3::Distance(exit, kStation + Vector3{30, 0, 0}), 0, 0.01f);
    ASSERT_TRUE(Pump([&] { return copyOnB->Buffs.Get<Marvane::InvincibilityBuff>() != nullptr; }, 2.0));
    EXPECT_FLOAT_EQ(copyOnB->Buffs.Get<Marvane::InvincibilityBuff>()->Duration(), 3);
    EXPECT_TRUE(ownA->Weapon->IsCooldown());
    EXPECT_TRUE(ownA->gameObject()->activeSelf());
    ASSERT_TRUE(Pump([&] { return copyOnB->VehicleStatus.CanMove; }, 2.0));
    EXPECT_TRUE(copyOnB->gameObject()->activeSelf());

    // Re-entry waits out the entrance cooldown.
    Use(*a);
    EXPECT_TRUE(ControllerOf(*a).IsCooldown());
    EXPECT_EQ(ControllerOf(*a).CooldownTime(), 9);
    ownA->transform()->SetPosition(kStation);
    Pump([] { return false; }, 0.5);
    Use(*a);
    ControllerOf(*a).OnEnterButtonClickedHandler();
    EXPECT_EQ(ControllerOf(*a).EnteredStation(), nullptr);
    Pump([] { return false; }, 20.0);
    EXPECT_LE(stations[host]->FindSlot(1)->CooldownTime(), 0);
    EXPECT_LE(stations[b]->FindSlot(1)->CooldownTime(), 0);
}

TEST_F(WZStationsNetTest, ForgedPurchasesAndLeavesWithoutAStayChangeNothing) {
    const std::string before = Text(*host);
    const int item = stations[host]->FindSlot(1)->ItemId();
    Use(*a);
    // Outside any stay: a well-formed purchase, and a leave with its invincibility claim.
    Marvane::WZStationSlotWasUsed::Post(Marvane::EventTargets::OnlyServer, 255, 1, 0, item);
    Marvane::WZStationLeaveEvent::Post(Marvane::EventTargets::Others, idOfA);
    ownA->SetVehicleStatus(Kart::Status(true, true), 3);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(Text(*host), before);
    EXPECT_EQ(Text(*b), before);
    EXPECT_EQ(BuyItems(), 0);
    EXPECT_EQ(copyOnB->Buffs.Get<Marvane::InvincibilityBuff>(), nullptr);
    EXPECT_FALSE(copyOnB->VehicleStatus.Invincible);
    EXPECT_FALSE(copyOnHost->VehicleStatus.Invincible);
    EXPECT_GE(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Invincible), 1);

    // In a stay: a wrong item and a station this scene lacks.
    Pump([] { return false; }, 3.5);
    Stay();
    Use(*a);
    Marvane::WZStationSlotWasUsed::Post(Marvane::EventTargets::OnlyServer, 255, 1, 0, item == 1 ? 2 : 1);
    Marvane::WZStationSlotWasUsed::Post(Marvane::EventTargets::OnlyServer, 255, 1, 7, item);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(Text(*host), before);
    EXPECT_EQ(BuyItems(), 0);
    // The cooldown on the wire is not the host's: a real purchase cools for the station's 20 s.
    Use(*a);
    Marvane::WZStationSlotWasUsed::Post(Marvane::EventTargets::OnlyServer, 255, 1, 0, item);
    ASSERT_TRUE(Pump([&] { return Text(*host) != before; }, 2.0));
    EXPECT_FLOAT_EQ(stations[host]->FindSlot(1)->CooldownTime(), 20);
    EXPECT_EQ(BuyItems(), 1);
}

TEST_F(WZStationsNetTest, ARepairIsOneRiseToTheMaximumInAVisitAndHeldAtTheHostsValueOutsideOne) {
    Use(*a);
    const int full = ownA->Health->MaxValue();
    const int low = full / 2;
    ownA->Health->UpdateFromNetwork(low);
    ASSERT_TRUE(Pump([&] { return copyOnB->Health->CurrentValue() == low; }, 2.0));
    Use(*a);
    ownA->Health->UpdateFromNetwork(full);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(copyOnHost->Health->CurrentValue(), low);
    EXPECT_EQ(copyOnB->Health->CurrentValue(), low);
    EXPECT_GE(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Health), 1);

    const int refusals = HostGuard().Refusals(ConnectionId(2), Guard::Judged::Health);
    Use(*a);
    ownA->Health->UpdateFromNetwork(low);
    Pump([] { return false; }, 0.5);
    Stay();
    Use(*a);
    ownA->Health->UpdateFromNetwork(full);
    ASSERT_TRUE(Pump([&] { return copyOnB->Health->CurrentValue() == full; }, 2.0));
    EXPECT_EQ(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Health), refusals);
    // One rise per visit.
    Use(*a);
    ownA->Health->UpdateFromNetwork(low);
    Pump([] { return false; }, 0.5);
    Use(*a);
    ownA->Health->UpdateFromNetwork(full);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(copyOnB->Health->CurrentValue(), low);
    EXPECT_GT(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Health), refusals);
}

TEST_F(WZStationsNetTest, TheVisitExplainsTheBoughtItemAndOneKartSwitchAtTheLeaveButNothingElse) {
    for (MatchPeer* peer : {host, a, b}) stations[peer]->SetSlotIDs({1, 100, 3});
    Stay();
    Buy(0);
    ASSERT_TRUE(Pump([&] { return stations[b]->FindSlot(0)->ItemId() != 1; }, 2.0));
    // The dialog's leave: the bought weapon, the switch, then the leave itself.
    Use(*a);
    ownA->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(catalogue.weapon, 100, true);
    a->karts.SwitchMyKart(Marvane::Enumerators::KartId::SportKart2, "A");
    Kart* switched = a->karts.MyKart();
    ASSERT_NE(switched, nullptr);
    ASSERT_NE(switched, ownA);
    switched->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(catalogue.weapon, 100, true);
    Leave();
    ASSERT_TRUE(Pump([&] {
        Kart* onB = b->KartOf(0);
        return onB != nullptr && onB->KartId == Marvane::Enumerators::KartId::SportKart2 &&
               onB->Weapon->Type == Marvane::PowerupType::SodaLauncher;
    }, 3.0));
    EXPECT_EQ(HostGuard().Refusals(ConnectionId(2), Guard::KartRefusal::SecondKart), 0);
    EXPECT_EQ(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Weapon), 0);

    // Outside a visit, and once the switched kart's spawn window has closed, a booster nobody
    // gave is refused and counted (the host and B keep none), and a second kart beside the first
    // is refused.
    Pump([] { return false; }, Guard::SpawnProtectionSeconds + Guard::SpawnWindowMargin + 0.5);
    Use(*a);
    switched->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(catalogue.nitro, 1, true);
    Pump([] { return false; }, 1.0);
    EXPECT_GE(HostGuard().Refusals(ConnectionId(2), Guard::Judged::Booster), 1);
    for (MatchPeer* peer : {host, b}) EXPECT_EQ(peer->KartOf(0)->Booster->Type, Marvane::PowerupType::None) << peer->name;
    Use(*a);
    ASSERT_NE(a->karts.SpawnVehicle(Marvane::Enumerators::KartId::SportKart1, 0, "A", 0, 0, true, false), nullptr);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HostGuard().Refusals(ConnectionId(2), Guard::KartRefusal::SecondKart), 1);
    ASSERT_NE(b->KartOf(0), nullptr);
    EXPECT_EQ(b->KartOf(0)->KartId, Marvane::Enumerators::KartId::SportKart2);
}

}  // namespace
}  // namespace MarvaneTest
