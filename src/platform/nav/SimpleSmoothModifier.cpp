#include <cmath>
#include <vector>

#include "platform/nav/GridGraph.h"
#include "platform/nav/PathModifier.h"

namespace Nav {

namespace {

// Whether b continues the step from a to b in the same direction to c (a grid path's straight runs).
bool Straight(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c) {
    const float ux = b.x - a.x, uz = b.z - a.z, vx = c.x - b.x, vz = c.z - b.z;
    const float cross = ux * vz - uz * vx, dot = ux * vx + uz * vz;
    return dot > 0.0f && std::fabs(cross) <= 1e-4f * (ux * ux + uz * uz + vx * vx + vz * vz);
}

}  // namespace

void SimpleSmoothModifier::Apply(Path& path) {
    if (!path.graph || path.vectorPath.size() < 3) return;
    // First the inner points of straight runs go: the run between its ends crosses the same
    // cells, so no line test is needed, and the line tests below see only the corners.
    std::vector<Engine::Vector3> corners = ListPool<Engine::Vector3>::Claim();
    const auto& in = path.vectorPath;
    corners.push_back(in.front());
    for (std::size_t i = 1; i + 1 < in.size(); ++i)
        if (!Straight(corners.back(), in[i], in[i + 1])) corners.push_back(in[i]);
    corners.push_back(in.back());

    std::vector<Engine::Vector3> out = ListPool<Engine::Vector3>::Claim();
    out.push_back(corners.front());
    std::size_t anchor = 0;
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        // Keep corner i only when the next one cannot be reached straight from the last kept one.
        if (!path.graph->IsClearLine(corners[anchor], corners[i + 1])) {
            out.push_back(corners[i]);
            anchor = i;
        }
    }
    out.push_back(corners.back());
    std::swap(path.vectorPath, out);
    ListPool<Engine::Vector3>::Release(std::move(out));
    ListPool<Engine::Vector3>::Release(std::move(corners));
}

}  // namespace Nav
