/*
 * Keeps the grid nodes under a moving box unwalkable. Update waits out checkTime, then calls Move
 * if the box is not yet placed or has gone far enough; Move swaps the old footprint for the new
 * one in each graph. Release gives the nodes back when updates are turned off or the component is
 * destroyed. The node lists in _blocked link the two, matched to the graphs by index.
 */
#include "platform/nav/DynamicGridObstacle.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/nav/GridGraph.h"
#include "platform/nav/Pathfinder.h"

namespace Nav {

void DynamicGridObstacle::SetUpdatesEnabled(bool enabled) {
    if (_updates == enabled) return;
    _updates = enabled;
    // With no wait left, the first Update after enabling checks at once.
    _countdown = 0.0f;
    if (!enabled) Release();
}

std::size_t DynamicGridObstacle::BlockedCount() const {
    std::size_t count = 0;
    for (const auto& nodes : _blocked) count += nodes.size();
    return count;
}

void DynamicGridObstacle::Update() {
    if (!_updates) return;
    _countdown -= Engine::Time::DeltaTime();
    if (_countdown > 0.0f) return;
    _countdown = checkTime;
    const Engine::Vector3 position = transform()->position();
    // Squared lengths avoid a square root: with updateDistance 1, a move of 0.8 gives 0.64 < 1 and
    // is skipped.
    if (_placed && (position - _placedAt).SqrMagnitude() < updateDistance * updateDistance) return;
    Move();
}

void DynamicGridObstacle::OnDestroy() { Release(); }

void DynamicGridObstacle::Release() {
    Pathfinder* pathfinder = Pathfinder::active();
    if (pathfinder != nullptr) {
        std::vector<GridGraph>& graphs = pathfinder->graphs();
        // Bounded by both sizes, as the number of graphs may differ from when the nodes were
        // taken.
        for (std::size_t g = 0; g < _blocked.size() && g < graphs.size(); ++g) graphs[g].UpdateNodes(_blocked[g], {});
    }
    _blocked.clear();
    _placed = false;
}

// One graph update per move: the old footprint given back and the new one taken together. Only
// nodes walkable without it are taken, so giving them back never opens a wall.
void DynamicGridObstacle::Move() {
    Pathfinder* pathfinder = Pathfinder::active();
    // _placed and _placedAt stay as they were, so a later check tries again.
    if (pathfinder == nullptr) return;
    const Engine::Vector3 center = transform()->position();
    const Engine::Quaternion inverse = Engine::Quaternion::Inverse(transform()->rotation());
    // The half diagonal covers the box at any turn about the vertical axis: half extents 3 and 4
    // reach 5.
    const float reach = std::sqrt(halfExtents.x * halfExtents.x + halfExtents.z * halfExtents.z);
    std::vector<GridGraph>& graphs = pathfinder->graphs();
    _blocked.resize(graphs.size());
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        GridGraph& graph = graphs[g];
        std::vector<int> old = std::move(_blocked[g]);
        _blocked[g].clear();
        // CellOf clamps to cell (0, 0) even in an empty grid, where no such node exists.
        if (graph.NodeCount() == 0) continue;
        std::sort(old.begin(), old.end());
        int x0, z0, x1, z1;
        graph.CellOf(center - Engine::Vector3(reach, 0, reach), x0, z0);
        graph.CellOf(center + Engine::Vector3(reach, 0, reach), x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const int index = graph.Index(x, z);
                const bool ours = std::binary_search(old.begin(), old.end(), index);
                // Nodes this obstacle already holds read as unwalkable too, so they are recognised
                // by the old list; without that, the overlap of both footprints would be lost.
                if (!ours && !graph.Node(x, z).walkable) continue;
                Engine::Vector3 local = inverse * (graph.CellCenter(x, z) - center);
                if (std::fabs(local.x) <= halfExtents.x && std::fabs(local.z) <= halfExtents.z) _blocked[g].push_back(index);
            }
        std::vector<int> opened;
        std::sort(_blocked[g].begin(), _blocked[g].end());
        // Both lists must be sorted for this. Old {4, 5, 6} and new {5, 6, 7} open only 4, and 5
        // to 7 are closed.
        std::set_difference(old.begin(), old.end(), _blocked[g].begin(), _blocked[g].end(), std::back_inserter(opened));
        graph.UpdateNodes(opened, _blocked[g]);
    }
    _placed = true;
    _placedAt = center;
    ++_updateCount;
}

}  // namespace Nav
