#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/LayerMask.h"

namespace Nav {

// How a grid graph is laid over the map.
struct GridGraphSettings {
    Engine::Vector3 center;
    int width = 0;  // cells along x
    int depth = 0;  // cells along z
    float nodeSize = 1.0f;
    // The downward probe starts this far above the centre's height and reaches as far below it.
    float probeHeight = 20.0f;
    int groundMask = 1 << Engine::LayerMask::Default;
    int obstacleMask = 1 << Engine::LayerMask::Obstacle;
    // Radius of the overlap test that looks for obstacles at a cell, metres.
    float obstacleRadius = 0.5f;
    float maxSlope = 40.0f;  // degrees
    float maxStep = 0.5f;    // metres of height between linked neighbours
};

struct GridNode {
    Engine::Vector3 position;
    bool walkable = false;
    // Connected area, from 1; 0 for an unwalkable node.
    int area = 0;
    // Bit d set: linked to the neighbour in direction d (see GridGraph::kDx / kDz).
    std::uint8_t links = 0;
};

// A rectangular grid of nodes built by physics probes (Scan).
class GridGraph {
public:
    // Directions 0..3 straight (+z, +x, -z, -x), 4..7 diagonal.
    static constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int kDz[8] = {1, 0, -1, 0, 1, -1, -1, 1};

    explicit GridGraph(GridGraphSettings settings = {});

    const GridGraphSettings& settings() const { return _settings; }
    int width() const { return _settings.width; }
    int depth() const { return _settings.depth; }
    int NodeCount() const { return static_cast<int>(_nodes.size()); }
    const std::vector<GridNode>& nodes() const { return _nodes; }
    GridNode& Node(int x, int z) { return _nodes[Index(x, z)]; }
    const GridNode& Node(int x, int z) const { return _nodes[Index(x, z)]; }
    int Index(int x, int z) const { return z * _settings.width + x; }
    int X(int index) const { return index % _settings.width; }
    int Z(int index) const { return index / _settings.width; }
    bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < _settings.width && z < _settings.depth; }
    int AreaCount() const { return _areaCount; }

    // World position of a cell's centre at the graph's height.
    Engine::Vector3 CellCenter(int x, int z) const;
    // The cell under a world point, clamped into the grid.
    void CellOf(Engine::Vector3 point, int& x, int& z) const;
    // Nearest walkable node (horizontal distance), only of `area` when it is above 0; -1 when none.
    int NearestWalkable(Engine::Vector3 point, int area = 0) const;
    // The node a point stands on: its cell, when that is inside the grid and walkable; else -1.
    int NodeUnder(Engine::Vector3 point) const;
    // Cost of the link from node a in direction d (3D distance between the node positions).
    float LinkCost(int a, int d) const;
    int Neighbour(int a, int d) const { return Index(X(a) + kDx[d], Z(a) + kDz[d]); }

    // Probes every cell, links neighbours and numbers the connected areas.
    void Scan();
    // Fills nodes, links and areas directly (for tests and tools); positions are the cell centres.
    void SetWalkable(const std::vector<bool>& walkable, const std::vector<float>& heights = {});

    // A moving obstacle's step: these nodes become walkable, then those unwalkable; the links
    // around them and the areas are brought up to date.
    void UpdateNodes(const std::vector<int>& opened, const std::vector<int>& closed);

    // Whether a straight drive from a to b stays on walkable cells with no step above the limit.
    bool IsClearLine(Engine::Vector3 a, Engine::Vector3 b) const;

private:
    void Link();
    // The links of the nodes in that rectangle of cells (inclusive).
    void Link(int x0, int z0, int x1, int z1);
    void NumberAreas();

    GridGraphSettings _settings;
    std::vector<GridNode> _nodes;
    int _areaCount = 0;
};

}  // namespace Nav
