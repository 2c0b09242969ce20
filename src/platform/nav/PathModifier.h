#pragma once

#include "platform/engine/Component.h"
#include "platform/nav/Path.h"

namespace Nav {

// A step that reshapes every path a seeker on the same object is answered with. The seeker runs
// its enabled modifiers in increasing Order (ties in the order they were added) before its callback.
class PathModifier : public Engine::Component {
public:
    virtual int Order() const = 0;
    virtual void Apply(Path& path) = 0;
    bool WantsUpdate() const override { return false; }
};

// Our smoothing step (Order 10): drops the inner points of straight runs, then every corner that
// the last kept point can see past (a straight line over linked walkable cells of the path's graph
// to the next corner), so grid staircases become straight runs that still keep off unwalkable
// cells. The ends are kept.
class SimpleSmoothModifier : public PathModifier {
public:
    static constexpr int kOrder = 10;
    int Order() const override { return kOrder; }
    void Apply(Path& path) override;
};

}  // namespace Nav
