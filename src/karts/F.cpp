/*
 * Classifies colliders by the components found on them or their ancestors, and offers small number
 * and layer-mask helpers; it keeps no state.
 */
#include "karts/F.h"

#include <cmath>

#include "karts/Kart.h"
#include "karts/SpawnedProjectileItem.h"
#include "karts/Wall.h"

namespace TarnwellKartPhysics {

bool F::IsKart(const Engine::Collider& collider) { return Is<Kart>(collider); }

bool F::IsSpawnedProjectileItem(const Engine::Collider& collider) { return Is<Marvane::SpawnedProjectileItem>(collider); }

bool F::IsWall(const Engine::Collider& collider) { return Is<Wall>(collider); }

float F::MaxAbs(std::span<const float> values) {
    float result = 0.0f;
    for (float v : values)
        if (std::fabs(v) > std::fabs(result)) result = v;
    return result;
}

bool F::Contains(Engine::LayerMask mask, int layer) {
    // Shifting by a negative or too large layer would be undefined.
    if (layer < 0 || layer >= Engine::LayerMask::kLayerCount) return false;
    const auto bits = static_cast<unsigned>(mask.value);
    // Adding a bit that is already set changes nothing: mask 5 with layer 2 stays 5, with layer 1
    // becomes 7.
    return (bits | (1u << layer)) == bits;
}

}  // namespace TarnwellKartPhysics
