#include <gtest/gtest.h>

#include "karts/PathfindingMarkers.h"
#include "platform/engine/Scene.h"
#include "platform/nav/NavTestSupport.h"
#include "platform/physics/Physics.h"

using namespace Engine;
using Marvane::AI::PathfindingBlockerArea;
using Marvane::AI::PathfindingObstacle;
using Marvane::AI::PathfindingScanner;
using Marvane::AI::PathfindingTunnel;
using Marvane::AI::PathfindingTunnelRoof;
using Marvane::AI::WaypointPositionFixer;

namespace {

class PathfindingMarkersTest : public NavTest::NavFixture {};

// Cell (x, z) of a 20 x 20 grid of 1 m cells on the origin has its centre at (x - 9.5, z - 9.5).
Vector3 At(int x, int z, float y = 0.0f) { return {static_cast<float>(x) - 9.5f, y, static_cast<float>(z) - 9.5f}; }

TEST_F(PathfindingMarkersTest, TheScanSeesThePreparedMarkersAndAfterItEveryChangeIsUndone) {
    finder->AddGraph(Grid(20, 20));
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, LayerMask::Default);
    GameObject* rock;
    GameObject* blocker;
    GameObject* roof;
    BoxCollider* body;
    BoxCollider* wall;
    {
        BuildScope scope;
        // A prop on a layer the graph ignores, marked as an obstacle.
        rock = Box("Rock", At(3, 3, 0.5f), {0.8f, 1, 0.8f}, 4);
        rock->AddComponent<PathfindingObstacle>();
        // A box over a stretch of ground the bots must not drive.
        blocker = Box("Blocker", At(15, 15, 0.5f), {2.8f, 1, 2.8f}, 4);
        blocker->AddComponent<PathfindingBlockerArea>();
        // A tunnel body over cells x 8..11, z 5: solid in play, out of the way in the scan, with a
        // wall along x = 12 for the scan only.
        body = Box("TunnelBody", At(9, 5, 0.5f) + Vector3{0.5f, 0, 0}, {3.8f, 1, 0.8f}, LayerMask::Obstacle)
                   ->GetComponent<BoxCollider>();
        wall = Box("TunnelWall", At(12, 5, 0.5f), {0.8f, 1, 0.8f}, LayerMask::Obstacle)->GetComponent<BoxCollider>();
        auto* tunnel = body->gameObject()->AddComponent<PathfindingTunnel>();
        tunnel->mainCollider = body;
        tunnel->walls = {wall, nullptr};
        // A roof 3 m up over cell (5, 15): the ground probe must pass through it.
        roof = Box("Roof", At(5, 15, 3.0f), {1, 0.2f, 1}, LayerMask::Default);
        roof->AddComponent<PathfindingTunnelRoof>();
        MakeObject("Scanner")->AddComponent<PathfindingScanner>();
        // Until the scan the markers hold their objects prepared.
    }
    EXPECT_EQ(rock->layer(), LayerMask::Obstacle);
    EXPECT_FALSE(body->enabled());
    EXPECT_TRUE(wall->enabled());
    EXPECT_TRUE(roof->GetComponent<BoxCollider>()->isTrigger());
    Frame();  // the scanner starts: the scan runs, then the after-scan event

    const Nav::GridGraph& g = finder->graphs().front();
    EXPECT_FALSE(g.Node(3, 3).walkable) << "the marked prop is an obstacle for the scan";
    EXPECT_FALSE(g.Node(15, 15).walkable) << "the blocker area cuts the graph";
    EXPECT_TRUE(g.Node(9, 5).walkable) << "the tunnel body is out of the way during the scan";
    EXPECT_FALSE(g.Node(12, 5).walkable) << "the tunnel wall bounds the passage";
    EXPECT_TRUE(g.Node(5, 15).walkable);
    EXPECT_NEAR(g.Node(5, 15).position.y, 0.0f, 1e-3f) << "the probe saw through the roof";

