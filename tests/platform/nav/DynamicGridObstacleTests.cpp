/*
 * Checks that a moving obstacle closes the grid nodes under it and reopens them when it leaves or
 * is switched off. The fixture sets up the grid and puts the obstacle right on the one permanent
 * wall cell, so the tests can tell nodes it took from a node that was closed before. Changes to
 * its position are picked up as frames run, which is why the tests step frames after moving it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NavTestSupport.h"
#include "platform/nav/DynamicGridObstacle.h"
#include "platform/nav/GridGraph.h"

namespace {

// A 20 x 20 m open grid of 1 m cells with one wall cell, and a 2 x 4 m obstacle (half 1 x 2).
class DynamicGridObstacleTest : public NavTest::NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        Nav::GridGraph& graph = finder->AddGraph(Grid(20, 20));
        std::vector<bool> walkable(static_cast<std::size_t>(graph.NodeCount()), true);
        walkable[static_cast<std::size_t>(graph.Index(10, 10))] = false;
        graph.SetWalkable(walkable);
        Engine::GameObject* go = MakeObject("Train");
        // Center reads the finder's first graph, so the graph has to be added before this.
        go->transform()->SetPosition(Center(10, 10));
        obstacle = go->AddComponent<Nav::DynamicGridObstacle>();
        obstacle->halfExtents = {1, 1, 2};
    }
    Nav::GridGraph& Graph() { return finder->graphs().front(); }
    Engine::Vector3 Center(int x, int z) { return finder->graphs().front().CellCenter(x, z); }
    int Unwalkable() {
        int count = 0;
        for (const Nav::GridNode& node : Graph().nodes()) count += node.walkable ? 0 : 1;
        return count;
    }

    Nav::DynamicGridObstacle* obstacle = nullptr;
};

TEST_F(DynamicGridObstacleTest, ItTakesTheWalkableNodesUnderItsFootprintAndFollowsItOnceItHasMoved) {
    Frame(0.05f);
    // Centred on cell (10, 10), the footprint reaches the centres of x 9 to 11 and z 8 to 12,
    // those on its edge included. That is 15 cells, less the wall.
    EXPECT_EQ(obstacle->BlockedCount(), 14u) << "3 x 5 cell centres, the wall cell already closed";
    EXPECT_EQ(Unwalkable(), 15);
    EXPECT_FALSE(Graph().Node(10, 12).walkable);
    EXPECT_TRUE(Graph().Node(10, 13).walkable);

    // Half a metre is too little to trigger an update, so the count stays at the one made in the
    // first frame.
    obstacle->transform()->SetPosition(Center(10, 10) + Engine::Vector3(0.5f, 0, 0));
    Frames(10, 0.05f);
    EXPECT_EQ(obstacle->UpdateCount(), 1) << "not moved its update distance";
    obstacle->transform()->SetPosition(Center(4, 4));
    Frames(5, 0.05f);
    EXPECT_EQ(obstacle->UpdateCount(), 2);
    EXPECT_FALSE(Graph().Node(10, 10).walkable) << "the wall stays";
    EXPECT_TRUE(Graph().Node(10, 12).walkable) << "given back";
    EXPECT_FALSE(Graph().Node(4, 6).walkable);
    // All 15 cells at the new place were open, and the wall makes 16.
    EXPECT_EQ(Unwalkable(), 16);
}

TEST_F(DynamicGridObstacleTest, SwitchedOffItGivesItsNodesBackAndNoLongerFollows) {
    Frame(0.05f);
    obstacle->SetUpdatesEnabled(false);
    // Switching off returns the nodes within the call, before another frame runs; only the wall
    // stays closed.
    EXPECT_EQ(obstacle->BlockedCount(), 0u);
    EXPECT_EQ(Unwalkable(), 1);
    // Moved while switched off, so these frames must change nothing; the new place is taken only
    // in the frame after it is switched on again.
    obstacle->transform()->SetPosition(Center(4, 4));
    Frames(10, 0.05f);
    EXPECT_EQ(Unwalkable(), 1);
    obstacle->SetUpdatesEnabled(true);
    Frame(0.05f);
    EXPECT_FALSE(Graph().Node(4, 4).walkable);
    // A closed node belongs to no area, which is numbered 0.
    EXPECT_EQ(Graph().Node(4, 4).area, 0);
}

}  // namespace
