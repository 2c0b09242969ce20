#pragma once

#include <span>

#include "platform/engine/Math.h"

namespace Marvane {

class MathTools {
public:
    // Even-odd crossing test. An edge counts for py in [min y, max y) of its ends, so a point on a
    // lower horizontal edge's height counts for the edges that start there; an empty polygon
    // contains nothing.
    static bool PolygonContainsPoint(std::span<const Engine::Vector2> polygon, Engine::Vector2 point);
    // (r, r, r) with one r drawn from the engine random in [0, radius], both ends included.
    static Engine::Vector3 GetRandomVector3(float radius);
};

}  // namespace Marvane
