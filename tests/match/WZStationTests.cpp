/*
 * Tests the item station from its slots up to its place on the maps: random and given contents,
 * slot cooldowns, the settings behind the durations, and the stations built from map markers. Most
 * tests make a station with MakeStation and fill it with Init, which can be repeated to roll the
 * slots again. Slots are addressed by number from zero, and their cooldowns run on game time while
 * Simulate advances it. The settings tests use title data passed through the service locator, and
 * the last two read the shipped content and maps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/ServiceLocator.h"
#include "backend/Constants.h"
#include "backend/TitleDataManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/MapLoader.h"
#include "match/ObjectiveZone.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WorldObjects.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::PowerupType;
using Marvane::WZStation;

class WZStationTest : public MarvaneTest::EngineFixture {
protected:
    // A station with a circle entrance and `slots` slots, awake, with the given settings.
    WZStation* MakeStation(int slots = 3, bool withExit = true) {
        Engine::GameObject* object = MakeObject("Station");
        // Kept inactive while it is put together, because the station reads its zones when it
        // wakes. On an active object it would wake before they were assigned.
        object->SetActive(false);
        auto* entrance = MakeObject("Entrance", object->transform())->AddComponent<Marvane::ObjectiveZone>();
        entrance->radius = 10;
        auto* station = object->AddComponent<WZStation>();
        station->entranceZone = entrance;
        if (withExit) station->exitZone = MakeObject("Exit", object->transform())->AddComponent<Marvane::ObjectiveZone>();
        station->itemsCount = slots;
        // All stations of a test share the fixture's one settings object.
        station->SetSettings(&settings);
        object->SetActive(true);
        return station;
    }

    static std::set<int> Items(const WZStation& station) {
        // Kept in a local so that both iterators come from the same list. The set drops repeats,
        // so its size equals the slot count just when all items differ.
        auto ids = station.SlotItemIds();
        return {ids.begin(), ids.end()};
    }

    Marvane::WZStationSettings settings;
};

TEST_F(WZStationTest, AFillNeverRepeatsAnItemAndAReRollAvoidsEveryItemTheStationHolds) {
    WZStation* station = MakeStation(3);
    std::set<int> seen;
    // Fixed seeds make the rolls repeatable, so a failing seed from the message can be run again
    // by itself.
    for (int seed = 0; seed < 200; ++seed) {
        Engine::Random::InitState(seed);
        station->Init();
        // Init runs again on the same station, so this also shows that a refill replaces the slots
        // and does not add to them.
        ASSERT_EQ(station->wzStationSlots.size(), 3u);
        const std::set<int> items = Items(*station);
        ASSERT_EQ(items.size(), 3u) << "seed " << seed;
        for (int item : items) EXPECT_TRUE(WZStation::IsPoolItem(item)) << item;
        seen.insert(items.begin(), items.end());
        // Three of the twelve items are held, which leaves nine to draw from. The next call rules
        // out one more and leaves eight.
        const int fresh = static_cast<int>(station->GetSingleRandomItem());
        EXPECT_EQ(items.count(fresh), 0u) << "seed " << seed;
        const int other = static_cast<int>(station->GetSingleRandomItemExcept({static_cast<PowerupType>(fresh)}));
        EXPECT_EQ(items.count(other), 0u);
        EXPECT_NE(other, fresh);
    }
    // Every one of the twelve items turns up, and no other.
    EXPECT_EQ(seen.size(), 12u);
    for (int excluded : {-1, 0, 105}) EXPECT_FALSE(WZStation::IsPoolItem(excluded));
}

TEST_F(WZStationTest, AStationHoldingEveryItemReRollsToSodaLauncherAndLogs) {
    // As many slots as there are items, so nothing is left for a re-roll to draw.
    WZStation* station = MakeStation(12);
    station->Init();
    EXPECT_EQ(Items(*station).size(), 12u);
    EXPECT_EQ(station->GetSingleRandomItem(), PowerupType::SodaLauncher);
    EXPECT_TRUE(logs->Contains("GetSingleRandomItem, list count = 0"));
    // An empty exclusion list changes nothing: the items held already rule out the whole pool.
    EXPECT_EQ(station->GetSingleRandomItemExcept({}), PowerupType::SodaLauncher);
    EXPECT_TRUE(logs->Contains("GetSingleRandomItemExcept, list count = 0"));
}

TEST_F(WZStationTest, SetSlotIDsTakesAFullListAndRefusesAShortOrForeignOne) {
    WZStation* station = MakeStation(3);
    station->Init();
    struct Case {
        std::vector<int> ids;
        bool applied;
        std::vector<int> expected;
        const char* log;
    };
    // The cases run in order on one station, so a refused list has to leave 5, 6, 7 from the
    // second row. Refusal covers the whole list: in {1, 2, 105} the two good items are not applied
    // either.
    const std::vector<Case> cases = {
        {{3, 101, 100}, true, {3, 101, 100}, nullptr},
        {{5, 6, 7, 1}, true, {5, 6, 7}, nullptr},  // the rest is ignored
        {{1, 2}, false, {5, 6, 7}, "Sending less slots that are required"},
        {{1, 2, 105}, false, {5, 6, 7}, "names an item no station offers"},
        {{1, -1, 2}, false, {5, 6, 7}, "names an item no station offers"},
    };
    for (const auto& c : cases) {
        // The last two rows expect the same message, so the log is emptied to keep one from
        // vouching for the other.
        logs->Clear();
        EXPECT_EQ(station->SetSlotIDs(c.ids), c.applied);
        EXPECT_EQ(station->SlotItemIds(), c.expected);
        if (c.log != nullptr) EXPECT_TRUE(logs->Contains(c.log)) << c.log;
    }
}

TEST_F(WZStationTest, ASlotCoolsInWholeSecondsOfGameTimeShowingItsCountdown) {
    WZStation* station = MakeStation(3);
    station->Init();
    Marvane::WZStationSlot* slot = station->FindSlot(1);
    ASSERT_NE(slot, nullptr);
    auto* text = MakeObject("Countdown")->AddComponent<Engine::UI::Text>();
    slot->countdownText = text;
    int finished = 0;
    slot->OnFinishCooldown.Subscribe([&] { ++finished; });

    // The full time is shown at once, before the first second has passed.
    station->SetCooldownToSlot(1, 3);
    EXPECT_EQ(text->text, "3");
    // Slightly over one second, so exactly one step down has happened.
    Simulate(1.05);
    EXPECT_EQ(text->text, "2");
    EXPECT_FLOAT_EQ(slot->CooldownTime(), 2);
    // A paused game clock holds the cooldown.
    Engine::Time::SetTimeScale(0);
    Simulate(5);
    EXPECT_EQ(text->text, "2");
    Engine::Time::SetTimeScale(1);
    // Together with the 1.05 s before the pause this makes 3.15 s of game time, just past the
    // three-second cooldown. The five paused seconds count for nothing.
    Simulate(2.1);
    EXPECT_LE(slot->CooldownTime(), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    // A new purchase restarts it from the full time; a slot number the station lacks changes nothing.
    text->gameObject()->SetActive(true);
    // The second call replaces the running cooldown. Were both to run, `finished` would reach 3
    // and not 2.
    station->SetCooldownToSlot(1, 4);
    station->SetCooldownToSlot(1, 4);
    station->SetCooldownToSlot(7, 4);
    Simulate(4.1);
    EXPECT_EQ(finished, 2);
}

TEST_F(WZStationTest, ARefillOrTheStationsEndStopsTheSlotRoutinesAndOutlivesTheirText) {
    WZStation* station = MakeStation(3);
    station->Init();
    int finished = 0;
    station->FindSlot(0)->OnFinishCooldown.Subscribe([&] { ++finished; });
    auto* text = MakeObject("Countdown")->AddComponent<Engine::UI::Text>();
    station->FindSlot(0)->countdownText = text;
    station->SetCooldownToSlot(0, 2);
    // Destroyed while the routine that writes to it is still running.
    Engine::Object::Destroy(text->gameObject());
    Simulate(1.1);  // the text is gone: the routine skips it
    // The refill comes 1.1 s into a cooldown of two seconds. The three seconds simulated
    // afterwards would be enough for the old routine to finish if it were still alive.
    station->Init();
    EXPECT_EQ(station->FindSlot(0)->CooldownTime(), 0);
    Simulate(3);
    EXPECT_EQ(finished, 0);

    // This slot has no countdown text, which a cooldown does not need.
    station->SetCooldownToSlot(2, 2);
    int laterFinished = 0;
    station->FindSlot(2)->OnFinishCooldown.Subscribe([&] { ++laterFinished; });
    // Destroying the object must stop the routine too, so the two-second cooldown never reports
    // its end.
    Engine::Object::Destroy(station->gameObject());
    Simulate(3);
    EXPECT_EQ(laterFinished, 0);
}

TEST_F(WZStationTest, AMissingExitZoneFallsBackToTheEntranceWithOneError) {
    WZStation* station = MakeStation(3, false);
    // Both fields hold the same zone after waking, so code that uses the exit needs no null check.
    EXPECT_EQ(station->exitZone, station->entranceZone);
    EXPECT_EQ(logs->Count("exitZone wasn't assigned for Station, so it is the same as the entrance zone."), 1);
    EXPECT_EQ(station->BuyItemCooldown(), 30);
}

TEST_F(WZStationTest, TheTutorialContentsAreFixedAndNeedThreeSlots) {
    WZStation* station = MakeStation(3);
    station->Init();
    // A running cooldown, to show that the tutorial set-up clears it along with replacing the
    // items.
    station->SetCooldownToSlot(0, 5);
    station->SetupTutorialItemsInSlots();
    EXPECT_EQ(station->SlotItemIds(), (std::vector<int>{101, 100, 3}));
    for (const auto& slot : station->wzStationSlots) EXPECT_EQ(slot->CooldownTime(), 0);

    // Two slots cannot hold the three fixed items, so the call logs and leaves the earlier
    // contents as they were.
    WZStation* small = MakeStation(2);
    small->Init();
    const auto before = small->SlotItemIds();
    small->SetupTutorialItemsInSlots();
    EXPECT_EQ(small->SlotItemIds(), before);
    EXPECT_TRUE(logs->Contains("Can't setup items for tutorial!!!"));
}

TEST_F(WZStationTest, TheWorldRegistryNumbersStationsInWakingOrderUntilDisposed) {
    // Made before the stations, since it collects them as they wake. The tests make no registering
    // call, and the index in the list follows the waking order.
    Marvane::WorldObjects world;
    WZStation* a = MakeStation();
    WZStation* b = MakeStation();
    ASSERT_EQ(world.WZStations.size(), 2u);
    EXPECT_EQ(world.WZStations[0].Get(), a);
    EXPECT_EQ(world.WZStations[1].Get(), b);
    world.Dispose();
    EXPECT_TRUE(world.WZStations.empty());
}

class WZStationSettingsTest : public MarvaneTest::EngineFixture {
protected:
    void TearDown() override {
        // The locator is one shared instance and was given a pointer to this fixture's
        // `titleData`. It has to let go before that member is destroyed, or the next test would
        // find a dangling service.
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }
    void Deliver(const std::string& entry) {
        Marvane::TitleDataMap map;
        // An empty string stands for a delivery without the key, not for a key with an empty
        // value.
        if (!entry.empty()) map[Marvane::Constants::TITLEDATA_WZSTATION_SETTINGS] = entry;
        titleData.Refresh(&map, true);
    }
    Marvane::TitleDataManager titleData;
};

TEST_F(WZStationSettingsTest, TheTitleDataEntryOverridesOnlyTheFieldsItNames) {
    // Created before Initialized is raised, so it is there to hear the event and can follow the
    // title data from then on.
    Marvane::WZStationSettings settings;
    Marvane::ServiceLocator::Instance()->Add<Marvane::TitleDataManager>(&titleData);
    Marvane::ServiceLocator::Instance()->InitServices();
    // The registry's own start raises this once every service is initialised.
    Marvane::ServiceLocator::Initialized().Raise();
    struct Case {
        std::string entry;
        int stay, invincibility, entrance, slot;
    };
    // Each row starts from the result of the one before. The first changes the entrance to 8 and
    // keeps 10, 5 and 30; the second sets 12 and 20 and keeps the 8. Unknown fields, unreadable
    // text and a missing entry leave the values as they are.
    const Case cases[] = {
        {R"({"entranceCooldown":8})", 10, 5, 8, 30},
        {R"({"stationStayDuration":12,"buyItemCooldown":20})", 12, 5, 8, 20},
        {R"({"noSuchField":1,"invincibilityDuration":3})", 12, 3, 8, 20},
        {"not json", 12, 3, 8, 20},
        {"", 12, 3, 8, 20},  // no entry at all
    };
    for (const auto& c : cases) {
        Deliver(c.entry);
        EXPECT_EQ(settings.stationStayDuration, c.stay) << c.entry;
        EXPECT_EQ(settings.invincibilityDuration, c.invincibility) << c.entry;
        EXPECT_EQ(settings.entranceCooldown, c.entrance) << c.entry;
        EXPECT_EQ(settings.buyItemCooldown, c.slot) << c.entry;
    }
    // A copy carries the values, not the subscription; the registry's end ends the original's.
    Marvane::WZStationSettings copy = settings;
    Marvane::ServiceLocator::Instance()->Dispose();
    // Goes straight to `titleData` without the locator, so the delivery still takes place after
    // the disposal and has to be ignored.
    Deliver(R"({"entranceCooldown":1})");
    EXPECT_EQ(settings.entranceCooldown, 8);
    EXPECT_EQ(copy.entranceCooldown, 8);
}

TEST(WZStationStaticData, TheContentCarriesTheDurationsAndAnIconForEveryItem) {
    Model::StaticDatas::StaticData data;
    std::string error;
    // Reads the real content folder, so a change to the durations there has to be matched by the
    // numbers below. A failed load stops the test, because the checks would then run on an
    // unfilled structure.
    ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                 data, error))
        << error;
    const auto& stations = data.wzStationData;
    EXPECT_EQ(stations.wzStationSettings.stationStayDuration, 10);
    EXPECT_EQ(stations.wzStationSettings.invincibilityDuration, 5);
    EXPECT_EQ(stations.wzStationSettings.entranceCooldown, 15);
    EXPECT_EQ(stations.wzStationSettings.buyItemCooldown, 30);
    EXPECT_TRUE(stations.backgroundImage1 && stations.backgroundImage2);
    // Walks the station's own item list, so an item added to it without an icon row fails here.
    for (PowerupType item : WZStation::GetPowerups()) {
        const auto* row = stations.FindIcon(item);
        ASSERT_NE(row, nullptr) << static_cast<int>(item);
        EXPECT_TRUE(row->icon);
    }
}

}  // namespace

namespace {

// Each map's station marker is built into a station whose exits lie outside its entrance, far
// enough apart that one kart never blocks two of them.
TEST_F(WZStationTest, EveryMatchMapHasOneStationWithAnExitZoneAndThreeFreeStandingExitPoints) {
    for (const char* mapName : {"BiomeCity", "BiomeDesert", "Tutorial"}) {
        Engine::GameObject* map = TarnwellKartPhysics::MapLoader::LoadAndBuild(mapName);
        ASSERT_NE(map, nullptr) << mapName;
        // The stations come from markers in the loaded map and not from MakeStation, so radius,
        // slot count and zones are those that the marker build sets.
        std::vector<WZStation*> stations = WZStation::FromMapMarkers(map);
        ASSERT_EQ(stations.size(), 1u) << mapName;
        WZStation* station = stations.front();
        EXPECT_TRUE(station->gameObject()->activeInHierarchy());
        EXPECT_EQ(station->itemsCount, 3);
        ASSERT_NE(station->entranceZone, nullptr);
        ASSERT_NE(station->exitZone, nullptr);
        EXPECT_NE(station->exitZone, station->entranceZone);
        EXPECT_FLOAT_EQ(station->entranceZone->radius, 8);
        ASSERT_NE(station->spawnPointsContainer, nullptr);
        const auto& points = station->spawnPointsContainer->Children();
        ASSERT_EQ(points.size(), 3u) << mapName;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A point inside the entrance would put a leaving kart straight back into the zone it
            // enters by.
            EXPECT_FALSE(station->entranceZone->ContainsPoint(points[i]->position())) << mapName << " point " << i;
            EXPECT_LT(Engine::Vector3::Distance(points[i]->position(), station->exitZone->transform()->position()),
                      station->exitZone->radius);
            // The first point has no predecessor to be measured against.
            if (i > 0) EXPECT_GE(Engine::Vector3::Distance(points[i]->position(), points[i - 1]->position()), 6.0f);
        }
        // Removed at once, so nothing of this map is left when the next one is loaded.
        Engine::Object::DestroyImmediate(map);
    }
}

}  // namespace
