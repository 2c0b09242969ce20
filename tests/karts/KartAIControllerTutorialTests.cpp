/*
 * Drives a bot kart with the tutorial brain over three waypoints and checks the visiting order,
 * the number of path requests and what remains after a stop. SetUp scans the map first, then
 * starts the competing seekers, and adds the brain last, once the kart is registered and the round
 * runs. A listener on the path queue gathers the bot's destinations in requested, which the first
 * test compares with the waypoints. TearDown releases both event tokens, since the listeners point
 * back into the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/ServiceLocator.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartAIControllerTutorial.h"
#include "karts/KartInput.h"
#include "match/KartManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace {

using Engine::Vector3;
using Marvane::AI::KartAIControllerTutorial;
using TarnwellKartPhysics::Kart;

// Height is left out, so a waypoint placed at y = 0 measures the same whatever the ground height
// under the kart.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The tutorial's opponent on botarena (scanned on the first frame), from the spawn corner along
// three waypoints that zigzag across the open south-west quarter, the round running. The path
// search is busy: one search a frame and five other seekers always waiting, so each answer comes
// some frames after its request, as in a scene where others search too.
class TutorialBotTest : public MarvaneTest::GameKartFixture {
protected:
    TutorialBotTest() { mapName = "botarena"; }
    void SetUp() override {
        GameKartFixture::SetUp();
        MakeObject("App")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        Frame(kStep);  // the scan
        finder = Nav::Pathfinder::active();
        ASSERT_NE(finder, nullptr);
        // The zero time budget is what holds the search to one request a frame.
        finder->maxFrameTimeMs = 0;
        // Traffic requests raise the same event, so the seeker is compared before recording. The
        // null check matters in the last test, which clears bot and then runs more frames.
        requestToken = finder->OnRequestQueued().Subscribe([this](const Nav::PathRequest& r) {
            if (bot != nullptr && r.seeker == bot->GetComponent<Nav::Seeker>() && !r.targets.empty())
                requested.push_back(r.targets.back());
        });
        for (int i = 0; i < 5; ++i) traffic.push_back(MakeObject("Traffic")->AddComponent<Nav::Seeker>());
        // A seeker whose path has arrived asks again before the next frame, which refills the
        // queue for as long as the subscription lasts.
        trafficToken = Engine::Engine::BeforeFrame().Subscribe([this] {
            for (Nav::Seeker* seeker : traffic)
                if (seeker->IsDone()) seeker->StartPath({-80, 0, 80}, {80, 0, -80}, [](Nav::Path&) {});
        });
        for (Vector3 at : {Vector3{-60, 0, -78}, Vector3{-42, 0, -62}, Vector3{-22, 0, -78}}) {
            Engine::GameObject* point = MakeObject("Waypoint");
            point->transform()->SetPosition(at);
            waypoints.push_back(point->transform());
        }
        bot = AddKart({.marker = "SpawnCorner", .heading = 45, .name = "Opponent"});
        karts.AddKart(bot);
        StartRound();
        brain = bot->gameObject()->AddComponent<KartAIControllerTutorial>();
        Frame(kStep);
        // Five requests wait and one is answered in the frame, so four are left.
        ASSERT_GE(finder->Queued(), 4u) << "the search is busy";
    }
    void TearDown() override {
        // finder is still null if SetUp failed at its assertion, because GoogleTest runs TearDown
        // after a fatal failure too.
        if (finder) finder->OnRequestQueued().Unsubscribe(requestToken);
        Engine::Engine::BeforeFrame().Unsubscribe(trafficToken);
        karts.Dispose();
        GameKartFixture::TearDown();
    }

    Marvane::KartManager karts;
    Nav::Pathfinder* finder = nullptr;
    Engine::EventToken requestToken = 0;
    Engine::EventToken trafficToken = 0;
    std::vector<Nav::Seeker*> traffic;
    std::vector<Vector3> requested;
    std::vector<Engine::Transform*> waypoints;
    Kart* bot = nullptr;
    KartAIControllerTutorial* brain = nullptr;
};

TEST_F(TutorialBotTest, DrivesEachWaypointInTurnCompletesOnceAndAfterStopHoldsTheInputsAtZero) {
    ASSERT_EQ(brain->StateMachine(), nullptr) << "no state machine";
    int completions = 0;
    brain->FollowPath(waypoints, [&] { ++completions; });

    // Which waypoint the kart came within 10 m of, in order of the first visit.
    std::vector<int> visited;
    float seconds = 0;
    // The limit counts simulated seconds, so a kart that gets lost ends the loop and fails the
    // assertion below instead of hanging the run.
    while (completions == 0 && seconds < 60) {
        Frame(kStep);
        seconds += kStep;
        // An index is added only when it is higher than the last one, so lingering near a waypoint
        // adds nothing. A kart that went 0, 2, 1 would leave {0, 2} and fail. Neighbouring
        // waypoints lie at least 24 m apart, so their 10 m circles do not overlap.
        for (int i = 0; i < 3; ++i)
            if (Flat(bot->transform()->position(), waypoints[i]->position()) < 10 &&
                (visited.empty() || visited.back() < i))
                visited.push_back(i);
    }
    ASSERT_EQ(completions, 1) << "the last waypoint reached within 60 s";
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2})) << "each waypoint driven to in turn";
    ASSERT_EQ(requested.size(), 3u) << "one path per waypoint: none skipped while the next was pending";
    for (int i = 0; i < 3; ++i) EXPECT_LT(Flat(requested[i], waypoints[i]->position()), 0.5f) << i;

    // Waiting at the end keeps the end reached: the completion does not run again.
    for (int i = 0; i < 50; ++i) Frame(kStep);
    EXPECT_EQ(completions, 1);

    brain->Stop();
    // The components are counted two frames after the stop, once the driver has gone and its
    // replacement has arrived.
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(bot->GetComponent<TarnwellKartPhysics::BasicWaypointFollowerDrift>(), nullptr);
    auto inputs = bot->gameObject()->GetComponents<TarnwellKartPhysics::KartInput>();
    ASSERT_EQ(inputs.size(), 1u) << "one plain input in the driver's place";
    for (int i = 0; i < 100; ++i) {
        Frame(kStep);
        ASSERT_EQ(bot->accelInput, 0.0f);
        ASSERT_EQ(bot->brakeInput, 0.0f);
        ASSERT_EQ(bot->steerInput, 0.0f);
    }
    EXPECT_TRUE(brain->Stopped());
    EXPECT_EQ(requested.size(), 3u) << "no path after the stop";
}

TEST_F(TutorialBotTest, AStoppedKartDestroyedBeforeTheNextFrameGetsNoInput) {
    brain->Stop();
    Engine::Object::Destroy(bot->gameObject());
    // The request listener reads bot, so the pointer is cleared before the frames in which the
    // destroyed kart disappears.
    bot = nullptr;
    Frame(kStep);
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(Engine::GameObject::Find("Opponent"), nullptr);
    EXPECT_FALSE(logs->Contains("Exception")) << "the late input found no kart and did nothing";
}

}  // namespace
