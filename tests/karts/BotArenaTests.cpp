/*
 * Drives bots over the "botarena" map using the navigation grid scanned from it. The fixture loads
 * the map, runs one frame so the scan happens, and keeps the pathfinder whose single graph the
 * tests query. The bot's movement is a plain member of the fixture, so a test calls its Update by
 * hand after a frame, and time is counted in steps of kStep. The tests cover the scanned grid and
 * the scene left behind, a drive around obstacles, and the rescue of a bot that cannot move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karts/AISettings.h"
#include "karts/BasicWaypoint.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/GroundSurface.h"
#include "karts/KartAIMovement.h"
#include "karts/PathfindingMarkers.h"
#include "match/UnstuckController.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/Collider.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Marvane::AI::KartAIMovement;
using Marvane::AI::MovementType;
using TarnwellKartPhysics::BasicWaypoint;
using TarnwellKartPhysics::BasicWaypointFollowerDrift;
using TarnwellKartPhysics::Kart;

// The bots' test map, scanned by its scanner on the first frame, with game karts on it.
class BotArenaTest : public MarvaneTest::GameKartFixture {
protected:
    // gtest runs the constructor before SetUp, so the name is in place when the base fixture's
    // SetUp runs.
    BotArenaTest() { mapName = "botarena"; }
    void SetUp() override {
        GameKartFixture::SetUp();
        MakeObject("App")->AddComponent<MarvaneTest::TestAppRoot>();  // the unstuck countdown's tick
        Frame(kStep);  // the scanner starts: the graph is scanned
        finder = Nav::Pathfinder::active();
        ASSERT_NE(finder, nullptr);
        // graph() takes the front of this list, so exactly one graph is required. A fatal failure
        // here keeps gtest from running the test body.
        ASSERT_EQ(finder->graphs().size(), 1u);
    }

    const Nav::GridNode& NodeAt(Vector3 point) {
        int x = 0, z = 0;
        graph().CellOf(point, x, z);
        return graph().Node(x, z);
    }
    const Nav::GridGraph& graph() { return finder->graphs().front(); }
    // A child of the map's root, active or not.
    static GameObject* Part(const std::string& name) {
        // Walks the root's children because GameObject::Find does not return inactive objects, as
        // the check on BlockerArea below shows.
        for (Engine::Transform* child : GameObject::Find("botarena")->transform()->Children())
            if (child->gameObject()->name() == name) return child->gameObject();
        // ADD_FAILURE records the failure without leaving the function, so the caller then gets
        // null.
        ADD_FAILURE() << name;
        return nullptr;
    }

    // A bot on the corner spawn with its seeker, driver and movement, as the bot brain sets it up.
    Kart* AddBot() {
        Kart* kart = AddKart({.marker = "SpawnCorner", .heading = 45, .name = "Bot"});
        seeker = kart->gameObject()->AddComponent<Nav::Seeker>();
        driver = kart->gameObject()->AddComponent<BasicWaypointFollowerDrift>();
        // Movement receives pointers to the fixture's own settings and gameplay, which have to
        // outlive it.
        movement.Init(kart, seeker, driver, &settings, false, nullptr, &gameplay);
        return kart;
    }

    Nav::Pathfinder* finder = nullptr;
    // Declared before movement, so it is destroyed after the object that holds its address.
    Marvane::AISettings settings;
    KartAIMovement movement;
    Nav::Seeker* seeker = nullptr;
    BasicWaypointFollowerDrift* driver = nullptr;
};

TEST_F(BotArenaTest, TheMapsGraphSeesThroughItsMarkersWhichAreUndoneAfterTheScan) {
    EXPECT_EQ(graph().width(), 200);
    EXPECT_EQ(graph().depth(), 200);
    struct Case {
        const char* what;
        Vector3 at;
        bool walkable;
    };
    // The tunnel rows belong together: a point under the roof is walkable while the scan wall 3.75
    // m beside it is not, so the scan must look through the roof and still see the wall.
    const Case cases[] = {
        {"open ground", {-60, 0, 0}, true},
        {"an obstacle-layer box", {0, 0, -40}, false},
        {"the other obstacle box", {-40, 0, 30}, false},
        {"the box marked as an obstacle", {40, 0, 20}, false},
        {"the blocker area", {60, 0, -70}, false},
        {"inside the tunnel, under its body and roof", {-70, 0, -50}, true},
        {"the tunnel's scan wall", {-73.75f, 0, -50}, false},
        {"the road", {0, 0, 80}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(NodeAt(c.at).walkable, c.walkable) << c.what;
    // A probe stopped by the roof would have put this node at roof height instead of 0.
    EXPECT_NEAR(NodeAt({-70, 0, -50}).position.y, 0.0f, 1e-3f) << "the probe reached the tunnel floor";
    EXPECT_EQ(NodeAt({-70, 0, -50}).area, NodeAt({-60, 0, 0}).area);

    // From here the scene itself is checked, not the grid. The blocker area is inactive although
    // its node is blocked, and the tunnel's body and roof are solid although the node under them
    // is walkable: the changes made for the scan last no longer than the scan.
    EXPECT_EQ(GameObject::Find("Crate")->layer(), Engine::LayerMask::Default);
    EXPECT_EQ(GameObject::Find("BlockerArea"), nullptr);
    EXPECT_FALSE(Part("BlockerArea")->activeSelf());
    EXPECT_FALSE(GameObject::Find("TunnelRoof")->GetComponent<Engine::BoxCollider>()->isTrigger());
    EXPECT_TRUE(GameObject::Find("Tunnel")->GetComponent<Engine::MeshCollider>()->enabled());
    EXPECT_FALSE(GameObject::Find("TunnelWallLeft")->GetComponent<Engine::BoxCollider>()->enabled());

    // The road points sit under the road surface; the waypoints chain into a loop.
    GameObject* road = GameObject::Find("MainRoad");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetComponent<TarnwellKartPhysics::GroundSurface>()->GetProps()->type,
              TarnwellKartPhysics::GroundSurfaceType::DefaultRoad);
    // The comparison below adds 0 or 1 per child, so this counts the children bearing the name
    // that UnstuckController defines.
    int points = 0;
    for (Engine::Transform* child : road->transform()->Children())
        points += child->gameObject()->name() == Marvane::UnstuckController::ROAD_NAME;
    EXPECT_EQ(points, 5);
    BasicWaypoint* a = GameObject::Find("LoopA")->GetComponent<BasicWaypoint>();
    ASSERT_NE(a->nextPoint, nullptr);
    // Three hops lead back to the start, so the loop has three waypoints.
    EXPECT_EQ(a->nextPoint->nextPoint->nextPoint, a);
    EXPECT_FLOAT_EQ(a->radius, 4.0f);
}

TEST_F(BotArenaTest, ABotDrivesAroundTheObstaclesToAPointOneHundredAndFiftyMetresAway) {
    Kart* kart = AddBot();
    StartRound();
    const Vector3 target{50, 0, -10};
    // Guards the premise of the test: if the spawn or target moved closer, the drive would prove
    // less.
    ASSERT_GT(Vector3::Distance(kart->transform()->position(), target), 150.0f);
    movement.SetPathTarget(target, MovementType::Patroling);
    bool checked = false;
    float seconds = 0;
    bool arrived = false;
    // The limit asks for a modest pace: at least 142 m to the 8 m arrival circle in 40 s is about
    // 3.6 m/s in a straight line.
    while (seconds < 40.0f && !arrived) {
        Frame(kStep);
        movement.Update();
        seconds += kStep;
        // The path is examined once, on the first update that has one. The check of this flag
        // after the loop fails if no path ever came.
        if (movement.CurrentPath() && !checked) {
            checked = true;
            for (const Vector3& p : *movement.CurrentPath()) EXPECT_TRUE(NodeAt(p).walkable) << p.x << ", " << p.z;
            // A straight run needs no more than a start and an end, so a third point means a
            // detour.
            EXPECT_GT(movement.CurrentPath()->size(), 2u) << "the straight line is blocked";
        }
        EXPECT_FALSE(movement.Stuck) << seconds;
        EXPECT_EQ(movement.UnstuckController()->UnstuckProgress(), 0.0f) << seconds;
        arrived = Vector3::Distance(kart->transform()->position(), target) < 8.0f;
    }
    EXPECT_TRUE(arrived) << "after " << seconds << " s the kart is at " << kart->transform()->position().x << ", "
                         << kart->transform()->position().z;
    EXPECT_TRUE(checked);
}

TEST_F(BotArenaTest, AFrozenBotIsPlacedAboveTheNearestFreeRoadPointElevenSecondsLater) {
    Kart* kart = AddBot();
    StartRound();
    movement.SetPathTarget({50, 0, -10}, MovementType::Patroling);
    Frame(kStep);
    movement.Update();
    // The bot must have a path before it is frozen, so that it is a bot kept from following its
    // route, not an idle one.
    ASSERT_NE(movement.CurrentPath(), nullptr);
    // The kart stays where it is; the road point nearest the corner is the west end of the road.
    kart->SetVehicleStatus({false, false}, 0);
    float seconds = 0;
    // First phase: the frozen bot is declared stuck after 5 s, and the limit of 6 s ends the loop
    // if that never happens.
    while (!movement.Stuck && seconds < 6.0f) {
        Frame(kStep);
        movement.Update();
        seconds += kStep;
    }
    EXPECT_NEAR(seconds, 5.0f, 0.05f);
    // The countdown must already be running here, or the next loop would end before its first
    // step.
    ASSERT_GT(movement.UnstuckController()->UnstuckProgress(), 0.0f);
    const Vector3 before = kart->transform()->position();
    while (movement.UnstuckController()->UnstuckProgress() > 0.0f && seconds < 12.0f) {
        Frame(kStep);
        movement.Update();
        seconds += kStep;
    }
    // The clock was not reset between the loops, so 11 s is 5 s until stuck plus 6 s of countdown.
    EXPECT_NEAR(seconds, 11.0f, 0.05f);
    const Vector3 after = kart->transform()->position();
    EXPECT_NE(after, before);
    // x = -80, z = 80 is the west end of the road, the free road point nearest the corner spawn.
    EXPECT_NEAR(Vector3::Distance(after, Vector3{-80, 1, 80}), 0.0f, 1e-3f);
    EXPECT_TRUE(logs->Contains("<color=orange>Unstuck finished for Bot!</color>"));
}

}  // namespace
