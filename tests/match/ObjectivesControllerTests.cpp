/*
 * Plays the objective sequence of a match for a host or a client without a network. MakeScene
 * builds the zones, Make creates a controller and records its events, Init fills the objective
 * list and Start begins the delay; time passes only through Run and Frames. The host advances by
 * its own timers and ends the sequence, while a client waits for SetCurrentObjective or a refresh
 * and looks objectives up by id. The Immortal and Tutorial variants change the list or the way it
 * starts and ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/WzRandom.h"
#include "backend/GameConfigManager.h"
#include "karts/MapLoader.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/ObjectivesControllerImmortal.h"
#include "match/ObjectivesControllerTutorial.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netschema/RefreshObjectiveData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::ObjectivePtr;
using Marvane::ObjectivesController;
using Marvane::ObjectiveZone;
using Marvane::ObjectiveZonesSettings;
using Marvane::Enumerators::ObjectiveType;

// A controller of one variant playing the host or a client, without a network.
template <typename Base>
class PeerObjectives : public Base {
public:
    // The role is fixed at construction and answered by the overrides below, so one process can
    // hold a host and a client side by side.
    explicit PeerObjectives(bool host) : _host(host) {}

protected:
    bool IsHost() const override { return _host; }
    bool IsMatchServer() const override { return false; }

private:
    bool _host;
};

// The objectives of one peer over a scene of `zones` circle zones made from map markers, with
// the game configuration (and a tutorial) in the registry.
class ObjectivesControllerTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto registry = std::make_unique<Marvane::ServiceLocator>();
        registry->Add<Core::Managers::GameConfigManager>(&config);
        registry->Add<Marvane::TutorialManager>(&tutorial);
        // Exchange returns the registry that was installed before, and TearDown puts it back. The
        // new registry gets plain pointers to config and tutorial, which are fixture members and
        // outlive it.
        _outside = Marvane::ServiceLocator::Exchange(std::move(registry));
    }
    void TearDown() override {
        // The controllers go first, while the services they may use are still registered.
        controllers.clear();
        Marvane::ServiceLocator::Exchange(std::move(_outside));
        EngineFixture::TearDown();
    }

    ObjectiveZonesSettings* MakeScene(int zones) {
        Engine::GameObject* map = MakeObject("Map");
        for (int i = 0; i < zones; ++i) {
            Engine::GameObject* marker = MakeObject("Zone " + std::string(1, static_cast<char>('A' + i)), map->transform());
            // Zones stand 100 m apart with a radius of 30, so they do not overlap.
            marker->transform()->SetPosition({100.0f * static_cast<float>(i), 0, 0});
            auto* mark = marker->AddComponent<TarnwellKartPhysics::MapMarker>();
            mark->kind = "zone";
            mark->radius = 30;
        }
        settings = ObjectiveZonesSettings::FromMapMarkers(map);
        Frame();
        return settings;
    }

    template <typename Variant = Marvane::ObjectivesControllerClassic>
    ObjectivesController& Make(bool host) {
        // Held by unique_ptr, so the returned reference stays valid when the vector grows for a
        // second controller.
        controllers.push_back(std::make_unique<PeerObjectives<Variant>>(host));
        ObjectivesController& controller = *controllers.back();
        // Copies the values at the moment of the event, because the objective itself may change or
        // leave the host's list afterwards.
        controller.OnObjectiveStarted.Subscribe([this](Marvane::Objective& o) { started.push_back({o.id, o.duration, o.isLast}); });
        controller.OnObjectivesFinished.Subscribe([this] { ++finished; });
        return controller;
    }

    // Frames of 0.05 s for `seconds`.
    void Run(double seconds) { Frames(static_cast<int>(seconds / 0.05 + 0.5), 0.05f); }

    static std::vector<int> Ids(const ObjectivesController& controller) {
        std::vector<int> ids;
        for (const ObjectivePtr& o : controller.Objectives()) ids.push_back(o->id);
        return ids;
    }

    struct Started {
        int id, duration;
        bool isLast;
        bool operator==(const Started&) const = default;
    };

    Core::Managers::GameConfigManager config;
    Marvane::TutorialManager tutorial;
    ObjectiveZonesSettings* settings = nullptr;
    std::vector<std::unique_ptr<ObjectivesController>> controllers;
    std::vector<Started> started;
    int finished = 0;

private:
    std::unique_ptr<Marvane::ServiceLocator> _outside;
};

TEST_F(ObjectivesControllerTest, TheHostPlaysMaxCommonZonesShuffledZonesAndAClientHoldsEveryObjective) {
    MakeScene(4);
    config.MaxCommonZones = 2;
    // The same draws as the host's, on the zone ids: from the end, then the first ones dropped.
    Tools::WzRandom::SetSeed(11);
    // A zone's reach objective has the zone's id and its stay the id + 1, so the four zones have
    // ids 0, 2, 4 and 6.
    std::vector<int> zoneIds{0, 2, 4, 6};
    for (int n = 4; n > 1; --n) std::swap(zoneIds[static_cast<std::size_t>(Tools::WzRandom::Next(n))], zoneIds[static_cast<std::size_t>(n - 1)]);
    // With 4 zones and a maximum of 2, the first two after the shuffle are dropped.
    zoneIds.erase(zoneIds.begin(), zoneIds.begin() + 2);

    // Seeded again, so that the host's shuffle uses the same draws as the one above.
    Tools::WzRandom::SetSeed(11);
    ObjectivesController& host = Make(true);
    host.Init(settings);
    EXPECT_EQ(Ids(host), (std::vector<int>{zoneIds[0], zoneIds[0] + 1, zoneIds[1], zoneIds[1] + 1}));
    std::vector<int> durations;
    std::vector<ObjectiveType> types;
    for (const ObjectivePtr& o : host.Objectives()) {
        durations.push_back(o->duration);
        types.push_back(o->type);
        EXPECT_EQ(o->zone->Id, o->id - (o->type == ObjectiveType::StayInZone ? 1 : 0));
    }
    EXPECT_EQ(durations, (std::vector<int>{60, 30, 60, 30}));
    EXPECT_EQ(types, (std::vector<ObjectiveType>{ObjectiveType::ReachZone, ObjectiveType::StayInZone,
                                                 ObjectiveType::ReachZone, ObjectiveType::StayInZone}));

    ObjectivesController& client = Make(false);
    // Not shuffled or cut: the host may name any zone, and the client must be able to find it by
    // id.
    client.Init(settings);
    EXPECT_EQ(Ids(client), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "every zone, in scene order";
    EXPECT_EQ(client.Objectives()[2]->zone->zoneName, "Zone B");
}

TEST_F(ObjectivesControllerTest, TheHostMakesEachObjectiveCurrentInTurnAndFinishesOnceAtTheEnd) {
    MakeScene(2);
    settings->reachZoneTimeframe = 5;
    settings->stayInZoneTimeframe = 2;
    ObjectivesController& host = Make(true);
    host.Init(settings);
    ASSERT_EQ(host.objectivesLeft(), 4) << "fewer zones than MaxCommonZones: all of them";
    const std::vector<int> order = Ids(host);

    host.Start(3.0f);
    Run(2.9);
    EXPECT_TRUE(started.empty()) << "the start delay";
    Run(0.2);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(host.CurrentObjective()->id, order[0]);
    EXPECT_EQ(host.objectivesLeft(), 3) << "the host's list shrinks";
    EXPECT_TRUE(host.CurrentObjective()->zone->highlightObject->gameObject()->activeSelf()) << "highlighted";
    Run(2.0);
    // Time is 5.1 s: the objective began at 3 and lasts 5, so it ends at 8.
    EXPECT_NEAR(host.GetRemainingDuration(), 2.9f, 0.06f);

    // The sequence ends at 3 + 5 + 2 + 5 + 2 = 17 s, and this takes the clock to 17.3.
    Run(12.2);
    EXPECT_EQ(started, (std::vector<Started>{{order[0], 5, false}, {order[1], 2, false}, {order[2], 5, false}, {order[3], 2, true}}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(host.CurrentObjective(), nullptr);
    EXPECT_FALSE(host.IsTimerRunning());
    EXPECT_FLOAT_EQ(host.GetRemainingDuration(), 0.0f);
    Run(10.0);
    EXPECT_EQ(finished, 1) << "once";
}

// At 20 frames a second each timer runs out up to a frame after its time; the next objective
// counts from the time that ran out, so the whole sequence still ends on time.
TEST_F(ObjectivesControllerTest, TheSequenceEndsOnTheStartDelayPlusTheDurationsWhateverTheFrameLateness) {
    MakeScene(3);
    settings->reachZoneTimeframe = 5;
    settings->stayInZoneTimeframe = 2;
    ObjectivesController& host = Make(true);
    host.Init(settings);
    ASSERT_EQ(host.objectivesLeft(), 6);
    const double begin = Engine::Time::TimeSinceStart();
    host.Start(3.0f);
    std::vector<double> starts;
    host.OnObjectiveStarted.Subscribe([&](Marvane::Objective&) { starts.push_back(Engine::Time::TimeSinceStart() - begin); });
    double endedAt = -1;
    // Stops after 600 frames, 30 s, so a sequence that never ends fails the checks below instead
    // of hanging the test.
    for (int frame = 0; frame < 30 * 20 && endedAt < 0; ++frame) {
        Frames(1, 0.05f);
        if (finished > 0) endedAt = Engine::Time::TimeSinceStart() - begin;
    }
    ASSERT_EQ(starts.size(), 6u);
    // Each due time is the previous one plus its duration, 5 or 2, from the delay of 3. The
    // tolerance is one frame for every objective alike: if each timer counted from the frame it
    // fired in, the lateness would add up along the list.
    const double due[] = {3, 8, 10, 15, 17, 22};
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], due[i], 0.051) << "objective " << i;
    EXPECT_NEAR(endedAt, 24.0, 0.051) << "3 s and 3 x (5 + 2) s";
}

// A missing settings object, or one without zones, must not leave the round without an end.
TEST_F(ObjectivesControllerTest, WithoutZonesOrWithoutSettingsTheHostFinishesWhenTheObjectivesStart) {
    struct Case {
        const char* name;
        bool withSettings;
        const char* error;
    };
    for (const Case& c : {Case{"no settings", false, "ObjectiveZonesSettings is NULL!"},
                          Case{"no zones", true, "the scene has no objective zones"}}) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so events and logs of the first must not count for the
        // second.
        finished = 0;
        started.clear();
        logs->Clear();
        ObjectivesController& host = Make(true);
        host.Init(c.withSettings ? MakeScene(0) : nullptr);
        EXPECT_TRUE(logs->Contains(c.error));
        host.Start(3.0f);
        Run(2.9);
        // The error is logged at Init, but the finish still waits for the 3 s start delay.
        EXPECT_EQ(finished, 0);
        Run(0.2);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(host.CurrentObjective(), nullptr);
    }
}

TEST_F(ObjectivesControllerTest, AClientFollowsTheHostByIdAndKeepsItsObjectiveForAnUnknownOne) {
    MakeScene(2);
    ObjectivesController& client = Make(false);
    client.Init(settings);
    client.Start(3.0f);
    Run(4.0);
    EXPECT_TRUE(started.empty()) << "a client waits for the host";

    // The host's duration of 17 replaces the configured one, which is 60 for a reach.
    client.SetCurrentObjective(2, 17, false);
    ASSERT_NE(client.CurrentObjective(), nullptr);
    EXPECT_EQ(client.CurrentObjective()->id, 2);
    EXPECT_EQ(client.CurrentObjective()->duration, 17);
    EXPECT_EQ(client.objectivesLeft(), 4) << "a client's list never shrinks";
    // Two zones give ids 0 to 3, so 9 matches nothing; the running objective and its timer must
    // survive.
    client.SetCurrentObjective(9, 5, false);
    EXPECT_TRUE(logs->Contains("no objective 9"));
    EXPECT_EQ(client.CurrentObjective()->id, 2);
    EXPECT_NEAR(client.GetRemainingDuration(), 17.0f, 0.06f) << "its timer goes on";

    client.SetCurrentObjective(3, 8, true);
    EXPECT_EQ(started, (std::vector<Started>{{2, 17, false}, {3, 8, true}}));
    Run(9.0);
    EXPECT_EQ(finished, 0) << "a client's timer only measures";
    // An id of -1 is the host's sign that the objectives are over; running out of time did not end
    // them for the client.
    client.SetCurrentObjective(-1, 0, true);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(client.CurrentObjective(), nullptr);
}

TEST_F(ObjectivesControllerTest, AFocusRefreshRestartsAnotherObjectiveAndOnlyRefreshesTheTimeOfTheSameOne) {
    MakeScene(2);
    ObjectivesController& client = Make(false);
    client.Init(settings);
    std::vector<float> refreshed;
    client.OnObjectiveTimeRefreshed.Subscribe([&](float time) { refreshed.push_back(time); });
    auto refresh = [&](int id, float time) {
        Marvane::RefreshObjectiveData evnt;
        evnt.SetFields(id, time);
        client.ObjectiveDataRefreshedHandler(evnt);
    };
    client.SetCurrentObjective(0, 20, false);
    Run(5.0);

    // The time is passed on to the listeners, but the controller's own timer is left at 20 - 5 =
    // 15 and not set to 12.4.
    refresh(0, 12.4f);
    EXPECT_EQ(started.size(), 1u) << "the same objective is not restarted";
    EXPECT_NEAR(client.GetRemainingDuration(), 15.0f, 0.06f);
    // A different id starts that objective with the time rounded to whole seconds, 12.6 to 13. The
    // message is given no last flag, and isLast comes out false.
    refresh(3, 12.6f);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(client.CurrentObjective()->id, 3);
    EXPECT_EQ(client.CurrentObjective()->duration, 13);
    EXPECT_FALSE(client.CurrentObjective()->isLast);
    refresh(42, 5.0f);
    EXPECT_TRUE(logs->Contains("no objective 42"));
    EXPECT_EQ(client.CurrentObjective()->id, 3);
    ASSERT_EQ(refreshed.size(), 2u) << "an unknown id changes nothing";
    EXPECT_NEAR(refreshed[0], 12.4f, 0.01f);
    EXPECT_NEAR(refreshed[1], 12.6f, 0.01f);

    // The host has nothing current any more: as ObjectiveChanged with -1.
    refresh(-1, 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(client.CurrentObjective(), nullptr);
}

// The single-zone sequence: reach, shrink, reach, shrink, ..., a final stay; every reach carries
// the zone's id and every stay the id + 1.
TEST_F(ObjectivesControllerTest, TheClassicSequenceShrinksOneZoneAlongItsRadiusPlan) {
    struct Case {
        int shrinkCount;
        std::vector<int> durations;
        std::vector<float> plan;
    };
    // Durations read start delay 2, then shrink 3 and stable 4 in turn, with finish delay 5 in
    // place of the last stable time: 1 + 2 x count entries, so 9 and 3. The radii fit steps of
    // maximum / count up from the minimum: 100 / 4 = 25 gives 10, 35, 60, 85, played from largest
    // to smallest, so the first shrink from 100 is only 15.
    const Case cases[] = {
        {4, {2, 3, 4, 3, 4, 3, 4, 3, 5}, {85, 60, 35, 10}},
        {1, {2, 3, 5}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shrinkCount);
        MakeScene(3);
        settings->useClassicSettings = true;
        settings->classicSettings = {};
        auto& classic = settings->classicSettings;
        classic.startDelay = 2;
        classic.shrinkDuration = 3;
        classic.shrinkCount = c.shrinkCount;
        classic.stableZoneDuration = 4;
        classic.finishDelay = 5;
        classic.minZoneRadius = 10;
        classic.maxZoneRadius = 100;

        // Make returns the base type; the cast is valid because the same variant was asked for,
        // and ShrinkRadiuses is reached through it.
        auto& host = static_cast<Marvane::ObjectivesControllerImmortal&>(Make<Marvane::ObjectivesControllerImmortal>(true));
        host.Init(settings);
        std::vector<int> durations;
        const int zoneId = host.Objectives().front()->id;
        for (const ObjectivePtr& o : host.Objectives()) {
            durations.push_back(o->duration);
            EXPECT_EQ(o->id, zoneId + (o->type == ObjectiveType::StayInZone ? 1 : 0));
        }
        EXPECT_EQ(durations, c.durations);
        EXPECT_TRUE(logs->Contains("objective: " + std::to_string(zoneId) + " - , duration: 2"));

        // Taken before Start, since the host's list loses objectives as they become current.
        ObjectiveZone* zone = host.Objectives().front()->zone.Get();
        host.Start(0.0f);
        Run(0.1);
        EXPECT_EQ(host.ShrinkRadiuses(), c.plan);
        EXPECT_FLOAT_EQ(zone->radius, 100.0f) << "the plan starts from the maximum";
        Run(2.0);
        ASSERT_EQ(host.CurrentObjective()->type, ObjectiveType::StayInZone);
        EXPECT_TRUE(zone->IsShrinking());
        Run(1.5);
        // In the steepest case the radius falls 90 m in 3 s, 1.5 m a frame, which fits the
        // tolerance of 1.6.
        EXPECT_NEAR(zone->radius, (100.0f + c.plan[0]) / 2, 1.6f) << "linear, within a frame's shrink";
        Run(1.6);
        EXPECT_NEAR(zone->radius, c.plan[0], 0.01f);
        // The controller goes before the zones its objectives point to, and the old settings
        // object goes before the next case builds another, as a scene should hold only one.
        controllers.clear();
        Engine::Object::Destroy(settings->gameObject());
        Frame();
    }
}

// A client that joined late meets a stay objective first: it builds its plan then and shrinks.
TEST_F(ObjectivesControllerTest, AClassicPeerWhoseFirstObjectiveIsAStayBuildsItsPlanThen) {
    MakeScene(2);
    settings->useClassicSettings = true;
    settings->classicSettings.shrinkCount = 2;
    settings->classicSettings.shrinkDuration = 4;
    settings->classicSettings.minZoneRadius = 20;
    settings->classicSettings.maxZoneRadius = 80;
    auto& client = static_cast<Marvane::ObjectivesControllerImmortal&>(Make<Marvane::ObjectivesControllerImmortal>(false));
    client.Init(settings);
    ASSERT_EQ(client.objectivesLeft(), 4) << "a client holds the common list";
    // Id 3 is the stay of the second zone, met without the reach that normally comes before it.
    client.SetCurrentObjective(3, 4, false);
    EXPECT_TRUE(client.InitializedClassicSettings());
    // The step is 80 / 2 = 40: 20 + 40 = 60, then the minimum 20.
    EXPECT_EQ(client.ShrinkRadiuses(), (std::vector<float>{60, 20}));
    Run(4.1);
    EXPECT_NEAR(client.CurrentObjective()->zone->radius, 60.0f, 0.01f);
}

TEST_F(ObjectivesControllerTest, TheTutorialEnablesItsObjectiveItselfPausesForMessagesAndEndsByDisabling) {
    MakeScene(1);
    settings->reachZoneTimeframe = 5;
    settings->stayInZoneTimeframe = 4;
    auto& objectives = static_cast<Marvane::ObjectivesControllerTutorial&>(Make<Marvane::ObjectivesControllerTutorial>(true));
    int disabled = 0;
    objectives.OnObjectivesDisabled.Subscribe([&] { ++disabled; });
    objectives.Init(settings);
    objectives.Start(3.0f);
    Run(4.0);
    EXPECT_TRUE(started.empty()) << "the start timer enables nothing";
    EXPECT_EQ(finished, 0);

    objectives.EnableCurrentObjective();
    ASSERT_NE(objectives.CurrentObjective(), nullptr);
    EXPECT_EQ(objectives.CurrentObjective()->type, ObjectiveType::ReachZone);
    Run(1.0);
    // 1 of the 5 s is used. The 10 s under the message must not count, which leaves 4 s.
    tutorial.OnMessageStatusChanged.Raise(true);
    Run(10.0);
    EXPECT_NEAR(objectives.GetRemainingDuration(), 4.0f, 0.06f) << "paused while the message shows";
    tutorial.OnMessageStatusChanged.Raise(false);
    Run(4.1);
    ASSERT_NE(objectives.CurrentObjective(), nullptr);
    EXPECT_EQ(objectives.CurrentObjective()->type, ObjectiveType::StayInZone) << "the reach's end brings the stay";

    // The stay's 4 s run out, and the end is announced through OnObjectivesDisabled instead of
    // OnObjectivesFinished.
    Run(4.1);
    EXPECT_TRUE(logs->Contains("Tutorial objectives finished"));
    EXPECT_FALSE(objectives.ObjectivesEnabled());
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(finished, 0) << "the tutorial match does not end through the objectives";
}

}  // namespace
