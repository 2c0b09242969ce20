#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/nav/ListPool.h"

namespace Nav {

class GridGraph;

// One answered path request. The points list comes from ListPool and goes back to it when the
// path is destroyed; a modifier that rebuilds the list swaps a claimed list in and releases the old.
struct Path {
    Path() : vectorPath(ListPool<Engine::Vector3>::Claim()) {}
    ~Path() { ListPool<Engine::Vector3>::Release(std::move(vectorPath)); }
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    bool error = false;
    std::string errorLog;
    // Ordered points, the start first, the destination (or the node it snapped to) last.
    std::vector<Engine::Vector3> vectorPath;
    // Sum of the node-to-node costs in metres (the points added around the nodes not counted).
    float cost = 0.0f;
    // For a request with several targets: the index of the one the path leads to.
    int chosenTarget = -1;
    // The graph the path was found on, for modifiers that test the ground; none on an error.
    const GridGraph* graph = nullptr;
};

}  // namespace Nav
