/*
 * Tests two layers of bot driving on a kart that physics cannot move. In the movement tests a
 * target becomes a path request, the pathfinder answers during a frame, and the movement's Update
 * then follows the path, aims the driver and counts the time the kart stays still. The driver
 * tests skip the movement and set the target themselves, then read the accelerator, brake,
 * steering, reverse and drift the driver chooses. The kart, its start position and the open graph
 * around it are shared through one fixture, and offsets are measured from that start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karts/AISettings.h"
#include "karts/BasicWaypoint.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/KartAIMovement.h"
#include "karts/KartPathfindingModifier.h"
#include "match/UnstuckController.h"
#include "platform/nav/PathModifier.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameKartFixture.h"

namespace {

using Engine::Vector3;
using Marvane::AI::KartAIMovement;
using Marvane::AI::MovementType;
using TarnwellKartPhysics::BasicWaypoint;
using TarnwellKartPhysics::BasicWaypointFollowerDrift;
using TarnwellKartPhysics::Kart;

// A bot kart on testground with a seeker and the drift driver, over a flat 120 x 120 m graph at
// the kart's height (so the test decides where the ground is walkable, not the map).
class KartAIMovementTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        kart = AddKart({.name = "Bot"});
        Frame(kStep);
        kart->rb->SetKinematic(true);  // only the test moves it
        // Read after the first frame and once the kart is kinematic, so it stays valid as the
        // graph's centre and as the origin of the test offsets.
        start = kart->transform()->position();
        finder = MakeObject("Pathfinder")->AddComponent<Nav::Pathfinder>();
        Nav::GridGraphSettings grid;
        grid.center = start;
        grid.width = grid.depth = 120;
        Nav::GridGraph& g = finder->AddGraph(grid);
        g.SetWalkable(std::vector<bool>(120 * 120, true));
        seeker = kart->gameObject()->AddComponent<Nav::Seeker>();
        driver = kart->gameObject()->AddComponent<BasicWaypointFollowerDrift>();
        // The seeker and the driver are handed over here, so both components must be on the kart
        // first.
        movement.Init(kart, seeker, driver, &settings, false);
    }
    // One frame, then the movement's step, as the bot brain runs it.
    void Step(float dt = 0.1f) {
        // The frame comes first because path answers arrive in it. Calling Update alone, as some
        // tests do, therefore shows the movement while a request is still pending.
        Frame(dt);
        movement.Update();
    }
    void Place(Vector3 offset) { kart->transform()->SetPosition(start + offset); }

    Marvane::AISettings settings;
    KartAIMovement movement;
    Kart* kart = nullptr;
    Vector3 start;
    Nav::Pathfinder* finder = nullptr;
    Nav::Seeker* seeker = nullptr;
    BasicWaypointFollowerDrift* driver = nullptr;
};

// SetUp adds only the seeker and the driver itself, so modifiers found on the kart come from Init.
TEST_F(KartAIMovementTest, InitAddsTheSmoothingAndTurnRadiusModifiers) {
    EXPECT_NE(kart->GetComponent<Nav::SimpleSmoothModifier>(), nullptr);
    EXPECT_NE(kart->GetComponent<Marvane::AI::KartPathfindingModifier>(), nullptr);
    ASSERT_NE(movement.UnstuckController(), nullptr);
    EXPECT_EQ(movement.UnstuckController()->Owner(), kart);
}

TEST_F(KartAIMovementTest, TheAdvanceDistanceFollowsTheRequestType) {
    struct Case {
        const char* what;
        std::vector<std::string> requests;  // "patrol", "powerups" or "multi", in order
        float expected;
    };
    const Case cases[] = {
        {"patrol", {"patrol"}, 8},
        {"powerups", {"powerups"}, 6},
        {"several targets first: the patrol distance", {"multi"}, 8},
        {"several targets keep the last single one's", {"powerups", "multi"}, 6},
        {"the latest single request wins", {"powerups", "patrol"}, 8},
    };
    for (const Case& c : cases) {
        // A new movement for each case keeps the distance of the previous one out. The powerups
        // case ends at 6, and the lone several-targets case after it expects 8.
        KartAIMovement m;
        m.Init(kart, seeker, driver, &settings, true);
        for (const auto& r : c.requests) {
            if (r == "patrol") m.SetPathTarget(start + Vector3{0, 0, 30}, MovementType::Patroling);
            if (r == "powerups") m.SetPathTarget(start + Vector3{0, 0, 30}, MovementType::FindingPowerups);
            if (r == "multi") m.StartMultiTargetPath({start + Vector3{0, 0, 30}, start + Vector3{30, 0, 0}}, false);
        }
        EXPECT_FLOAT_EQ(m.NextWaypointDistance(), c.expected) << c.what;
        // No frame has run since the request, so it cannot have been answered.
        EXPECT_TRUE(m.PathPending) << c.what;
    }
}

TEST_F(KartAIMovementTest, NearTheEndEveryStepReportsItAndTheOldPathStaysUntilTheNewAnswer) {
    int reached = 0;
    movement.OnReachedEndOfPath.Subscribe([&] { ++reached; });
    // The target is 5 m away, inside the patrol advance distance of 8 m, so the kart is at the end
    // as soon as the path arrives.
    movement.SetPathTarget(start + Vector3{0, 0, 5}, MovementType::Patroling);
    Step();
    ASSERT_FALSE(movement.PathPending);
    ASSERT_NE(movement.CurrentPath(), nullptr);
    EXPECT_EQ(reached, 1);
    // Update runs without a frame, so each report comes from the step itself and not from a new
    // path: the count goes 2, 3, 4.
    for (int k = 2; k <= 4; ++k) {
        movement.Update();
        EXPECT_EQ(reached, k);
        EXPECT_TRUE(movement.ReachedEndOfPath);
    }
    // A copy, not a reference, or the comparison below would hold the path against itself.
    const auto oldPath = *movement.CurrentPath();
    movement.SetPathTarget(start + Vector3{0, 0, 50}, MovementType::Patroling);
    movement.Update();  // the answer has not come yet
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(*movement.CurrentPath(), oldPath);
    // This frame brings the answer. The new end is 50 m off, so the count stays at the 5 reached
    // while the old path was in use.
    Step();
    EXPECT_FALSE(movement.ReachedEndOfPath);
    EXPECT_EQ(reached, 5);
    // Open ground smooths to one straight run: past its start the driver aims at the destination.
    EXPECT_NEAR(Vector3::Distance(movement.CurrentPath()->back(), start + Vector3{0, 0, 50}), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(driver->Target(), start + Vector3{0, 0, 50}), 0.0f, 1e-3f);
}

// Works through the stuck timer in steps of 0.1 s: a partial wait, a restart caused by moving, and
// a full wait that starts the unstuck countdown.
TEST_F(KartAIMovementTest, OnlyUnbrokenTimeWithinOneMetreCountsAndFiveSecondsOfItUnsticks) {
    movement.SetPathTarget(start + Vector3{0, 0, 50}, MovementType::Patroling);
    Step();
    ASSERT_NE(movement.CurrentPath(), nullptr);
    for (int k = 0; k < 30; ++k) Step();  // 3 s still
    // 30 steps of 0.1 s make 3 s. The tolerance leaves room for the step that fetched the path,
    // which may count as well.
    EXPECT_NEAR(movement.StuckDuration(), 3.0f, 0.15f);
    // 1.5 m is just over the one metre that still counts as standing still.
    Place({0.0f, 0, -1.5f});  // away from the anchor (and from the path's points): the count restarts
    Step();
    EXPECT_EQ(movement.StuckDuration(), 0.0f);
    for (int k = 0; k < 45; ++k) Step();
    EXPECT_FALSE(movement.Stuck) << "4.5 s since the restart";
    EXPECT_EQ(movement.UnstuckController()->UnstuckProgress(), 0.0f);
    // 45 steps gave 4.5 s, and six more make 5.1 s, past the limit of five.
    for (int k = 0; k < 6; ++k) Step();
    EXPECT_TRUE(movement.Stuck);
    EXPECT_GT(movement.UnstuckController()->UnstuckProgress(), 0.0f);
    // The movement waits while the countdown runs.
    const float before = movement.StuckDuration();
    Step();
    EXPECT_EQ(movement.StuckDuration(), before);
}

// These tests send the movement no request and do not update it, so the target the driver sees is
// the one the test set.
class DriverTest : public KartAIMovementTest {};

TEST_F(DriverTest, ATargetStraightBehindGivesFullLockTheLeastAcceleratorAndUpToAFifthOfBrake) {
    const Vector3 back = -kart->rotator->forward();
    driver->SetTargetPoint(kart->transform()->position() + back * 20.0f);
    struct Case {
        float speed;
        float brake;
    };
    // The expected brake equals the speed until it reaches 0.2: speed 0.1 gives 0.1, and speed 3
    // is held at 0.2.
    for (const Case& c : {Case{0, 0}, Case{0.1f, 0.1f}, Case{3, 0.2f}}) {
        kart->velMag = c.speed;
        driver->Update();
        EXPECT_FLOAT_EQ(driver->targetAccel, 0.5f) << c.speed;
        EXPECT_NEAR(driver->targetBrake, c.brake, 1e-4f) << c.speed;
        // Only the size of the lock is checked, as a target straight behind lies on neither side.
        EXPECT_FLOAT_EQ(std::fabs(driver->targetSteer), 1.0f) << c.speed;
    }
}

TEST_F(DriverTest, StallingForThreeSecondsReversesForOneSteeringAwayFromTheTarget) {
    const Vector3 right = kart->rotator->right(), fwd = kart->rotator->forward();
    driver->SetTargetPoint(kart->transform()->position() + fwd * 20.0f + right * 10.0f);
    // With this at 1 the lock expected while reversing is a full -1.
    driver->reverse.reverseSteer = 1.0f;
    for (int k = 0; k < 30; ++k) Frame(0.1f);  // the kart is held still: speed 0
    EXPECT_FALSE(driver->reverse.reversing);
    // The frames so far add up to 3 s, and this longer one takes the stall clearly past the
    // threshold.
    Frame(0.15f);
    ASSERT_TRUE(driver->reverse.reversing);
    Frame(0.1f);
    EXPECT_EQ(driver->targetAccel, 0.0f);
    EXPECT_EQ(driver->targetBrake, 1.0f);
    EXPECT_EQ(driver->targetSteer, -1.0f) << "the target is to the right";
    // Together with the frame above these make 1.1 s of reversing, more than the one second it
    // lasts. The steering then turns positive again, towards the target on the right.
    for (int k = 0; k < 10; ++k) Frame(0.1f);
    EXPECT_FALSE(driver->reverse.reversing);
    EXPECT_GT(driver->targetSteer, 0.0f);
}

TEST_F(DriverTest, TheChainDriverDriftsIntoSharpTurnsAtSpeedAndStopsOnStraights) {
    const Vector3 pos = kart->transform()->position(), fwd = kart->rotator->forward(), right = kart->rotator->right();
    auto marker = [&](Vector3 at) {
        auto* w = MakeObject("Waypoint")->AddComponent<BasicWaypoint>();
        w->transform()->SetPosition(at);
        return w;
    };
    BasicWaypoint* ahead = marker(pos + fwd * 30.0f);
    // From ahead to this marker the way runs purely to the right, at a right angle to the kart's
    // heading.
    BasicWaypoint* turn = marker(pos + fwd * 30.0f + right * 30.0f);
    BasicWaypoint* straight = marker(pos + fwd * 60.0f);
    // The fixture made the body kinematic, but here the drift depends on a velocity given to it.
    kart->rb->SetKinematic(false);
    struct Case {
        const char* what;
        BasicWaypoint* next;
        float speed;  // rigid-body speed
        bool drifting;
    };
    // The order matters because the drifting flag carries over from case to case. The first case
    // switches it on, so the second shows it ending, and the third starts with it off and shows
    // that a slow kart does not start one.
    const Case cases[] = {
        {"a right-angle turn at speed", turn, 100, true},
        {"a straight ends the drift", straight, 100, false},
        {"a right-angle turn crawling", turn, 10, false},  // |0 + 1| x 0.2 stays under 1
    };
    for (const Case& c : cases) {
        // The link is changed before the marker is set as the target, so the driver meets the new
        // turn from the start.
        ahead->nextPoint = c.next;
        driver->SetTargetPoint(ahead);
        kart->rb->SetVelocity(fwd * c.speed);
        driver->Update();
        EXPECT_EQ(driver->drifting, c.drifting) << c.what;
    }
    // A point target has no next marker: never a drift.
    driver->SetTargetPoint(pos + right * 30.0f);
    // Cleared by hand so that the result below can only come from the Update that follows.
    driver->drifting = false;
    kart->rb->SetVelocity(fwd * 100.0f);
    driver->Update();
    EXPECT_FALSE(driver->drifting);
}

}  // namespace
