/*
 * Drives the kart AI controller through simulated frames on a small map and checks it by its state
 * machine, its flags and timers, and the path requests it sends. A base fixture builds the world
 * and keeps a clock that its step helper advances; derived fixtures add chase helpers, pickup
 * helpers, or a round with no objectives. A test attaches a brain to a kart, then either starts
 * the round so that the brain thinks for itself, or leaves it unstarted and calls the brain's
 * methods by hand. The AI settings are one shared record that tests alter freely, so set-up copies
 * it and tear-down writes it back. Random outcomes are checked as ranges, or pinned by chances at
 * which the roll has one result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemGiver.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "combat/LootboxGiver.h"
#include "combat/PowerupsController.h"
#include "karts/AISettings.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/KartAIController.h"
#include "karts/MapLoader.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/WorldObjects.h"
#include "netsession/MatchSessionProperties.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace {

using Engine::Vector3;
using Marvane::AISettings;
using Marvane::PowerupType;
using Marvane::AI::KartAIController;
using TarnwellKartPhysics::Kart;

constexpr Vector3 kZoneAt{70, 0, 70};
constexpr float kZoneRadius = 10.0f;

// Ground distance: the height is dropped, so points 3 m apart in x and 4 m in z are 5 m apart
// whatever their y.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Bots on botarena (scanned on the first frame) with their brains, in a single-player match of the
// lives mode whose objectives hold one circle zone of 10 m at (70, 0, 70), far from the spawn
// corner (-85, -85). The round starts when the test says; the first objective then starts 3 s
// later. Every path request the map's path-finding instance receives is recorded.
class BotBrainTest : public MarvaneTest::GameKartFixture {
protected:
    BotBrainTest() { mapName = "botarena"; }
    void SetUp() override {
        GameKartFixture::SetUp();
        // Copied before the first assertion that can leave SetUp, because TearDown runs even then
        // and would otherwise write a blank record over the content's values. Derived fixtures
        // change settings only after this call chain, so `saved` holds the untouched content.
        saved = Settings();
        MakeObject("App")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        // Selects the mode whose death controller is DeathControllerImmortal; the revival test
        // casts to that type and raises its event.
        karts.ModeChangedHandler(Marvane::Enumerators::GameplayMode::Immortal);
        Frame(kStep);  // the scan
        finder = Nav::Pathfinder::active();
        ASSERT_NE(finder, nullptr);
        // The lambda holds `this`, so the token has to be handed back in TearDown before the
        // fixture goes away. Requests are stored for all karts together and sorted out later by
        // seeker.
        requestToken = finder->OnRequestQueued().Subscribe([this](const Nav::PathRequest& r) {
            requests.push_back({r, time});
        });

        Engine::GameObject* map = MakeObject("ZoneMap");
        Engine::GameObject* zoneObject = MakeObject("Zone", map->transform());
        zoneObject->transform()->SetPosition(kZoneAt);
        auto* marker = zoneObject->AddComponent<TarnwellKartPhysics::MapMarker>();
        marker->kind = "zone";
        marker->radius = kZoneRadius;
        Marvane::ObjectiveZonesSettings::FromMapMarkers(map);
        // The zone marker has been read into the zone settings by now, so the controllers find it
        // when they are created. A derived fixture clears the flag in its constructor, which runs
        // before SetUp.
        if (withObjectives) gameplay.InitializeControllers();
    }
    void TearDown() override {
        // The finder is still null if SetUp stopped at its assertion, and then there is nothing to
        // unsubscribe.
        if (finder) finder->OnRequestQueued().Unsubscribe(requestToken);
        Settings() = saved;
        GameKartFixture::TearDown();
    }

    // The record every bot shares; TearDown puts the content's values back.
    static AISettings& Settings() {
        return Model::StaticDatas::StaticDataLoader::Current()->aiSettingsContainer.settings;
    }
    Marvane::ObjectivesController* objectives() { return gameplay.ObjectivesController(); }

    // Spawning a kart does not list it in the manager, so both steps are done here; tests that
    // call the fixture's AddKart themselves must register the kart too. With no offset the zone
    // lies 155 m away along both x and z, the diagonal that heading 45 points along.
    Kart* AddBot(Vector3 offset = {}, const std::string& name = "Bot") {
        Kart* kart = AddKart({.marker = "SpawnCorner", .offset = offset, .heading = 45, .name = name});
        karts.AddKart(kart);
        return kart;
    }
    // The brain sets itself up while the component is being added: tests read its driver, seeker
    // and states straight after this call, with no frame between.
    static KartAIController* Attach(Kart* kart) { return kart->gameObject()->AddComponent<KartAIController>(); }

    // The clock moves after the frame, so a request sent during a frame carries the time at which
    // that frame began. A filter on "since moment t" must therefore include t itself.
    void Step() {
        Frame(kStep);
        time += kStep;
    }
    // Stops half a step short of the target so that rounding in the summed clock cannot add or
    // lose a frame. For a span of five steps the limit is 4.5 steps: after four the loop goes on,
    // after five it ends.
    void Run(float seconds) {
        const float end = time + seconds - kStep / 2;
        while (time < end) Step();
    }
    // Runs until `done` holds or `seconds` pass; the time it took (or -1).
    template <typename F>
    float RunUntil(F done, float seconds) {
        // The condition is polled before each frame, so one that already holds gives 0 and no
        // frame runs. Callers may count inside `done`, since it is called once per frame. The -1
        // of a timeout also fails the lower bounds that tests put on a delay.
        const float start = time;
        while (time - start < seconds) {
            if (done()) return time - start;
            Step();
        }
        // The last frame may have made the condition true just as the time ran out, so it is asked
        // once more.
        return done() ? time - start : -1.0f;
    }
    // The first objective has started: its zone is current.
    void StartRoundAndObjective() {
        StartRound();
        ASSERT_GE(RunUntil([&] { return objectives()->CurrentObjective() != nullptr; }, 5.0f), 0.0f);
    }

    struct Request {
        Nav::PathRequest request;
        float time;
    };
    // Matches by the kart's own seeker, in the order the requests were sent. The result is a fresh
    // copy: keep the vector if a reference into it is needed, or copy the value out within the
    // same statement.
    std::vector<Request> RequestsOf(const Kart* kart) const {
        std::vector<Request> out;
        const auto* seeker = kart->GetComponent<Nav::Seeker>();
        for (const Request& r : requests)
            if (r.request.seeker == seeker) out.push_back(r);
        return out;
    }

    // Read once, in SetUp; changing it inside a test body has no effect.
    bool withObjectives = true;
    AISettings saved;
    Marvane::KartManager karts;
    Nav::Pathfinder* finder = nullptr;
    Engine::EventToken requestToken = 0;
    std::vector<Request> requests;
    // Seconds since set-up; the scan frame is not counted.
    float time = 0;
};

TEST_F(BotBrainTest, TheFirstStepMakesPatrolingCurrentAndTheBrainAddsItsDriverAndSeeker) {
    Kart* bot = AddBot();
    KartAIController* brain = Attach(bot);
    ASSERT_TRUE(brain->Initialized());
    EXPECT_NE(bot->GetComponent<Nav::Seeker>(), nullptr);
    EXPECT_NE(bot->GetComponent<TarnwellKartPhysics::BasicWaypointFollowerDrift>(), nullptr);
    EXPECT_NE(brain->Caster(), nullptr);
    Step();
    // Being set up is not enough to think: frames pass without a current state until the round
    // starts, and the first frame after that enters the default state.
    EXPECT_EQ(brain->StateMachine()->CurrentAIState(), nullptr) << "no thinking before the round";
    StartRound();
    Step();
    EXPECT_EQ(brain->StateMachine()->CurrentAIState(), brain->PatrolState());
    EXPECT_EQ(RequestsOf(bot).size(), 1u) << "the patrol asked for its first point";
}

TEST_F(BotBrainTest, TheDebugLinesAppearOnlyWithTheirSetting) {
    StartRound();
    // Both karts read the same settings record, so once logging is on the first kart may log as
    // well. The expected line below therefore includes the kart's name, and must match to the
    // letter, double space included.
    Attach(AddBot({0, 0, 0}, "Quiet"));
    Run(1.0f);
    EXPECT_EQ(logs->Count("executes: StateChangedHandler"), 0);
    Settings().debugging.enableLogs = true;
    Attach(AddBot({0, 0, 40}, "Loud"));
    Run(1.0f);
    EXPECT_EQ(logs->Count("<color=#ff7799>Loud executes: StateChangedHandler,  to Patroling</color>"), 1);
}

TEST_F(BotBrainTest, TheStatesAndRulesAreBuiltInTheirOrderWithTheirWeights) {
    KartAIController* brain = Attach(AddBot());
    const auto& states = brain->StateMachine()->AIStates();
    ASSERT_EQ(states.size(), 5u);
    EXPECT_EQ(states[0], brain->MoveToObjectiveState());
    EXPECT_EQ(states[1], brain->SearchForPathState());
    EXPECT_EQ(states[2], brain->PatrolState());
    EXPECT_EQ(states[3], brain->AvoidCrowdState());
    EXPECT_EQ(states[4], brain->ChaseEnemyState());
    EXPECT_EQ(brain->StateMachine()->DefaultState(), brain->PatrolState());
    // One row per source state: its transitions in the order they must be stored, each with its
    // weight, and the number of its triggers. The patrol row, for example, wants weights 80, 50
    // and 100 in that order and four triggers. Triggers are compared by count alone, so swapping
    // one for another would go unnoticed here.
    struct Rule {
        Marvane::AI::AIState* from;
        std::vector<std::pair<Marvane::AI::AIState*, int>> to;
        std::size_t triggers;
    };
    const Rule rules[] = {
        {brain->MoveToObjectiveState(), {{brain->SearchForPathState(), 100}, {brain->PatrolState(), 50}}, 2},
        {brain->SearchForPathState(), {{brain->MoveToObjectiveState(), 100}}, 1},
        {brain->PatrolState(),
         {{brain->MoveToObjectiveState(), 80}, {brain->AvoidCrowdState(), 50}, {brain->ChaseEnemyState(), 100}},
         4},
        {brain->AvoidCrowdState(), {{brain->ChaseEnemyState(), 100}, {brain->PatrolState(), 80}}, 2},
        {brain->ChaseEnemyState(), {{brain->AvoidCrowdState(), 80}, {brain->PatrolState(), 50}}, 5},
    };
    for (const Rule& r : rules) {
        // Has to be fatal, because the loop below indexes the stored rules by the table's length.
        ASSERT_EQ(r.from->statesTransitionRules.size(), r.to.size());
        EXPECT_EQ(r.from->triggersToExecuteState.size(), r.triggers);
        for (std::size_t i = 0; i < r.to.size(); ++i) {
            EXPECT_EQ(r.from->statesTransitionRules[i].transition, r.to[i].first);
            EXPECT_EQ(r.from->statesTransitionRules[i].weight, r.to[i].second);
            EXPECT_FALSE(r.from->statesTransitionRules[i].isBlending);
        }
    }
}

TEST_F(BotBrainTest, ABotAttachedWhileTheRoundRunsWaitsForTheNextObjective) {
    StartRoundAndObjective();
    Kart* bot = AddBot();
    KartAIController* brain = Attach(bot);
    // The brain learns of an objective from the start event and does not look for one already
    // running, so even 40 s, against a longest delay of 32 s, leave it without a goal.
    Run(40.0f);  // longer than the longest objective delay
    EXPECT_FALSE(brain->NeedsToMoveToObjective());
    EXPECT_NE(brain->StateMachine()->CurrentAIState(), brain->MoveToObjectiveState());

    // The next objective: the delay is drawn again and then the bot heads for the zone.
    objectives()->OnObjectiveStarted.Raise(*objectives()->CurrentObjective());
    const float delay = RunUntil([&] { return brain->NeedsToMoveToObjective(); }, 40.0f);
    // The flag is polled once per frame, so a measured delay can be off by a step at either end;
    // the other delay checks leave the same margin.
    EXPECT_GE(delay, 6.0f - kStep);
    EXPECT_LE(delay, 32.0f + kStep);
}

TEST_F(BotBrainTest, AfterTheObjectiveDelayABotOutsideTheZoneAsksForAPathToThreePointsAroundIt) {
    Kart* bot = AddBot();
    KartAIController* brain = Attach(bot);
    StartRoundAndObjective();
    Marvane::ObjectiveZone* zone = objectives()->CurrentObjective()->zone.Get();
    ASSERT_NE(zone, nullptr);
    // Taken so that multi-target requests from before this objective are left out of the count
    // below.
    const float objectiveStart = time;

    const float delay = RunUntil([&] { return brain->NeedsToMoveToObjective(); }, 40.0f);
    EXPECT_GE(delay, 6.0f - kStep);
    EXPECT_LE(delay, 32.0f + kStep);
    ASSERT_FALSE(brain->IsInZone());
    ASSERT_GE(RunUntil([&] { return brain->StateMachine()->CurrentAIState() == brain->MoveToObjectiveState(); }, 1.0f),
              0.0f);
    ASSERT_GE(RunUntil([&] { return brain->FoundObjectivePath(); }, 1.0f), 0.0f);

    std::vector<Request> multi;
    for (const Request& r : RequestsOf(bot))
        if (r.request.multiTarget && r.time >= objectiveStart) multi.push_back(r);
    ASSERT_EQ(multi.size(), 1u);
    const auto& points = multi.front().request.targets;
    ASSERT_EQ(points.size(), 3u);
    // Each point is o + c + (radius + r) (u.x, 0, u.z): one offset o = (v, v, v), v in [0, 3],
    // for all three, r in [30, 100] and u inside the unit ball.
    const Vector3 centre = zone->transform()->position();
    // The direction's vertical part is not used, so a point's height above the centre is exactly
    // the shared offset. With v = 2 the points spread around (72, 2, 72) instead of (70, 0, 70),
    // and each lies at most 10 + 100 = 110 m from there. No lower bound is checked, because a
    // vector inside the unit ball can be very short.
    const float v = points[0].y - centre.y;
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 3.0f);
    for (const Vector3& p : points) {
        EXPECT_NEAR(p.y - centre.y, v, 1e-4f) << "one offset for the three points";
        EXPECT_LE(Flat(p, centre + Vector3{v, v, v}), kZoneRadius + 100.0f + 1e-3f);
    }
}

TEST_F(BotBrainTest, APathErrorKeepsTheBotGoingBackToSearchingForThreeSeconds) {
    Kart* bot = AddBot();
    KartAIController* brain = Attach(bot);
    StartRoundAndObjective();
    ASSERT_GE(RunUntil([&] { return brain->StateMachine()->CurrentAIState() == brain->MoveToObjectiveState(); }, 40.0f),
              0.0f);
    // Raised by hand, which stands for a failed path without needing an unreachable target.
    brain->Movement().OnPathError.Raise();
    EXPECT_TRUE(brain->IsSearchingForPathFlag());
    EXPECT_FALSE(brain->FoundObjectivePath());
    // Searching hands straight back to MoveToObjective, which hands over to Searching again while
    // the pause runs: the bot never falls back to patrolling meanwhile.
    int searching = 0;
    const float paused = RunUntil(
        [&] {
            auto* state = brain->StateMachine()->CurrentAIState();
            searching += state == brain->SearchForPathState();
            EXPECT_TRUE(state == brain->SearchForPathState() || state == brain->MoveToObjectiveState());
            return !brain->IsSearchingForPathFlag();
        },
        5.0f);
    EXPECT_NEAR(paused, 3.0f, 2 * kStep);
    // The two states take turns frame by frame, so about half of the 3 / kStep polls see the
    // searching one; the 2 taken off allows for the uneven ends.
    EXPECT_GE(searching, 3.0f / kStep / 2 - 2);
    Step();
    Run(1.0f);
    EXPECT_NE(brain->StateMachine()->CurrentAIState(), brain->SearchForPathState());
}

TEST_F(BotBrainTest, ARequestWithinTheCooldownIsDroppedAndOneAfterItGoesOut) {
    // The round does not run, so the brain makes no request of its own.
    Kart* bot = AddBot();
    KartAIController* brain = Attach(bot);
    brain->SetPathTarget({0, 0, 0}, Marvane::AI::MovementType::Patroling);
    ASSERT_EQ(RequestsOf(bot).size(), 1u);
    // Half a second is still inside the cooldown, and the further 0.2 s below takes it past the
    // end. Single-target and multi-target requests share that cooldown, so both calls here are
    // dropped.
    Run(0.5f);
    brain->SetPathTarget({10, 0, 0}, Marvane::AI::MovementType::Patroling);
    brain->SetMultiTargetPath({{10, 0, 0}, {20, 0, 0}}, true);
    EXPECT_EQ(RequestsOf(bot).size(), 1u) << "dropped, not queued";
    Run(0.2f);
    EXPECT_EQ(RequestsOf(bot).size(), 1u) << "nothing went out later either";
    brain->SetPathTarget({20, 0, 0}, Marvane::AI::MovementType::Patroling);
    ASSERT_EQ(RequestsOf(bot).size(), 2u);
    // The target shows that this is the new request and not the dropped one to (10, 0, 0) being
    // sent late.
    EXPECT_EQ(RequestsOf(bot).back().request.targets.front(), (Vector3{20, 0, 0}));
}

TEST_F(BotBrainTest, TwoOtherKartsWithinThirtyMetresMakeTheBotAvoidTheCrowd) {
    Kart* bot = AddBot();
    karts.AddKart(AddKart({.marker = "SpawnCorner", .offset = {20, 0, 0}, .name = "A"}));
    Kart* b = AddKart({.marker = "SpawnCorner", .offset = {0, 0, 29}, .name = "B"});
    karts.AddKart(b);
    KartAIController* brain = Attach(bot);
    // From the bot's own place the others are 20 m and 29 m away, so both count. Moving the point
    // 20 m west puts the first at 40 m, out of range, and one kart is not a crowd.
    EXPECT_TRUE(brain->IsPointCrowded(bot->transform()->position()));
    EXPECT_FALSE(brain->IsPointCrowded(bot->transform()->position() + Vector3{-20, 0, 0})) << "B is 36 m away";
    StartRound();
    Step();
    EXPECT_EQ(brain->StateMachine()->CurrentAIState(), brain->AvoidCrowdState());
    EXPECT_TRUE(brain->IsAvoidingCrowd());
    const auto sent = RequestsOf(bot);
    ASSERT_EQ(sent.size(), 1u);
    // Measured from the start stored in the request, since the bot itself may have moved during
    // the frame.
    const float away = Vector3::Distance(sent[0].request.start, sent[0].request.targets.front());
    EXPECT_GE(away, 60.0f - 1e-3f);
    EXPECT_LE(away, 80.0f + 1e-3f);

    // The points away from a crowd, drawn many times: 60 to 80 m out, never crowded when free
    // points exist.
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = brain->GetNotCrowdedPoint();
        const float d = Vector3::Distance(p, bot->transform()->position());
        EXPECT_GE(d, 60.0f - 1e-3f);
        EXPECT_LE(d, 80.0f + 1e-3f);
    }
}

// The chase candidates, on open ground east of the corner, line of sight off unless a case says.
class BotChaseTest : public BotBrainTest {
protected:
    void SetUp() override {
        BotBrainTest::SetUp();
        // Lets the distance and health rules be tested without the colliders on the map having a
        // say; the line-of-sight test switches it back on.
        Settings().chasingEnemies.useLineOfSight = false;
        bot = AddBot();
        brain = Attach(bot);
    }
    // A kart `east` metres east of the bot (north for a negative value), at `percent` health.
    Kart* Other(float east, float percent, const std::string& name) {
        const Vector3 offset = east >= 0 ? Vector3{east, 0, 0} : Vector3{0, 0, -east};
        Kart* kart = AddKart({.marker = "SpawnCorner", .offset = offset, .name = name});
        karts.AddKart(kart);
        SetHealthPercent(kart, percent);
        return kart;
    }
    // Converts a percentage to whole health points, rounding to the nearest: of a maximum of 200,
    // 45 percent would be 90.
    static void SetHealthPercent(Kart* kart, float percent) {
        // No damage is dealt before the round: the value is set as a peer's copy takes it.
        kart->Health->UpdateFromNetwork(static_cast<int>(std::lround(kart->Health->MaxValue() * percent / 100.0f)));
    }
    // The search's countdown falls only while searches are asked for: asks once a frame until it
    // has run out; the frames it took.
    int CoolDown() {
        // Waiting alone would never end the countdown, because the search itself counts it down,
        // so each frame is paired with a call. A fresh brain starts at zero and gives 0 frames.
        int frames = 0;
        while (brain->FindEnemyToChaseCooldown() > 0) {
            Step();
            Search(false, false);
            ++frames;
        }
        return frames;
    }
    // A search now, fast enough to ram.
    bool Search(bool reset, bool lowHp) {
        // The speed is raised for this one call and cleared again, so a later direct call to the
        // brain meets a bot too slow to ram, unless a frame has changed its speed.
        bot->velMag = 1000.0f;
        const bool found = brain->FindEnemyToChase(reset, lowHp);
        bot->velMag = 0.0f;
        return found;
    }
    Kart* bot = nullptr;
    KartAIController* brain = nullptr;
};

TEST_F(BotChaseTest, CandidatesAreOrderedByDistanceOrByHealthWithTiesInKartListOrder) {
    struct Place {
        float east, percent;
    };
    struct Case {
        const char* what;
        std::vector<Place> others;
        bool lowHp;
        // The index refers to the order in which karts are added, which is also the manager's list
        // order and so decides ties. In the last case both karts have 30 percent, and index 0 wins
        // although it stands at 30 m and the other at 20 m: distance does not break a tie in
        // health.
        int chosen;  // index into others; -1 for none
    };
    const Case cases[] = {
        {"nearest first", {{50, 100}, {30, 100}, {70, 100}}, false, 1},
        {"beyond 80 m nobody", {{81, 100}, {90, 100}}, false, -1},
        {"just within 80 m", {{79.5f, 100}}, false, 0},
        {"a tie goes to the earlier kart", {{40, 100}, {-40, 100}}, false, 0},
        {"low health: the lowest health first", {{30, 40}, {35, 20}, {20, 45}}, true, 1},
        {"low health: only within 40 m", {{45, 10}, {30, 45}}, true, 1},
        {"low health: above the medium threshold nobody", {{10, 60}}, true, -1},
        {"low health: a tie goes to the earlier kart", {{30, 30}, {20, 30}}, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<Kart*> others;
        for (std::size_t i = 0; i < c.others.size(); ++i)
            others.push_back(Other(c.others[i].east, c.others[i].percent, "Other " + std::to_string(i)));
        // The previous case's search started the one-second countdown; without running it out,
        // this search would repeat the old answer instead of looking at the new karts.
        CoolDown();
        const bool found = Search(true, c.lowHp);
        EXPECT_EQ(found, c.chosen >= 0) << c.what;
        EXPECT_EQ(brain->ChasedEnemy(), c.chosen >= 0 ? others[c.chosen] : nullptr) << c.what;
        for (Kart* k : others) Engine::Object::DestroyImmediate(k->gameObject());
        // Removes the entries of the destroyed karts, so the next case's list holds the bot and
        // that case's karts only.
        karts.RemoveNulls();
    }
}

TEST_F(BotChaseTest, TheSearchRunsOncePerSecondAndNotWhenSlowOrHurt) {
    Kart* near = Other(30, 100, "Near");
    // Called directly, without the helper's raised speed. A refused search must not start the
    // countdown either, or the real search on the next lines would be held back.
    EXPECT_FALSE(brain->FindEnemyToChase(true, false)) << "too slow to ram";
    EXPECT_EQ(brain->ChasedEnemy(), nullptr);
    EXPECT_FLOAT_EQ(brain->FindEnemyToChaseCooldown(), 0.0f) << "nothing changed";
    EXPECT_TRUE(Search(true, false));
    EXPECT_EQ(brain->ChasedEnemy(), near);
    // A better candidate turns up after the choice is made, so a search that really ran would be
    // visible as a change of target.
    Kart* nearer = Other(10, 100, "Nearer");
    for (int i = 0; i < 25; ++i) {
        Step();
        EXPECT_TRUE(Search(true, false));
        EXPECT_EQ(brain->ChasedEnemy(), near) << "within the cooldown the last answer stands";
    }
    const int rest = CoolDown();
    // The 25 searches of the loop have already used up part of the countdown, so they are added to
    // the frames that were left.
    EXPECT_NEAR(25 + rest, 1.0f / kStep, 1.0f) << "one second of frames";
    EXPECT_TRUE(Search(true, false));
    EXPECT_EQ(brain->ChasedEnemy(), nearer);
    // Done while the bot is still healthy, so that the refusal below comes from its health and not
    // from a running countdown.
    CoolDown();
    SetHealthPercent(bot, 20);
    EXPECT_FALSE(Search(true, false)) << "a hurt bot does not chase";
    EXPECT_EQ(brain->ChasedEnemy(), nearer) << "and changes nothing";
}

TEST_F(BotChaseTest, WithLineOfSightOnlyACastThatHitsItsMaskPicksACandidate) {
    Kart* other = Other(30, 100, "Other");
    Settings().chasingEnemies.useLineOfSight = true;
    Settings().chasingEnemies.lineOfSightMask = 0;  // nothing can be hit
    EXPECT_FALSE(Search(true, false));
    // The previous target stays when no cast hits.
    Settings().chasingEnemies.useLineOfSight = false;
    CoolDown();
    ASSERT_TRUE(Search(true, false));
    Settings().chasingEnemies.useLineOfSight = true;
    CoolDown();
    // With an empty mask no cast can hit, so the true result comes from the target kept since the
    // earlier search; not asking for a reset is part of the case.
    EXPECT_TRUE(Search(false, false));
    EXPECT_EQ(brain->ChasedEnemy(), other);
    // The content's mask (the kart layer): the cast reaches the other kart's body.
    Settings().chasingEnemies.lineOfSightMask = saved.chasingEnemies.lineOfSightMask;
    CoolDown();
    EXPECT_TRUE(Search(true, false));
    EXPECT_EQ(brain->ChasedEnemy(), other);
}

TEST_F(BotChaseTest, AChaseEndsAfterItsDrawnDuration) {
    Other(30, 100, "Other");
    ASSERT_TRUE(Search(true, false));
    // One call is enough to start the clock; after that the chase ends by its timer, with no
    // further calls. The 20 s limit leaves room beyond the longest draw of 16 s.
    brain->ChaseEnemy();
    EXPECT_TRUE(brain->IsChasingEnemy());
    const float lasted = RunUntil([&] { return brain->ChasedEnemy() == nullptr; }, 20.0f);
    EXPECT_GE(lasted, 6.0f - kStep);
    EXPECT_LE(lasted, 16.0f + kStep);
    EXPECT_FALSE(brain->IsChasingEnemy());
}

TEST_F(BotChaseTest, TheRamRollDrivesAtTheEnemyOrWithinEightMetresOfIt) {
    Kart* other = Other(30, 100, "Other");
    // Both waits are shorter than the 0.1 s run between calls, so each call to ChaseEnemy is free
    // to send exactly one request.
    Settings().chasingEnemies.updatePathInterval = 0.05f;
    Settings().pathfinding.findPathCooldown = 0.05f;
    struct Case {
        int ramChance;
        bool ram;
    };
    // A chance of 99 always rams and 0 never does, so neither case depends on luck. The first
    // takes 2 s, the countdown between them about 1 s and the second 2 s: 5 s together, less than
    // the shortest chase of 6 s, so no chase runs out midway.
    for (const Case c : {Case{99, true}, Case{0, false}}) {
        Settings().chasingEnemies.ramChance = c.ramChance;
        CoolDown();
        ASSERT_TRUE(Search(true, false));
        brain->ChaseEnemy();  // the chase's first step starts its clock only
        for (int i = 0; i < 20; ++i) {
            Run(0.1f);
            const std::size_t before = RequestsOf(bot).size();
            brain->ChaseEnemy();
            ASSERT_EQ(RequestsOf(bot).size(), before + 1) << c.ramChance;
            const Vector3 target = RequestsOf(bot).back().request.targets.front();
            const Vector3 at = other->transform()->position();
            if (c.ram) {
                EXPECT_EQ(target, at);
            } else {
                EXPECT_LE(Flat(target, at), 8.0f + 1e-3f);
                // The point beside the enemy is shifted on the ground only and keeps the enemy's
                // height.
                EXPECT_FLOAT_EQ(target.y, at.y);
            }
        }
    }
}

// Pickups and loot boxes in the world objects, made from the content's giver templates.
class BotPickupTest : public BotBrainTest {
protected:
    void SetUp() override {
        BotBrainTest::SetUp();
        Marvane::MatchSessionProperties::RegisterTokens(runtime->Tokens());
        // Registered before any test runs, since CreateGiver builds its pickups from these
        // templates.
        Marvane::ItemGiverTemplates::Register(engine->Scenes(),
                                              Model::StaticDatas::StaticDataLoader::Current()->PowerupGivers());
        bot = AddBot();
        brain = Attach(bot);
    }
    Marvane::ItemGiver* Pickup(PowerupType type, float east) {
        return Marvane::PowerupsController::CreateGiver(type, bot->transform()->position() + Vector3{east, 0, 0},
                                                        nullptr, runtime.get());
    }
    Kart* bot = nullptr;
    KartAIController* brain = nullptr;
};

TEST_F(BotPickupTest, APickupIsSoughtByTheRollTheReachAndTheSlotsItWouldFill) {
    // One pickup on the map, what the bot holds, and the chance of swapping weapons. An empty
    // weapon slot needs no roll, so 15 is as good as certain there. A held weapon is swapped only
    // if the roll passes, while a held booster is kept even at 99. In the fifth case the pickup
    // fills the empty booster slot, so the chance of 0 does not matter.
    struct Case {
        const char* what;
        PowerupType pickup;
        float east;
        PowerupType weapon, booster;
        int switchChance;
        bool found;
    };
    const PowerupType none = PowerupType::None, soda = PowerupType::SodaLauncher, nitro = PowerupType::Nitro;
    const Case cases[] = {
        {"no weapon, a weapon within 60 m", soda, 55, none, none, 15, true},
        {"no weapon, a weapon beyond 60 m", soda, 65, none, none, 15, false},
        {"holding a weapon, the roll can never pass", soda, 20, soda, none, 0, false},
        {"holding a weapon, the roll always passes", soda, 20, soda, none, 99, true},
        {"no booster, a booster", nitro, 20, soda, none, 0, true},
        {"holding a booster, a booster", nitro, 20, none, nitro, 99, false},
    };
    for (const Case& c : cases) {
        Marvane::ItemGiver* giver = Pickup(c.pickup, c.east);
        ASSERT_NE(giver, nullptr) << c.what;
        Step();
        Settings().findingPowerups.switchWeaponChance = c.switchChance;
        bot->Weapon->Type = c.weapon;
        bot->Booster->Type = c.booster;
        while (brain->FindPowerupCooldown() > 0) Step(), brain->FindPowerup();  // run the countdown out
        Run(0.7f);  // the path-request cooldown
        const std::size_t before = RequestsOf(bot).size();
        EXPECT_EQ(brain->FindPowerup(), c.found) << c.what;
        if (c.found) {
            // A find draws the next wait from 2 to 15 s, while a failed search waits exactly 2 s;
            // the value thus tells the two outcomes apart.
            EXPECT_GE(brain->FindPowerupCooldown(), 2.0f) << c.what;
            EXPECT_LE(brain->FindPowerupCooldown(), 15.0f) << c.what;
            ASSERT_EQ(RequestsOf(bot).size(), before + 1) << c.what;
            EXPECT_EQ(RequestsOf(bot).back().request.targets.front(), giver->transform()->position()) << c.what;
        } else {
            EXPECT_FLOAT_EQ(brain->FindPowerupCooldown(), 2.0f) << c.what;
        }
        // Removed at once, so the next case's search cannot find this pickup.
        Engine::Object::DestroyImmediate(giver->gameObject());
    }
}

TEST_F(BotPickupTest, WithBothSlotsFullTheCountdownRunsBelowZero) {
    Pickup(PowerupType::Nitro, 20);
    Step();
    bot->Weapon->Type = PowerupType::SodaLauncher;
    bot->Booster->Type = PowerupType::Nitro;
    EXPECT_FALSE(brain->FindPowerup());
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_FALSE(brain->FindPowerup());
    }
    // The countdown falls by one step per call, not per frame: one call before the loop and ten
    // inside it make 11. Full slots stop the search but not the countdown.
    EXPECT_NEAR(brain->FindPowerupCooldown(), -11 * kStep, 1e-4f);
    bot->Booster->Type = PowerupType::None;
    EXPECT_TRUE(brain->FindPowerup()) << "a search at once when a slot empties";
}

TEST_F(BotPickupTest, APatrolSeeksTheLootBoxFirstWhenLootBoxesArePrioritised) {
    Marvane::ItemGiver* pickup = Pickup(PowerupType::SodaLauncher, 10);
    Engine::GameObject* boxObject = MakeObject("Loot box");
    // The box stands at 12 m and the pickup at 10 m, so choosing the box shows that the setting
    // decides and not the distance.
    boxObject->transform()->SetPosition(bot->transform()->position() + Vector3{0, 0, 12});
    boxObject->AddComponent<Marvane::LootboxGiver>();
    // A frame has to pass before the new box is listed in the world objects, which the next line
    // relies on.
    Step();
    ASSERT_EQ(gameplay.WorldObjects()->Lootboxes.size(), 1u);
    for (bool prioritised : {true, false}) {
        Settings().findingTrophyBoxes.prioritizeOverPowerups = prioritised;
        Run(15.0f);  // both countdowns and the path cooldown run out (the round does not run)
        while (brain->FindPowerupCooldown() > 0 || brain->FindTrophyBoxCooldown() > 0) {
            Step();
            // Above zero a call only counts down; at zero it would search and start a new wait.
            // Each countdown is therefore guarded on its own, so that the one that ends first
            // stays ready for the patrol step below.
            if (brain->FindPowerupCooldown() > 0) brain->FindPowerup();
            if (brain->FindTrophyBoxCooldown() > 0) brain->FindTrophyBox();
        }
        Run(0.7f);
        brain->Patroling();
        ASSERT_FALSE(RequestsOf(bot).empty());
        const Vector3 target = RequestsOf(bot).back().request.targets.front();
        EXPECT_EQ(target, prioritised ? boxObject->transform()->position() : pickup->transform()->position())
            << prioritised;
    }
}

TEST_F(BotBrainTest, ARevivalDelaysTheObjectiveByTwoToElevenSeconds) {
    Kart* bot = AddBot();
    Kart* other = AddBot({30, 0, 0}, "Other");
    KartAIController* brain = Attach(bot);
    auto* lives = dynamic_cast<Marvane::DeathControllerImmortal*>(karts.DeathController());
    ASSERT_NE(lives, nullptr);
    lives->OnRevive.Raise(other);
    // One second more than the longest delay, so a brain that wrongly took the other kart's
    // revival as its own would have set the flag by now.
    Run(12.0f);
    EXPECT_FALSE(brain->NeedsToMoveToObjective()) << "another kart's revival";
    for (int i = 0; i < 5; ++i) {
        lives->OnRevive.Raise(bot);
        // From the second pass on the flag is already set by the pass before, so this checks that
        // a revival clears it at once and starts a fresh delay.
        EXPECT_FALSE(brain->NeedsToMoveToObjective());
        const float delay = RunUntil([&] { return brain->NeedsToMoveToObjective(); }, 12.0f);
        EXPECT_GE(delay, 2.0f - kStep);
        EXPECT_LE(delay, 11.0f + kStep);
    }
}

TEST_F(BotBrainTest, TheDeadWatchLogsItsErrorOnlyAfterFiveSeconds) {
    Kart* bot = AddBot();
    Attach(bot);
    // The round has to run, because damage is refused before it starts.
    StartRound();
    Step();
    Marvane::DamageParameters lethal(100000, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    bot->Health->TakeDamage(lethal);
    ASSERT_EQ(bot->Health->CurrentValue(), 0);
    logs->Clear();
    // The two runs bracket the five-second limit at 4.9 s and 5.1 s.
    Run(4.9f);
    EXPECT_EQ(logs->Count("is moving dead?"), 0);
    Run(0.2f);
    EXPECT_GE(logs->Count("Bot is moving dead? hp = 0"), 1);
}

// The gameplay scene of a round that has no objectives controller.
class BotWithoutObjectivesTest : public BotBrainTest {
protected:
    BotWithoutObjectivesTest() { withObjectives = false; }
};

TEST_F(BotWithoutObjectivesTest, ARoundWithoutObjectivesLogsOneWarningAndTheBotPatrols) {
    ASSERT_EQ(objectives(), nullptr);
    Kart* bot = AddBot();
    KartAIController* brain = Attach(bot);
    logs->Clear();
    StartRound();
    // Started twice on purpose: the warning must still be logged only once.
    StartRound();
    Run(1.0f);
    EXPECT_EQ(logs->Count("the bot only patrols"), 1);
    EXPECT_EQ(brain->StateMachine()->CurrentAIState(), brain->PatrolState());
    EXPECT_FALSE(RequestsOf(bot).empty());
}

TEST_F(BotBrainTest, ADestroyedBrainsTimersAreKilledAndNeverFire) {
    Kart* bot = AddBot();
    Kart* other = AddBot({30, 0, 0}, "Other");
    KartAIController* brain = Attach(bot);
    // Every timer the brain has: the path cooldown and the patrol point (a patrol step), the
    // objective delay, the search pause (tracked) and the chase's clock.
    brain->Patroling();
    brain->DelayMovingToObjective(1.0f, 2.0f);
    brain->Movement().OnPathError.Raise();
    // Speed and the line-of-sight setting are arranged so that the search accepts the other kart,
    // since the chase clock needs a chosen enemy.
    bot->velMag = 1000.0f;
    Settings().chasingEnemies.useLineOfSight = false;
    ASSERT_TRUE(brain->FindEnemyToChase(true, false));
    bot->velMag = 0.0f;
    brain->ChaseEnemy();
    ASSERT_EQ(brain->ChasedEnemy(), other);
    // Handles are copied out while the brain still exists; they are what remains to ask once it
    // has been destroyed.
    const std::vector<Tweening::SequenceHandle> timers = brain->Timers();
    ASSERT_EQ(timers.size(), 5u);
    for (const auto& t : timers) ASSERT_TRUE(t->IsActive());

    Engine::Object::Destroy(brain);
    // Destroy is deferred, so a frame is needed before the component is really gone and its timers
    // are killed.
    Step();
    for (const auto& t : timers) EXPECT_FALSE(t->IsActive());
    // Long past every timer's end: under the sanitizers a timer writing into the freed brain
    // would be reported here.
    Run(30.0f);
    EXPECT_EQ(bot->GetComponent<KartAIController>(), nullptr);
}

}  // namespace
