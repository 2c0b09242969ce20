/*
 * Tests grid path search and the seekers that queue requests for it. PathfinderTest calls Search
 * directly, so the path is filled in when the call returns, and a plain Dijkstra over the same
 * links supplies the reference cost. SeekerTest goes through StartPath, whose callbacks run once
 * Frame has advanced the engine. Tests set walkability by hand with SetWalkable rather than from
 * colliders. Cells are 1 m and the grid is centred on the origin, so on a 10 x 10 graph cell (x,
 * z) has its centre at (x - 4.5, z - 4.5).
 */
#include <gtest/gtest.h>

#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "platform/nav/PathModifier.h"
#include "platform/nav/Seeker.h"
#include "NavTestSupport.h"

using namespace Engine;
using Nav::GridGraph;
using Nav::Path;
using Nav::PathRequest;
using NavTest::NavFixture;

namespace {

// Slow and plain: every node's cost from the start over the graph's links.
std::vector<float> Dijkstra(const GridGraph& g, int start) {
    // Nodes the loop cannot reach keep infinity, so comparing one with a finite path cost fails
    // instead of passing by luck.
    std::vector<float> dist(g.NodeCount(), std::numeric_limits<float>::infinity());
    using Item = std::pair<float, int>;
    // std::greater makes this a min-heap ordered by cost; the node index only breaks ties.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, a] = open.top();
        open.pop();
        // A node is pushed again whenever its cost drops, and its older entries stay queued.
        // Pushed at 3.0 and later at 2.4, it is expanded at 2.4, and the 3.0 entry is dropped
        // here.
        if (d > dist[a]) continue;
        for (int k = 0; k < 8; ++k) {
            if (!(g.nodes()[a].links & (1u << k))) continue;
            const int b = g.Neighbour(a, k);
            const float nd = d + g.LinkCost(a, k);
            if (nd < dist[b]) {
                dist[b] = nd;
                open.push({nd, b});
            }
        }
    }
    return dist;
}

class PathfinderTest : public NavFixture {
protected:
    PathRequest Request(Vector3 start, std::vector<Vector3> targets) {
        PathRequest r;
        r.start = start;
        r.targets = std::move(targets);
        r.multiTarget = r.targets.size() > 1;
        return r;
    }
    // A 10 x 10 graph with a wall at x = 5 from z = 0 to 8 and a closed pocket at x 8..9, z 0..1.
    GridGraph& WalledGraph() {
        GridGraph& g = finder->AddGraph(Grid(10, 10));
        std::vector<bool> walkable(100, true);
        // Cell (5, 9) stays open, so the two sides of the wall are joined only through the top
        // row.
        for (int z = 0; z <= 8; ++z) walkable[g.Index(5, z)] = false;
        walkable[g.Index(7, 0)] = walkable[g.Index(7, 1)] = walkable[g.Index(7, 2)] = false;
        walkable[g.Index(8, 2)] = walkable[g.Index(9, 2)] = false;
        g.SetWalkable(walkable);
        return g;
    }
};

// Search must find the optimal cost, not just some route, so it is held against Dijkstra on grids
// of 3 to 12 cells a side with about 72% of cells walkable.
TEST_F(PathfinderTest, PathCostsEqualDijkstraOnSeededRandomGrids) {
    std::mt19937 rng(20261228);
    int compared = 0;
    for (int round = 0; round < 1000; ++round) {
        finder->graphs().clear();
        const int w = 3 + static_cast<int>(rng() % 10), d = 3 + static_cast<int>(rng() % 10);
        auto settings = Grid(w, d);
        // Heights run from 0 to 1, a wider span than this step, so the random grids also hold
        // neighbours with a greater height difference than it allows.
        settings.maxStep = 0.6f;
        GridGraph& g = finder->AddGraph(settings);
        std::vector<bool> walkable(w * d);
        std::vector<float> heights(w * d);
        std::uniform_real_distribution<float> height(0.0f, 1.0f);
        for (int i = 0; i < w * d; ++i) {
            walkable[i] = rng() % 100 < 72;
            heights[i] = height(rng);
        }
        g.SetWalkable(walkable, heights);
        std::vector<int> open;
        for (int i = 0; i < g.NodeCount(); ++i)
            if (walkable[i]) open.push_back(i);
        if (open.size() < 2) continue;
        // Both draws may give the same node; the expected cost is then 0 and the path still has
        // its three points.
        const int a = open[rng() % open.size()], b = open[rng() % open.size()];
        Path path;
        finder->Search(Request(g.nodes()[a].position, {g.nodes()[b].position}), path);
        const auto dist = Dijkstra(g, a);
        ASSERT_FALSE(path.error) << "round " << round << ": " << path.errorLog;
        // An end in another area is moved to a reachable node, so there is no error, but the cost
        // no longer belongs to b and cannot be compared.
        if (g.nodes()[a].area != g.nodes()[b].area) continue;
        ASSERT_NEAR(path.cost, dist[b], 1e-3f) << "round " << round;
        // The points are the start, linked nodes from a to b, and the exact end.
        ASSERT_GE(path.vectorPath.size(), 3u);
        float walked = 0;
        // Skips the legs from the exact start and to the exact end, which are not links. With
        // points S, n0, n1, n2, E it adds n0-n1 and n1-n2.
        for (std::size_t i = 2; i + 1 < path.vectorPath.size(); ++i)
            walked += Vector3::Distance(path.vectorPath[i - 1], path.vectorPath[i]);
        ASSERT_NEAR(walked, dist[b], 1e-3f) << "round " << round;
        ++compared;
    }
    // Rounds with too few cells or separate areas are skipped, so this makes sure enough were
    // really compared.
    EXPECT_GT(compared, 500);
}

