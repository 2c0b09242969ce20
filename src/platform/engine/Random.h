#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace Engine {

// The engine's process-wide random source (xorshift128), seeded from the clock at start.
// InitState makes every later draw repeat exactly; nothing outside this class draws from it.
// Main thread only. Game code that must match on every peer uses its own shared generator instead.
class Random {
public:
    static void InitState(int seed);
    // An int in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();
    // A point inside or on the sphere of radius 1.
    static Vector3 InsideUnitSphere();
    // A point inside or on the circle of radius 1.
    static Vector2 InsideUnitCircle();
    // A point on the sphere of radius 1, uniformly spread.
    static Vector3 OnUnitSphere();
    // A uniformly spread unit rotation.
    static Quaternion Rotation();
};

}  // namespace Engine
