#include <vector>

#include "platform/nav/GridGraph.h"
#include "platform/nav/PathModifier.h"

namespace Nav {

void SimpleSmoothModifier::Apply(Path& path) {
    if (!path.graph || path.vectorPath.size() < 3) return;
    const auto& in = path.vectorPath;
    std::vector<Engine::Vector3> out = ListPool<Engine::Vector3>::Claim();
    out.push_back(in.front());
    std::size_t anchor = 0;
    for (std::size_t i = 1; i + 1 < in.size(); ++i) {
        // Keep point i only when the next point cannot be reached straight from the last kept one.
        if (!path.graph->IsClearLine(in[anchor], in[i + 1])) {
            out.push_back(in[i]);
            anchor = i;
        }
    }
    out.push_back(in.back());
    std::swap(path.vectorPath, out);
    ListPool<Engine::Vector3>::Release(std::move(out));
}

}  // namespace Nav
