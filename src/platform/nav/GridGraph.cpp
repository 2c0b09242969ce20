#include "platform/nav/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/Physics.h"

namespace Nav {

using Engine::Vector3;

namespace {

// Cells around the relinked rectangle that the local renumbering may search: enough to go round
// the ends of a moving obstacle, whose two sides are usually one area.
constexpr int kRenumberMargin = 6;

// A moving obstacle changes only the links inside the rectangle (x0, z0)-(x1, z1). Renumbering
// the whole grid for it costs a pass over every node; instead the connected parts of a window
// around the rectangle are found and, when each holds the nodes of exactly one area as it was and
// no area is in two parts, every node keeps its area. The window's rim lies outside the rectangle
// and kept its links, so any way between two nodes of an area that crossed the rectangle enters
// the window through nodes of that area: one part per area means no area was split. Anything
// else (areas joined, split, made or emptied, as far as the window can tell) returns false and
// the caller numbers the whole grid again.
bool RenumberAround(GridGraph& graph, int x0, int z0, int x1, int z1) {
    const int wx0 = std::max(0, x0 - kRenumberMargin), wz0 = std::max(0, z0 - kRenumberMargin);
    const int wx1 = std::min(graph.width() - 1, x1 + kRenumberMargin);
    const int wz1 = std::min(graph.depth() - 1, z1 + kRenumberMargin);
    const int w = wx1 - wx0 + 1, h = wz1 - wz0 + 1;
    thread_local std::vector<int> part, partArea, stack;
    part.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    partArea.clear();
    auto local = [&](int x, int z) { return (z - wz0) * w + (x - wx0); };
    for (int z = wz0; z <= wz1; ++z)
        for (int x = wx0; x <= wx1; ++x) {
            if (!graph.Node(x, z).walkable || part[local(x, z)] >= 0) continue;
            const int id = static_cast<int>(partArea.size());
            int area = 0;
            part[local(x, z)] = id;
            stack.assign(1, graph.Index(x, z));
            while (!stack.empty()) {
                const int a = stack.back();
                stack.pop_back();
                // Nodes that were walkable before carry their area; newly opened ones carry 0.
                const int was = graph.nodes()[a].area;
                if (was != 0) {
                    if (area != 0 && was != area) return false;  // two areas joined
                    area = was;
                }
                const std::uint8_t links = graph.nodes()[a].links;
                for (int d = 0; d < 8; ++d) {
                    if (!(links & (1u << d))) continue;
                    const int bx = graph.X(a) + GridGraph::kDx[d], bz = graph.Z(a) + GridGraph::kDz[d];
                    if (bx < wx0 || bz < wz0 || bx > wx1 || bz > wz1 || part[local(bx, bz)] >= 0) continue;
                    part[local(bx, bz)] = id;
                    stack.push_back(graph.Index(bx, bz));
                }
            }
            if (area == 0) return false;  // a new area of opened nodes only
            partArea.push_back(area);
        }
    thread_local std::vector<int> seen;
    seen = partArea;
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return false;  // an area in two parts
    // An area whose every node in the window was taken has vanished (it cannot reach past the
    // window without nodes on its rim).
    for (int z = wz0; z <= wz1; ++z)
        for (int x = wx0; x <= wx1; ++x) {
            const GridNode& n = graph.Node(x, z);
            if (!n.walkable && n.area != 0 && !std::binary_search(seen.begin(), seen.end(), n.area)) return false;
        }
    for (int z = wz0; z <= wz1; ++z)
        for (int x = wx0; x <= wx1; ++x) {
            GridNode& n = graph.Node(x, z);
            n.area = n.walkable ? partArea[part[local(x, z)]] : 0;
        }
    return true;
}

}  // namespace

GridGraph::GridGraph(GridGraphSettings settings) : _settings(settings) {
    _settings.width = std::max(0, _settings.width);
    _settings.depth = std::max(0, _settings.depth);
    _nodes.resize(static_cast<std::size_t>(_settings.width) * static_cast<std::size_t>(_settings.depth));
    for (int z = 0; z < _settings.depth; ++z)
        for (int x = 0; x < _settings.width; ++x) Node(x, z).position = CellCenter(x, z);
}

Vector3 GridGraph::CellCenter(int x, int z) const {
    const float s = _settings.nodeSize;
    return {_settings.center.x + (static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(_settings.width)) * s,
            _settings.center.y,
            _settings.center.z + (static_cast<float>(z) + 0.5f - 0.5f * static_cast<float>(_settings.depth)) * s};
}

void GridGraph::CellOf(Vector3 point, int& x, int& z) const {
    const float s = _settings.nodeSize;
    const float fx = (point.x - _settings.center.x) / s + 0.5f * static_cast<float>(_settings.width);
    const float fz = (point.z - _settings.center.z) / s + 0.5f * static_cast<float>(_settings.depth);
    x = std::clamp(static_cast<int>(std::floor(fx)), 0, std::max(0, _settings.width - 1));
    z = std::clamp(static_cast<int>(std::floor(fz)), 0, std::max(0, _settings.depth - 1));
}

int GridGraph::NodeUnder(Vector3 point) const {
    if (_nodes.empty()) return -1;
    const float s = _settings.nodeSize;
    const float fx = (point.x - _settings.center.x) / s + 0.5f * static_cast<float>(_settings.width);
    const float fz = (point.z - _settings.center.z) / s + 0.5f * static_cast<float>(_settings.depth);
    const int x = static_cast<int>(std::floor(fx)), z = static_cast<int>(std::floor(fz));
    if (!Inside(x, z) || !Node(x, z).walkable) return -1;
    return Index(x, z);
}

int GridGraph::NearestWalkable(Vector3 point, int area) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < NodeCount(); ++i) {
        const GridNode& n = _nodes[i];
        if (!n.walkable || (area > 0 && n.area != area)) continue;
        const float dx = n.position.x - point.x, dz = n.position.z - point.z;
        const float d = dx * dx + dz * dz;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

float GridGraph::LinkCost(int a, int d) const {
    return Vector3::Distance(_nodes[a].position, _nodes[Neighbour(a, d)].position);
}

void GridGraph::Scan() {
    Engine::Physics::SyncTransforms();
    const GridGraphSettings& s = _settings;
    const float minUp = std::cos(s.maxSlope * Engine::Mathf::Deg2Rad);
    Engine::Collider* overlap[1] = {};
    for (int z = 0; z < s.depth; ++z)
        for (int x = 0; x < s.width; ++x) {
            GridNode& node = Node(x, z);
            Vector3 origin = CellCenter(x, z);
            origin.y += s.probeHeight;
            node.position = CellCenter(x, z);
            node.walkable = false;
            Engine::RaycastHit hit;
            if (!Engine::Physics::Raycast(origin, Vector3::Down(), hit, 2.0f * s.probeHeight, s.groundMask,
                                          Engine::QueryTriggerInteraction::Ignore))
                continue;
            node.position = hit.point;
            if (hit.normal.y < minUp - 1e-6f) continue;
            // The test sphere sits just clear of the ground so the floor itself is never found.
            Vector3 probe = hit.point;
            probe.y += s.obstacleRadius + 0.05f;
            if (Engine::Physics::OverlapSphereNonAlloc(probe, s.obstacleRadius, overlap, s.obstacleMask,
                                                       Engine::QueryTriggerInteraction::Ignore) > 0)
                continue;
            node.walkable = true;
        }
    Link();
    NumberAreas();
}

void GridGraph::SetWalkable(const std::vector<bool>& walkable, const std::vector<float>& heights) {
    for (int i = 0; i < NodeCount(); ++i) {
        GridNode& n = _nodes[i];
        n.position = CellCenter(X(i), Z(i));
        if (i < static_cast<int>(heights.size())) n.position.y += heights[i];
        n.walkable = i < static_cast<int>(walkable.size()) && walkable[i];
    }
    Link();
    NumberAreas();
}

void GridGraph::UpdateNodes(const std::vector<int>& opened, const std::vector<int>& closed) {
    int x0 = _settings.width, z0 = _settings.depth, x1 = -1, z1 = -1;
    auto mark = [&](const std::vector<int>& indices, bool walkable) {
        for (int i : indices) {
            if (i < 0 || i >= NodeCount()) continue;
            _nodes[i].walkable = walkable;
            x0 = std::min(x0, X(i));
            z0 = std::min(z0, Z(i));
            x1 = std::max(x1, X(i));
            z1 = std::max(z1, Z(i));
        }
    };
    mark(opened, true);
    mark(closed, false);
    if (x1 < 0) return;
    // A node's links read only its neighbours' flags: the changed rectangle and its rim suffice.
    const int rx0 = std::max(0, x0 - 1), rz0 = std::max(0, z0 - 1);
    const int rx1 = std::min(_settings.width - 1, x1 + 1), rz1 = std::min(_settings.depth - 1, z1 + 1);
    Link(rx0, rz0, rx1, rz1);
    if (!RenumberAround(*this, rx0, rz0, rx1, rz1)) NumberAreas();
}

void GridGraph::Link() {
    if (_settings.width > 0 && _settings.depth > 0) Link(0, 0, _settings.width - 1, _settings.depth - 1);
}

void GridGraph::Link(int x0, int z0, int x1, int z1) {
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            GridNode& n = Node(x, z);
            n.links = 0;
            if (!n.walkable) continue;
            auto ok = [&](int d) {
                const int nx = x + kDx[d], nz = z + kDz[d];
                if (!Inside(nx, nz)) return false;
                const GridNode& o = Node(nx, nz);
                return o.walkable && std::fabs(o.position.y - n.position.y) <= _settings.maxStep;
            };
            for (int d = 0; d < 4; ++d)
                if (ok(d)) n.links |= static_cast<std::uint8_t>(1u << d);
            // A diagonal needs the two straight cells it passes between linked to both its ends, so it
            // never cuts a corner and is the same link seen from either end.
            for (int d = 4; d < 8; ++d) {
                const int ex = x + kDx[d], ez = z + kDz[d];
                if (!ok(d)) continue;
                auto corner = [&](int cx, int cz) {
                    const GridNode& c = Node(cx, cz);
                    const GridNode& e = Node(ex, ez);
                    return c.walkable && std::fabs(c.position.y - n.position.y) <= _settings.maxStep &&
                           std::fabs(c.position.y - e.position.y) <= _settings.maxStep;
                };
                if (corner(ex, z) && corner(x, ez)) n.links |= static_cast<std::uint8_t>(1u << d);
            }
        }
}

