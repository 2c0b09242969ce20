/*
 * Tests a point against a polygon by flipping a flag at each edge crossed to the point's right,
 * and draws random vectors with three equal components.
 */
#include "app/extensions/MathTools.h"

#include "platform/engine/Random.h"

namespace Marvane {

bool MathTools::PolygonContainsPoint(std::span<const Engine::Vector2> polygon, Engine::Vector2 point) {
    bool inside = false;
    if (polygon.empty()) return inside;
    // `j` trails `i` by one and starts at the last vertex, which brings in the closing edge.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Engine::Vector2 a = polygon[i];
        const Engine::Vector2 b = polygon[j];
        // False for a horizontal edge, so the division below never has a zero divisor.
        bool spans = (a.y <= point.y && point.y < b.y) || (b.y <= point.y && point.y < a.y);
        if (spans && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

Engine::Vector3 MathTools::GetRandomVector3(float radius) {
    float r = Engine::Random::Range(0.0f, 1.0f) * radius;
    return {r, r, r};
}

}  // namespace Marvane
