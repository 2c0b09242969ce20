#include <gtest/gtest.h>

#include <set>

#include "NavTestSupport.h"

using namespace Engine;
using Nav::GridGraph;
using NavTest::NavFixture;

namespace {

class GridScanTest : public NavFixture {};

// Cell (x, z) of a 10 x 10 grid of 1 m cells on the origin has its centre at (x - 4.5, z - 4.5).
Vector3 At(int x, int z, float y = 0.0f) { return {static_cast<float>(x) - 4.5f, y, static_cast<float>(z) - 4.5f}; }

TEST_F(GridScanTest, ObstacleLayerBoxesCutCellsWhileTriggersDisabledAndInactiveOnesDoNot) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, LayerMask::Default);
    Box("Rock", At(2, 2, 0.5f), {0.8f, 1, 0.8f}, LayerMask::Obstacle);
    Box("Zone", At(5, 5, 0.5f), {0.8f, 1, 0.8f}, LayerMask::Obstacle, true);
    Box("Off", At(7, 7, 0.5f), {0.8f, 1, 0.8f}, LayerMask::Obstacle)->GetComponent<BoxCollider>()->SetEnabled(false);
    Box("Away", At(7, 2, 0.5f), {0.8f, 1, 0.8f}, LayerMask::Obstacle)->SetActive(false);
    Box("Prop", At(2, 7, 0.5f), {0.8f, 1, 0.8f}, 4);  // a layer outside the obstacle mask

    GridGraph& g = finder->AddGraph(Grid(10, 10));
    g.Scan();
    EXPECT_FALSE(g.Node(2, 2).walkable);
    for (auto [x, z] : {std::pair{5, 5}, {7, 7}, {7, 2}, {2, 7}, {0, 0}, {9, 9}})
        EXPECT_TRUE(g.Node(x, z).walkable) << x << "," << z;
    EXPECT_NEAR(g.Node(0, 0).position.y, 0.0f, 1e-4f);
    // No diagonal cuts past the rock's corner.
    EXPECT_FALSE(g.Node(1, 1).links & (1u << 4));
    EXPECT_TRUE(g.Node(0, 0).links & (1u << 4));
    EXPECT_EQ(g.AreaCount(), 1);
}

TEST_F(GridScanTest, SlopeAndStepLimitsCutLinksAndAreasAreNumbered) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, LayerMask::Default);
    // A 1 m high platform over the cells x 6..9: too high a step from the floor.
    Box("Platform", {3.0f, 0.5f, 0}, {4, 1, 10}, LayerMask::Default);
    // A slab of ground tilted 60 degrees over the cells x = 2 is too steep to drive and splits the floor.
    GameObject* steep = Box("Steep", {-2.5f, 0, 0}, {2, 0.2f, 10}, LayerMask::Default);
    steep->transform()->SetRotation(Quaternion::Euler(0, 0, 60));

    GridGraph& g = finder->AddGraph(Grid(10, 10));
    g.Scan();
    EXPECT_NEAR(g.Node(7, 5).position.y, 1.0f, 1e-3f);
    EXPECT_TRUE(g.Node(7, 5).walkable);
    EXPECT_TRUE(g.Node(5, 5).walkable);
    EXPECT_FALSE(g.Node(5, 5).links & (1u << 1)) << "a 1 m step is over the 0.5 m limit";
    std::set<int> areas;
    for (const auto& n : g.nodes())
        if (n.walkable) areas.insert(n.area);
    EXPECT_EQ(g.AreaCount(), static_cast<int>(areas.size()));
    EXPECT_NE(g.Node(7, 5).area, g.Node(5, 5).area);
    EXPECT_NE(g.Node(0, 5).area, g.Node(5, 5).area);
    EXPECT_GT(g.Node(2, 5).position.y, 0.05f);
    EXPECT_FALSE(g.Node(2, 5).walkable) << "the tilted wall is steeper than 40 degrees";
    EXPECT_EQ(g.AreaCount(), 3);
}

TEST_F(GridScanTest, CellsWithoutGroundAreNotWalkable) {
    Box("Half", {-2.5f, -0.5f, 0}, {5, 1, 10}, LayerMask::Default);
    GridGraph& g = finder->AddGraph(Grid(10, 10));
    g.Scan();
    EXPECT_TRUE(g.Node(4, 3).walkable);
    EXPECT_FALSE(g.Node(5, 3).walkable);
    EXPECT_EQ(g.Node(5, 3).area, 0);
}

}  // namespace