void GridGraph::NumberAreas() {
    for (GridNode& n : _nodes) n.area = 0;
    _areaCount = 0;
    std::vector<int> stack;
    for (int i = 0; i < NodeCount(); ++i) {
        if (!_nodes[i].walkable || _nodes[i].area != 0) continue;
        const int area = ++_areaCount;
        _nodes[i].area = area;
        stack.push_back(i);
        while (!stack.empty()) {
            const int a = stack.back();
            stack.pop_back();
            for (int d = 0; d < 8; ++d) {
                if (!(_nodes[a].links & (1u << d))) continue;
                const int b = Neighbour(a, d);
                if (_nodes[b].area != 0) continue;
                _nodes[b].area = area;
                stack.push_back(b);
            }
        }
    }
}

bool GridGraph::IsClearLine(Vector3 a, Vector3 b) const {
    int prev = NodeUnder(a);
    if (prev < 0) return false;
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.25f * _settings.nodeSize))));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const int cur = NodeUnder({a.x + dx * t, 0.0f, a.z + dz * t});
        if (cur < 0) return false;
        if (cur == prev) continue;
        // Moving into a neighbouring cell must follow a link (diagonal moves need both straights).
        const int ddx = X(cur) - X(prev), ddz = Z(cur) - Z(prev);
        bool linked = false;
        for (int d = 0; d < 8; ++d)
            if (kDx[d] == ddx && kDz[d] == ddz) linked = (_nodes[prev].links & (1u << d)) != 0;
        if (!linked) return false;
        prev = cur;
    }
    return true;
}

}  // namespace Nav