TEST_F(PathfinderTest, SeveralTargetsGiveThePathToTheNearest) {
    WalledGraph();
    const Vector3 start{-4.5f, 0, -4.5f};
    // Across the wall is near as the crow flies but far to drive; the second target is nearer to drive.
    const std::vector<Vector3> targets = {{1.5f, 0, -4.5f}, {-4.5f, 0, 3.5f}, {4.5f, 0, 4.5f}};
    Path path;
    finder->Search(Request(start, targets), path);
    ASSERT_FALSE(path.error);
    EXPECT_EQ(path.chosenTarget, 1);
    EXPECT_EQ(path.vectorPath.front(), start);
    EXPECT_EQ(path.vectorPath.back(), targets[1]);
    // Eight 1 m steps lead from cell (0, 0) to (0, 8). The first target is 6 m away in a straight
    // line, but going over row 9 and back down takes at least 18 steps.
    EXPECT_NEAR(path.cost, 8.0f, 1e-4f);
}

TEST_F(PathfinderTest, EndsOffTheGraphOrInAnotherAreaSnapAndFarStartsFail) {
    GridGraph& g = WalledGraph();
    const int pocket = g.Node(8, 0).area;
    ASSERT_NE(pocket, g.Node(0, 0).area);
    struct Case {
        const char* what;
        Vector3 start;
        Vector3 end;
        bool error;
        Vector3 last;  // the last point of the path
    };
    // The wall cell (5, 5) gives way to its neighbour (4, 5). From the pocket cell (8, 0), the
    // nearest reachable centre is (6, 0), two cells away across the pocket's wall.
    const Case cases[] = {
        {"end on a wall cell", {-4.5f, 0, -4.5f}, {0.5f, 0, 0.5f}, false, {-0.5f, 0, 0.5f}},
        {"end beyond the grid", {-4.5f, 0, -4.5f}, {-4.5f, 0, 30.0f}, false, {-4.5f, 0, 4.5f}},
        {"end in the closed pocket", {-4.5f, 0, -4.5f}, {3.5f, 0, -4.5f}, false, {1.5f, 0, -4.5f}},
        {"start beyond reach", {-40.0f, 0, -4.5f}, {-4.5f, 0, -4.5f}, true, {}},
    };
    for (const Case& c : cases) {
        Path path;
        finder->Search(Request(c.start, {c.end}), path);
        EXPECT_EQ(path.error, c.error) << c.what;
        if (c.error) {
            EXPECT_FALSE(path.errorLog.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(path.vectorPath.empty()) << c.what;
        EXPECT_NEAR(Vector3::Distance(path.vectorPath.back(), c.last), 0.0f, 1e-4f) << c.what;
        for (std::size_t i = 1; i < path.vectorPath.size(); ++i)
            EXPECT_GE(g.NodeUnder(path.vectorPath[i]), 0) << c.what;
    }
}

class SeekerTest : public NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        GridGraph& g = finder->AddGraph(Grid(10, 10));
        g.SetWalkable(std::vector<bool>(100, true));
        seeker = MakeObject("Bot")->AddComponent<Nav::Seeker>();
    }
    Nav::Seeker* seeker = nullptr;
};

// The second StartPath comes before any frame, so it replaces the first while that is still
// waiting.
TEST_F(SeekerTest, AnswersComeOnALaterFrameAndAReplacedRequestIsNeverAnswered) {
    std::vector<std::string> answers;
    seeker->StartPath({-4.5f, 0, -4.5f}, {4.5f, 0, 4.5f}, [&](Path&) { answers.push_back("first"); });
    seeker->StartPath({-4.5f, 0, -4.5f}, {0.5f, 0, 0.5f}, [&](Path& p) {
        answers.push_back("second");
        EXPECT_EQ(p.vectorPath.back(), (Vector3{0.5f, 0, 0.5f}));
    });
    EXPECT_TRUE(seeker->PathPending());
    EXPECT_TRUE(answers.empty());
    Frame();
    EXPECT_FALSE(seeker->PathPending());
    // Extra frames give the replaced request time to show up if it had stayed queued.
    Frames(3);
    EXPECT_EQ(answers, std::vector<std::string>{"second"});
}

