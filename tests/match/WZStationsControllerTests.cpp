/*
 * Drives the stations controller of a single-player host and checks what a visit does to the kart,
 * the station's slots and the entrance cooldown. A visit has a fixed order: Place puts the kart at
 * a station, which becomes the current one, the enter click makes it the entered one, and
 * LeaveStation brings the kart out and starts the cooldown. Slot events are handed straight to the
 * controller's handlers rather than sent over a network, so their effect can be read on the next
 * line. Cooldowns run down as Simulate steps time forward.
 */
#include <gtest/gtest.h>

#include "combat/InvincibilityBuff.h"
#include "combat/ItemManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "match/WorldObjects.h"
#include "netschema/WZStationSlotWasSetted.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/StationFixture.h"

namespace {

using Engine::Vector3;
using Marvane::WZStation;
using Marvane::WZStationsController;
using TarnwellKartPhysics::Kart;

// The fixture's single-player host with two stations and the controller initialised.
class WZStationsControllerTest : public MarvaneTest::StationFixture {};

TEST_F(WZStationsControllerTest, StationsAreNumberedInWakingOrderAndFilledAtRoundStart) {
    ASSERT_EQ(controller()->Stations().size(), 2u);
    EXPECT_EQ(stationA->StationId(), 0);
    EXPECT_EQ(stationB->StationId(), 1);
    EXPECT_EQ(controller()->FindStation(1), stationB);
    // Ids count from 0, so with two stations 2 is the first id that names none, and the lookup
    // answers null.
    EXPECT_EQ(controller()->FindStation(2), nullptr);
    EXPECT_EQ(stationA->wzStationSlots.size(), 3u);
    EXPECT_EQ(stationA->BuyItemCooldown(), 20);
}

TEST_F(WZStationsControllerTest, AStayFreezesAndHidesTheKartAndTheLeaveMakesItInvincibleAtAFreeExit) {
    // Starts at -1, a value no leave reports, so the 3 expected below can only come from the
    // event.
    float leftWith = -1;
    controller()->OnLeaveWZStation.Subscribe([&](float seconds) { leftWith = seconds; });
    Place(kart, stationA->transform()->position());
    EXPECT_EQ(controller()->CurrentStation(), stationA);
    EXPECT_TRUE(controller()->IsDialogOpen());
    controller()->OnEnterButtonClickedHandler();
    EXPECT_EQ(controller()->EnteredStation(), stationA);
    EXPECT_TRUE(kart->VehicleStatus.Invincible);
    EXPECT_FALSE(kart->VehicleStatus.CanMove);
    EXPECT_FALSE(kart->gameObject()->activeSelf());

    // The first exit point is taken by the bot.
    bot->transform()->SetPosition(stationA->transform()->position() + Vector3{32, 0, 0});
    // A negative argument picks the configured entrance cooldown, 9 s here; a value such as the 4
    // in the next test is used as given.
    controller()->LeaveStation(-1);
    EXPECT_TRUE(kart->gameObject()->activeSelf());
    EXPECT_TRUE(WZStationsController::LeftStationRecently(kart));
    EXPECT_FALSE(WZStationsController::LeftStationRecently(bot));
    const Vector3 at = kart->transform()->position();
    // The exits lie 30, 40 and 50 along x from the station. The bot at 32 is 2 from the first, so
    // the kart comes out at 40.
    EXPECT_NEAR(Vector3::Distance(at, stationA->transform()->position() + Vector3{40, 0, 0}), 0, 0.01f);
    EXPECT_TRUE(kart->VehicleStatus.Invincible);
    EXPECT_TRUE(kart->VehicleStatus.CanMove);
    EXPECT_FLOAT_EQ(leftWith, 3);
    EXPECT_TRUE(controller()->IsCooldown());
    EXPECT_EQ(controller()->CooldownTime(), 9);
    // The status flags change within the leave call itself, while the buff is looked up only after
    // frames have run.
    Frames(2, kStep);
    const auto* buff = kart->Buffs.Get<Marvane::InvincibilityBuff>();
    ASSERT_NE(buff, nullptr);
    EXPECT_TRUE(buff->afterWZStation);
    EXPECT_FLOAT_EQ(buff->Duration(), 3);
    // The recently-left mark is short: it has lapsed by now, well before the 3 s of invincibility
    // are over.
    Simulate(0.6, kStep);
    EXPECT_FALSE(WZStationsController::LeftStationRecently(kart));
}

TEST_F(WZStationsControllerTest, TheEntranceCooldownRefusesEntryForItsWholeSecondsThenEnds) {
    Place(kart, stationA->transform()->position());
    controller()->OnEnterButtonClickedHandler();
    controller()->LeaveStation(4);
    EXPECT_EQ(controller()->CooldownTime(), 4);
    Place(kart, stationB->transform()->position());
    controller()->OnEnterButtonClickedHandler();
    EXPECT_EQ(controller()->EnteredStation(), nullptr);
    // 4 - 3.05 leaves 0.95 s, which reads as 1 and still refuses entry. The further second below
    // makes 4.05 s and ends the cooldown.
    Simulate(3.05, kStep);
    EXPECT_EQ(controller()->CooldownTime(), 1);
    EXPECT_TRUE(controller()->IsCooldown());
    Simulate(1.0, kStep);
    EXPECT_FALSE(controller()->IsCooldown());
    // The kart has stood at station B since the refused click, so the same click now works without
    // placing it again.
    controller()->OnEnterButtonClickedHandler();
    EXPECT_EQ(controller()->EnteredStation(), stationB);
    // A leave while a cooldown runs keeps it.
    controller()->SetOnCooldown(30);
    // On its own this leave would set 9, but the 30 already running stays.
    controller()->LeaveStation(-1);
    EXPECT_EQ(controller()->CooldownTime(), 30);
}

TEST_F(WZStationsControllerTest, AllExitsTakenGivesTheLastAndTheNearestStationWinsTiesLate) {
    const Vector3 base = stationA->transform()->position();
    bot->transform()->SetPosition(base + Vector3{30, 0, 0});
    kart->transform()->SetPosition(base + Vector3{45, 0, 0});  // within 6 of the second and third
    // The leaving kart's own position counts as well: at 45 it is 5 from both 40 and 50, and the
    // bot holds 30. With no exit free the last one, 50, is returned.
    EXPECT_NEAR(Vector3::Distance(controller()->GetFreeSpawnPoint(stationA, kart), base + Vector3{50, 0, 0}), 0, 0.01f);
    // Without a station the kart's present position is the answer, so a caller still gets a usable
    // point.
    EXPECT_EQ(controller()->GetFreeSpawnPoint(nullptr, kart), kart->transform()->position());
    EXPECT_TRUE(logs->Contains("GetFreeSpawnPoint error, station is null for: Pilot"));

    EXPECT_EQ(controller()->GetClosesWZStation({150, 0, 200}), stationA);
    EXPECT_EQ(controller()->GetClosesWZStation({0, 0, 200}), stationB);  // equal: the later one
}

TEST_F(WZStationsControllerTest, TheHostRerollsABoughtSlotAndRefusesForgedPurchases) {
    Marvane::WZStationSlot* slot = stationA->FindSlot(1);
    const int item = slot->ItemId();
    const auto others = stationA->SlotItemIds();

    Marvane::WZStationSlotWasUsed forged;
    // The fields are cooldown, slot, station and item. The conditional guarantees an item other
    // than the one held.
    forged.SetFields(255, 1, 0, item == 1 ? 2 : 1);  // an item the slot does not hold
    controller()->OnSlotWasUsedEventHandler(forged);
    EXPECT_EQ(slot->ItemId(), item);
    EXPECT_EQ(slot->CooldownTime(), 0);
    Marvane::WZStationSlotWasUsed missing;
    missing.SetFields(5, 9, 40, item);
    controller()->OnSlotWasUsedEventHandler(missing);
    EXPECT_TRUE(logs->Contains("WZStationSlotWasUsed names no station: 40"));

    Marvane::WZStationSlotWasUsed used;
    used.SetFields(255, 1, 0, item);  // the host's own purchase; its cooldown is not read
    controller()->OnSlotWasUsedEventHandler(used);
    EXPECT_FLOAT_EQ(slot->CooldownTime(), 20);
    // The list was copied before the purchase, so the new item must differ from the bought one and
    // from both neighbours.
    for (int i = 0; i < 3; ++i) EXPECT_NE(slot->ItemId(), others[static_cast<size_t>(i)]);
    // A second purchase of the cooling slot changes nothing.
    const int reRolled = slot->ItemId();
    // Names the item the slot holds now, so that the running cooldown is the only ground for
    // refusal.
    used.SetFields(255, 1, 0, reRolled);
    controller()->OnSlotWasUsedEventHandler(used);
    EXPECT_EQ(slot->ItemId(), reRolled);
    EXPECT_FLOAT_EQ(slot->CooldownTime(), 20);
    Simulate(20.1, kStep);
    EXPECT_LE(slot->CooldownTime(), 0);
}

TEST_F(WZStationsControllerTest, AClientsSlotListTextIsAppliedOnlyWhenItNamesThisScenesStationAndSlots) {
    EXPECT_EQ(WZStationsController::SlotListText(*stationA).substr(0, 15), "{\"SlotItemIDs\":");
    Marvane::WZStationSlotWasSetted set;
    set.SetFields(20, 2, 1, 3, R"({"SlotItemIDs":[3,101,100]})");
    controller()->OnSlotWasSettedEventHandler(set);
    EXPECT_EQ(stationB->SlotItemIds(), (std::vector<int>{3, 101, 100}));
    EXPECT_FLOAT_EQ(stationB->FindSlot(2)->CooldownTime(), 20);
    const auto before = stationB->SlotItemIds();
    // In turn: too few ids, no JSON at all, a string where the array belongs, and an array without
    // its key. Each must leave all three slots as they were.
    for (const char* text : {R"({"SlotItemIDs":[1,2]})", "not json", R"({"SlotItemIDs":"1,2,3"})", R"([1,2,3])"}) {
        set.SetFields(20, 0, 1, 3, text);
        controller()->OnSlotWasSettedEventHandler(set);
        EXPECT_EQ(stationB->SlotItemIds(), before) << text;
    }
    set.SetFields(20, 0, 7, 3, R"({"SlotItemIDs":[1,2,3]})");
    controller()->OnSlotWasSettedEventHandler(set);
    EXPECT_TRUE(logs->Contains("WZStationSlotWasSetted names no station 7"));
}

TEST_F(WZStationsControllerTest, DisposeForgetsTheStationsListenersAndTheCooldown) {
    controller()->SetOnCooldown(10);
    controller()->Dispose();
    EXPECT_FALSE(controller()->IsCooldown());
    // Standing at a station no longer makes it the current one once the controller is disposed.
    Place(kart, stationA->transform()->position());
    EXPECT_EQ(controller()->CurrentStation(), nullptr);
    Simulate(2, kStep);
    EXPECT_EQ(controller()->CooldownTime(), 0);
}

}  // namespace