    EXPECT_EQ(rock->layer(), 4);
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(wall->enabled());
    EXPECT_FALSE(roof->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_FALSE(finder->OnGraphsScanned().HasSubscribers());

    // The undone changes reach the next physics query: the tunnel body is solid again.
    EXPECT_FALSE(Physics::OverlapSphere(At(9, 5, 0.5f), 0.2f, 1 << LayerMask::Obstacle).empty());
    EXPECT_TRUE(Physics::OverlapSphere(At(12, 5, 0.5f), 0.2f, 1 << LayerMask::Obstacle).empty());

    // A second scan finds the tunnel body solid and nothing at the old wall.
    finder->Scan();
    EXPECT_FALSE(g.Node(9, 5).walkable);
    EXPECT_TRUE(g.Node(12, 5).walkable);
    EXPECT_TRUE(g.Node(15, 15).walkable) << "the blocker area is gone";
}

TEST_F(PathfindingMarkersTest, WithoutAPathfindingInstanceTheMarkersLeaveTheirObjectsAlone) {
    Object::DestroyImmediate(finder->gameObject());
    GameObject* rock = Box("Rock", {0, 0.5f, 0}, {1, 1, 1}, 4);
    rock->AddComponent<PathfindingObstacle>();
    GameObject* roof = Box("Roof", {0, 3, 0}, {1, 0.2f, 1}, LayerMask::Default);
    roof->AddComponent<PathfindingTunnelRoof>();
    EXPECT_EQ(rock->layer(), 4);
    EXPECT_FALSE(roof->GetComponent<BoxCollider>()->isTrigger());
}

TEST_F(PathfindingMarkersTest, ATunnelWithoutAMainColliderStillSwitchesItsWalls) {
    BoxCollider* wall = Box("Wall", {0, 0.5f, 0}, {1, 1, 1}, LayerMask::Obstacle)->GetComponent<BoxCollider>();
    wall->SetEnabled(false);
    PathfindingTunnel* tunnel;
    {
        BuildScope scope;
        tunnel = MakeObject("Tunnel")->AddComponent<PathfindingTunnel>();
        tunnel->walls = {nullptr, wall};
    }
    EXPECT_TRUE(wall->enabled());
    finder->Scan();
    EXPECT_FALSE(wall->enabled());
}

class WaypointPositionFixerTest : public NavTest::NavFixture {
protected:
    WaypointPositionFixer* Waypoint(Vector3 position) {
        GameObject* zone = MakeObject("Zone");
        GameObject* group = MakeObject("Group", zone->transform());
        GameObject* point = MakeObject("Point", group->transform());
        point->transform()->SetPosition(position);
        return point->AddComponent<WaypointPositionFixer>();
    }
};

TEST_F(WaypointPositionFixerTest, AFarWaypointSnapsToTheTerrainHeightThenRisesOutOfColliders) {
    MakeObject("Terrain")->transform()->SetPosition({0, 10, 0});
    struct Case {
        float startY;
        float expectedY;
    } cases[] = {
        {60.0f, 20.0f},   // 50 m above: snaps to 10, then five raises clear the 8 m overlap test
        {-35.0f, 20.0f},  // 45 m below: the same
        {49.0f, 49.0f},   // 39 m above: kept, and nothing is near it
    };
    Box("Rock", {0, 10, 0}, {2, 2, 2}, LayerMask::Default);  // reaches up to y = 11
    Box("Cloud", {0, 15, 0}, {1, 1, 1}, LayerMask::Default, true);  // triggers do not count
    for (const Case& c : cases) {
        WaypointPositionFixer* fixer = Waypoint({0, c.startY, 0});
        logs->Clear();
        fixer->CheckPosition();
        EXPECT_NEAR(fixer->transform()->position().y, c.expectedY, 1e-3f) << c.startY;
        EXPECT_EQ(logs->Contains("<color=#ffff22>Position Fixed for: Zone/Group/Point</color>"), c.expectedY == 20.0f)
            << c.startY;
    }
}

TEST_F(WaypointPositionFixerTest, RaisesAtMostAHundredTimesAndWithoutTerrainLogsTheError) {
    WaypointPositionFixer* lost = Waypoint({0, 0, 0});
    lost->CheckPosition();
    EXPECT_TRUE(logs->Contains("Terrain not found"));

    MakeObject("Terrain");
    // A pillar 400 m tall: 100 raises of 2 m do not clear it.
    Box("Pillar", {0, 200, 0}, {2, 400, 2}, LayerMask::Default);
    WaypointPositionFixer* fixer = Waypoint({0, 1, 0});
    logs->Clear();
    fixer->CheckPosition();
    EXPECT_NEAR(fixer->transform()->position().y, 1.0f + 200.0f, 1e-3f);
    EXPECT_FALSE(logs->Contains("Position Fixed"));
}

}  // namespace