// Even with no time to spend, each frame must finish one request, or the queue would never drain.
TEST_F(SeekerTest, ABudgetOfZeroAnswersOneRequestAFrame) {
    finder->maxFrameTimeMs = 0.0f;
    std::vector<Nav::Seeker*> seekers = {seeker, MakeObject("B")->AddComponent<Nav::Seeker>(),
                                         MakeObject("C")->AddComponent<Nav::Seeker>()};
    int answered = 0;
    for (auto* s : seekers) s->StartPath({-4.5f, 0, -4.5f}, {4.5f, 0, 4.5f}, [&](Path&) { ++answered; });
    for (int expected = 1; expected <= 3; ++expected) {
        Frame();
        EXPECT_EQ(answered, expected);
    }
}

TEST_F(SeekerTest, ADestroyedSeekerIsNeverAnswered) {
    bool answered = false;
    seeker->StartPath({-4.5f, 0, -4.5f}, {4.5f, 0, 4.5f}, [&](Path&) { answered = true; });
    // The callback captures a local by reference; destroying the seeker must take its request out
    // of the queue at once, not when its turn comes.
    Object::DestroyImmediate(seeker->gameObject());
    EXPECT_EQ(finder->Queued(), 0u);
    Frames(2);
    EXPECT_FALSE(answered);
}

// Appends its name to the path's error text, so the order of modifiers shows in the answer.
class NamedModifier : public Nav::PathModifier {
public:
    int order = 0;
    std::string tag;
    // Borrowed from the test and set after AddComponent; Apply dereferences it unchecked, so an
    // enabled modifier needs it before the next answer.
    std::vector<std::string>* log = nullptr;
    int Order() const override { return order; }
    void Apply(Path& path) override {
        log->push_back(tag);
        // Rebuild the list the way a real modifier does: claim, fill, swap, release the old one.
        auto list = Nav::ListPool<Vector3>::Claim();
        list = path.vectorPath;
        // After the swap the path owns the claimed list and the local holds the old one, so the
        // release returns the old list and the number outstanding is unchanged.
        std::swap(list, path.vectorPath);
        Nav::ListPool<Vector3>::Release(std::move(list));
    }
};

TEST_F(SeekerTest, ModifiersRunInOrderAndPointListsReturnToThePool) {
    std::vector<std::string> log;
    // Added out of order on purpose; the two with order 10 must run in the order they were added.
    for (auto [order, tag] : {std::pair{41, "turn"}, {10, "smooth"}, {99, "last"}, {10, "smooth-later"}}) {
        auto* m = seeker->gameObject()->AddComponent<NamedModifier>();
        m->order = order;
        m->tag = tag;
        m->log = &log;
    }
    // This one has no log, so running it despite being disabled would dereference null.
    seeker->gameObject()->AddComponent<NamedModifier>()->SetEnabled(false);
    const long before = Nav::ListPool<Vector3>::Outstanding();
    seeker->StartPath({-4.5f, 0, -4.5f}, {4.5f, 0, 4.5f}, [](Path&) {});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"smooth", "smooth-later", "turn", "last"}));
    // Only the kept answer's list is out.
    EXPECT_EQ(Nav::ListPool<Vector3>::Outstanding(), before + 1);
    // A second answer replaces the kept one, whose list must go back to the pool; a leak would
    // show as before + 2.
    seeker->StartPath({-4.5f, 0, -4.5f}, {0.5f, 0, 4.5f}, [](Path&) {});
    Frame();
    EXPECT_EQ(Nav::ListPool<Vector3>::Outstanding(), before + 1);
    EXPECT_GT(Nav::ListPool<Vector3>::Pooled(), 0u);
}

// The wall leaves rows 8 and 9 open, so an unsmoothed path needs at least 16 steps, or 19 points
// with both ends. At most five shows straightening; at least three shows it still goes round.
TEST_F(SeekerTest, SmoothingStraightensRunsButKeepsOffUnwalkableCells) {
    GridGraph& g = finder->graphs().front();
    std::vector<bool> walkable(100, true);
    for (int z = 0; z <= 7; ++z) walkable[g.Index(5, z)] = false;
    g.SetWalkable(walkable);
    seeker->gameObject()->AddComponent<Nav::SimpleSmoothModifier>();
    std::vector<Vector3> points;
    // Copies the points out, since the path's own list is pooled.
    seeker->StartPath({-4.5f, 0, -4.5f}, {4.5f, 0, -4.5f}, [&](Path& p) { points = p.vectorPath; });
    Frame();
    ASSERT_GE(points.size(), 3u);
    EXPECT_LE(points.size(), 5u);
    EXPECT_EQ(points.front(), (Vector3{-4.5f, 0, -4.5f}));
    EXPECT_EQ(points.back(), (Vector3{4.5f, 0, -4.5f}));
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_TRUE(g.IsClearLine(points[i - 1], points[i])) << i;
}

}  // namespace