namespace {

// A stay objective closes entry for its whole stay time; a leave in it keeps that cooldown.
TEST_F(WZStationsControllerTest, AStayObjectiveClosesEntryForItsStayTimeAndALeaveKeepsIt) {
    auto* zones = MakeObject("Zones")->AddComponent<Marvane::ObjectiveZonesSettings>();
    zones->stayInZoneTimeframe = 25;
    Marvane::Objective reach, stay;
    reach.type = Marvane::Enumerators::ObjectiveType::ReachZone;
    stay.type = Marvane::Enumerators::ObjectiveType::StayInZone;
    // A reach objective starts no cooldown, which is why the kart can still enter before the stay
    // objective begins.
    controller()->OnObjectiveStartedHandler(reach);
    EXPECT_FALSE(controller()->IsCooldown());
    Place(kart, stationA->transform()->position());
    controller()->OnEnterButtonClickedHandler();
    controller()->OnObjectiveStartedHandler(stay);
    EXPECT_EQ(controller()->CooldownTime(), 25);
    // 25 - 2.05 leaves 22.95 s, read as 23. The leave below passes 25, and a restarted cooldown
    // would show that instead.
    Simulate(2.05, kStep);
    controller()->LeaveStation(25);
    EXPECT_EQ(controller()->CooldownTime(), 23);
    Place(kart, stationB->transform()->position());
    controller()->OnEnterButtonClickedHandler();
    EXPECT_EQ(controller()->EnteredStation(), nullptr);
}

}  // namespace
