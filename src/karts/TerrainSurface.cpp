/*
 * Answers friction and speed queries for a terrain from its painted texture weights. Awake reads
 * the weight map once; a query by position turns the point into a map cell, picks the preset of
 * the heaviest layer there and reads the value from it. Later changes to the terrain's weights
 * need another UpdateAlphamaps call.
 */
#include "karts/TerrainSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"

namespace TarnwellKartPhysics {

void TerrainSurface::Awake() {
    GroundSurface::Awake();
    tr = transform();
    _terrain = GetComponent<Engine::Terrain>();
    if (_terrain && _terrain->terrainData) {
        terDat = _terrain->terrainData;
        UpdateAlphamaps();
    }
}

void TerrainSurface::UpdateAlphamaps() {
    if (!terDat) return;
    terrainAlphamap = terDat->GetAlphamaps(0, 0, terDat->alphamapWidth(), terDat->alphamapHeight());
}

// Rows run along z and columns along x, so each index is scaled by its own dimension of the
// map and clamped to it (a point off the terrain reads its nearest edge).
std::shared_ptr<GroundSurfacePreset> TerrainSurface::GetDominantGroundSurfaceAtPoint(Engine::Vector3 p) const {
    auto result = std::make_shared<GroundSurfacePreset>();
    if (groundSurfaces.empty() || !terDat || terrainAlphamap.Empty()) return result;
    Engine::Vector3 origin = _terrain ? _terrain->GetPosition() : (tr ? tr->position() : Engine::Vector3{});
    Engine::Vector3 size = terDat->size;
    // A terrain with no extent along an axis uses the first index instead of dividing by zero.
    float fz = size.z > 0 ? Engine::Mathf::Clamp01((p.z - origin.z) / size.z) : 0.0f;
    float fx = size.x > 0 ? Engine::Mathf::Clamp01((p.x - origin.x) / size.x) : 0.0f;
    // With 5 rows on a terrain 100 long, a point 60 in gives 0.6 * 4 = 2.4 and so row 2; the last
    // row is reached only at the far edge.
    int row = std::clamp(static_cast<int>(std::floor(fz * (terrainAlphamap.rows - 1))), 0, terrainAlphamap.rows - 1);
    int column =
        std::clamp(static_cast<int>(std::floor(fx * (terrainAlphamap.columns - 1))), 0, terrainAlphamap.columns - 1);
    float best = 0.0f;
    const int count = static_cast<int>(groundSurfaces.size());
    for (int layer = 0; layer < terrainAlphamap.layers; ++layer) {
        float weight = terrainAlphamap.At(row, column, layer);
        if (weight > best) {
            best = weight;
            // Layers beyond the preset list share the last preset: with 2 presets, layer 3 uses
            // index 1. An empty entry still wins with its weight but yields default values.
            const auto& preset = groundSurfaces[static_cast<std::size_t>(std::min(layer, count - 1))];
            result = preset ? preset : std::make_shared<GroundSurfacePreset>();
        }
    }
    return result;
}

float TerrainSurface::GetFriction(std::shared_ptr<GroundSurfacePreset> preset) {
    if (!preset) preset = std::make_shared<GroundSurfacePreset>();
    if (!preset->useColliderFriction) return preset->friction;
    // Without a collider the preset's own friction stands in; a collider with no material counts
    // as 1.
    if (!col) return preset->friction;
    const auto& material = col->sharedMaterial();
    return material ? material->dynamicFriction : 1.0f;
}

float TerrainSurface::GetSpeed(std::shared_ptr<GroundSurfacePreset> preset) {
    return preset ? preset->speed : GroundSurfacePreset{}.speed;
}

float TerrainSurface::GetFriction(Engine::Vector3 position) { return GetFriction(GetDominantGroundSurfaceAtPoint(position)); }

float TerrainSurface::GetSpeed(Engine::Vector3 position) { return GetSpeed(GetDominantGroundSurfaceAtPoint(position)); }

}  // namespace TarnwellKartPhysics
