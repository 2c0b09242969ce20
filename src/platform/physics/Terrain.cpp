/*
 * Reads the surface height of a terrain by blending the four grid samples around a world position.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace Engine {

Vector3 Terrain::GetPosition() const { return transform()->position(); }

float Terrain::SampleHeight(Vector3 worldPosition) const {
    // Without data the height is 0. Positions beyond the edge are clamped, so they read the border
    // height.
    if (!terrainData) return 0.0f;
    const TerrainData& d = *terrainData;
    int res = d.heightmapResolution();
    Vector3 local = worldPosition - GetPosition();
    float fx = d.size.x > 0 ? std::clamp(local.x / d.size.x, 0.0f, 1.0f) * (res - 1) : 0.0f;
    float fz = d.size.z > 0 ? std::clamp(local.z / d.size.z, 0.0f, 1.0f) * (res - 1) : 0.0f;
    int x0 = static_cast<int>(std::floor(fx)), z0 = static_cast<int>(std::floor(fz));
    float tx = fx - x0, tz = fz - z0;
    // On the far edge x0 is already res - 1 and x0 + 1 lies outside the grid; GetHeight clamps it,
    // and tx is 0 there anyway.
    float h00 = d.GetHeight(x0, z0), h10 = d.GetHeight(x0 + 1, z0);
    float h01 = d.GetHeight(x0, z0 + 1), h11 = d.GetHeight(x0 + 1, z0 + 1);
    float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
    return h * d.size.y;
}

}  // namespace Engine
