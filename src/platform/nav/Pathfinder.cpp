/*
 * Answers path requests with an A* search over grid graphs. Enqueue stamps a request with the
 * current frame; Update takes requests from the front on later frames, has Search fill a Path for
 * each and hands it to the seeker, whose callback may queue again. Search picks one graph by the
 * start point, maps every target to a node in the start's area, then runs a single search that
 * ends at the goal cheapest to reach. Its working arrays are shared by all searches, so Search
 * must not run inside itself.
 */
#include "platform/nav/Pathfinder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"
#include "platform/nav/Seeker.h"

namespace Nav {

using Engine::Vector3;

namespace {

Pathfinder* g_active = nullptr;

// Length of the shortest 8-way walk on an open grid: dx 3 and dz 1 at node size 1 are one diagonal
// and two straight steps, 3.414. Height is ignored, which keeps this a lower bound on the 3D link
// costs.
float Octile(const GridGraph& g, int a, int b) {
    const float dx = static_cast<float>(std::abs(g.X(a) - g.X(b)));
    const float dz = static_cast<float>(std::abs(g.Z(a) - g.Z(b)));
    return g.settings().nodeSize * (std::max(dx, dz) + (std::sqrt(2.0f) - 1.0f) * std::min(dx, dz));
}

float HorizontalSq(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

Pathfinder* Pathfinder::active() { return g_active; }

void Pathfinder::Awake() { g_active = this; }

void Pathfinder::OnDestroy() {
    if (g_active == this) g_active = nullptr;
    _queue.clear();
}

// The reference holds only until the next AddGraph, which may move the graphs; the same goes for
// Path::graph in answers already given.
GridGraph& Pathfinder::AddGraph(const GridGraphSettings& settings) {
    _graphs.emplace_back(settings);
    return _graphs.back();
}

void Pathfinder::Scan() {
    for (GridGraph& g : _graphs) g.Scan();
    _scanned.Raise();
}

void Pathfinder::Enqueue(PathRequest request) {
    request.frame = Engine::Time::FrameCount();
    _queue.push_back(std::move(request));
    _requestQueued.Raise(_queue.back());
}

// Queued requests hold a bare Seeker pointer that Update calls, so a seeker has to be cancelled
// here before it goes away.
void Pathfinder::Cancel(const Seeker* seeker) {
    std::erase_if(_queue, [seeker](const PathRequest& r) { return r.seeker == seeker; });
}

void Pathfinder::Update() {
    const std::int64_t frame = Engine::Time::FrameCount();
    const auto begin = std::chrono::steady_clock::now();
    bool searched = false;
    // Requests join at the back, so frames never decrease along the queue and the front alone
    // decides. One made in frame 10 is answered in 11 at the earliest; one queued by a callback in
    // this loop waits too.
    while (!_queue.empty() && _queue.front().frame < frame) {
        if (searched) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            if (ms >= maxFrameTimeMs) break;
        }
        PathRequest request = std::move(_queue.front());
        _queue.pop_front();
        auto path = std::make_unique<Path>();
        Search(request, *path);
        searched = true;
        request.seeker->Answer(request.id, std::move(path));
    }
}

void Pathfinder::Search(const PathRequest& request, Path& path) {
    // The start's graph and node: the node under it, else the nearest walkable one within reach.
    const GridGraph* graph = nullptr;
    int start = -1;
    float bestSq = maxNearestNodeDistance * maxNearestNodeDistance;
    for (const GridGraph& g : _graphs) {
        int n = g.NodeUnder(request.start);
        if (n < 0) n = g.NearestWalkable(request.start);
        if (n < 0) continue;
        const float d = HorizontalSq(g.nodes()[n].position, request.start);
        if (d <= bestSq) {
            bestSq = d;
            graph = &g;
            start = n;
        }
    }
    if (!graph || request.targets.empty()) {
        path.error = true;
        path.errorLog = request.targets.empty() ? "No target given" : "Couldn't find a node close to the start point";
        return;
    }
    const GridGraph& g = *graph;
    const int area = g.nodes()[start].area;

    // Each target maps to the node under it when that is in the start's area; otherwise it snaps to
    // the nearest node of that area.
    std::vector<int> goals;
    std::vector<bool> exact;
    goals.reserve(request.targets.size());
    for (const Vector3& t : request.targets) {
        int n = g.NodeUnder(t);
        const bool onGraph = n >= 0 && g.nodes()[n].area == area;
        // Finds a node whenever there is a start, since the start node itself is walkable and of
        // this area.
        if (!onGraph) n = g.NearestWalkable(t, area);
        goals.push_back(n);
        exact.push_back(onGraph);
    }

    Scratch& s = _scratch;
    const std::size_t count = static_cast<std::size_t>(g.NodeCount());
    if (s.g.size() < count) {
        s.g.resize(count);
        s.parent.resize(count);
        s.seen.assign(count, 0);
        s.closed.assign(count, 0);
    }
    // A node's mark counts only when it equals the current stamp, so raising the stamp forgets the
    // last search without clearing. After a wrap to 0 old marks could match again, so they are
    // wiped and counting restarts at 1.
    if (++s.stamp == 0) {
        std::fill(s.seen.begin(), s.seen.end(), 0);
        std::fill(s.closed.begin(), s.closed.end(), 0);
        s.stamp = 1;
    }
    const std::uint32_t stamp = s.stamp;
    auto heuristic = [&](int n) {
        float h = std::numeric_limits<float>::infinity();
        for (int goal : goals) h = std::min(h, Octile(g, n, goal));
        return h;
    };
    // The open list orders by f, taken at 10 micrometres (about the rounding of a float sum over
    // a map), and on equal f by the smaller h: on open ground many nodes share f, and preferring
    // the one nearer the goal expands little more than the path instead of the whole fan.
    auto key = [](float f) { return static_cast<std::int64_t>(static_cast<double>(f) * 1e5 + 0.5); };  // f >= 0
    auto cmp = [](const OpenEntry& a, const OpenEntry& b) { return a.f > b.f || (a.f == b.f && a.h > b.h); };
    s.open.clear();
    s.g[start] = 0.0f;
    s.parent[start] = -1;
    s.seen[start] = stamp;
    const float h0 = heuristic(start);
    s.open.push_back({key(h0), h0, start});
    int reached = -1;
    const auto& nodes = g.nodes();
    while (!s.open.empty()) {
        std::pop_heap(s.open.begin(), s.open.end(), cmp);
        const int a = s.open.back().node;
        s.open.pop_back();
        // A node that got a cheaper way was pushed again, not moved in the heap; its older, dearer
        // entries are dropped here.
        if (s.closed[a] == stamp) continue;
        s.closed[a] = stamp;
        // Tested when a node is taken out, not when first seen: only then is its cost final.
        if (std::find(goals.begin(), goals.end(), a) != goals.end()) {
            reached = a;
            break;
        }
        const std::uint8_t links = nodes[a].links;
        for (int d = 0; d < 8; ++d) {
            if (!(links & (1u << d))) continue;
            const int b = g.Neighbour(a, d);
            if (s.closed[b] == stamp) continue;
            const float cost = s.g[a] + g.LinkCost(a, d);
            if (s.seen[b] == stamp && cost >= s.g[b]) continue;
            s.seen[b] = stamp;
            s.g[b] = cost;
            s.parent[b] = a;
            const float h = heuristic(b);
            s.open.push_back({key(cost + h), h, b});
            std::push_heap(s.open.begin(), s.open.end(), cmp);
        }
    }
    if (reached < 0) {
        // Every goal is in the start's area, so this only happens on a graph changed mid-search.
        path.error = true;
        path.errorLog = "Target not reachable from the start";
        return;
    }
    path.graph = &g;
    path.cost = s.g[reached];
    // When several targets map to the same node, the first of them is reported.
    path.chosenTarget = static_cast<int>(std::find(goals.begin(), goals.end(), reached) - goals.begin());
    auto& points = path.vectorPath;
    points.clear();
    // The parents lead from the goal back to the start node, whose parent is -1. Nodes S, A, G
    // come out as G, A, S, then the start point; the reversal puts the start point first.
    for (int n = reached; n >= 0; n = s.parent[n]) points.push_back(nodes[n].position);
    points.push_back(request.start);
    std::reverse(points.begin(), points.end());
    if (exact[path.chosenTarget]) points.push_back(request.targets[path.chosenTarget]);
}

}  // namespace Nav
