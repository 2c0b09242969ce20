#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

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


// A grid of 1 m cells on the origin, filled by SetWalkable.
Nav::GridGraphSettings Open(int width, int depth) {
    Nav::GridGraphSettings s;
    s.width = width;
    s.depth = depth;
    return s;
}

// Two numberings of one grid name the same areas: a one-to-one match of area numbers over the
// walkable nodes, and as many areas.
::testing::AssertionResult SameAreas(const GridGraph& a, const GridGraph& b) {
    if (a.AreaCount() != b.AreaCount())
        return ::testing::AssertionFailure() << a.AreaCount() << " areas against " << b.AreaCount();
    std::map<int, int> forward, backward;
    for (int i = 0; i < a.NodeCount(); ++i) {
        const int x = a.nodes()[i].area, y = b.nodes()[i].area;
        if ((x == 0) != (y == 0)) return ::testing::AssertionFailure() << "node " << i << " area " << x << " against " << y;
        if (x == 0) continue;
        auto [f, fresh] = forward.emplace(x, y);
        auto [g, freshBack] = backward.emplace(y, x);
        if (f->second != y || g->second != x)
            return ::testing::AssertionFailure() << "node " << i << " joins areas the other numbering keeps apart";
    }
    return ::testing::AssertionSuccess();
}

// A moving obstacle's updates renumber only around it when they can; whatever they do, the areas
// must be those of numbering the whole grid afresh: a wall with gaps that the obstacle closes and
// opens (areas split and joined), a pocket it seals off and gives back (an area emptied and made),
// the grid's edges, and random nodes flipped far apart in one update.
TEST(GridGraphAreasTest, UpdatesGiveTheAreasOfAFreshNumberingWhereverTheObstacleGoes) {
    const int w = 48, d = 36;
    std::vector<bool> base(static_cast<std::size_t>(w * d), true);
    auto at = [&](int x, int z) { return z * w + x; };
    // A wall along x = 20 with gaps at z 5..6 and 25..27; a walled pocket at (30..33, 10..13) open at its top.
    for (int z = 0; z < d; ++z)
        if (!(z >= 5 && z <= 6) && !(z >= 25 && z <= 27)) base[at(20, z)] = false;
    for (int x = 29; x <= 34; ++x) base[at(x, 9)] = base[at(x, 14)] = false;
    for (int z = 9; z <= 14; ++z) base[at(29, z)] = base[at(34, z)] = false;
    base[at(31, 14)] = base[at(32, 14)] = true;
    GridGraph g(Open(w, d));
    g.SetWalkable(base);
    std::vector<bool> walkable = base;
    std::vector<int> taken;
    auto check = [&](const char* step, int i) {
        GridGraph fresh(Open(w, d));
        fresh.SetWalkable(walkable);
        EXPECT_TRUE(SameAreas(g, fresh)) << step << " " << i;
    };
    // The obstacle: a footprint of 3 x 9 cells, moved one cell a step; it takes only walkable nodes.
    auto moveTo = [&](int x0, int z0, int sx, int sz) {
        std::vector<int> now;
        for (int z = z0; z < z0 + sz; ++z)
            for (int x = x0; x < x0 + sx; ++x) {
                if (x < 0 || z < 0 || x >= w || z >= d) continue;
                const int i = at(x, z);
                if (base[i]) now.push_back(i);
            }
        std::vector<int> opened;
        for (int i : taken)
            if (std::find(now.begin(), now.end(), i) == now.end()) opened.push_back(i);
        for (int i : opened) walkable[i] = true;
        for (int i : now) walkable[i] = false;
        g.UpdateNodes(opened, now);
        taken = now;
    };
    // Along the wall, over both gaps and past the grid's ends.
    for (int z = -9; z <= d; ++z) {
        moveTo(19, z, 3, 9);
        check("along the wall at z", z);
    }
    // Across the pocket's mouth and the open ground beside it.
    for (int x = 24; x <= 46; ++x) {
        moveTo(x, 13, 9, 3);
        check("across the pocket at x", x);
    }
    moveTo(-20, -20, 1, 1);
    check("given back", 0);
    // Random nodes far apart, opened and closed together.
    std::mt19937 random(47);
    for (int step = 0; step < 200; ++step) {
        std::vector<int> opened, closed;
        for (int k = 0; k < 3; ++k) {
            const int i = static_cast<int>(random() % static_cast<std::uint32_t>(w * d));
            if (walkable[i]) closed.push_back(i);
            else if (base[i]) opened.push_back(i);
        }
        for (int i : opened) walkable[i] = true;
        for (int i : closed) walkable[i] = false;
        g.UpdateNodes(opened, closed);
        check("random step", step);
    }
}

}  // namespace
