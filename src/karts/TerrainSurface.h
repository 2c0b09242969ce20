#pragma once

#include <memory>
#include <vector>

#include "karts/GroundSurface.h"
#include "platform/physics/TerrainData.h"

namespace Engine {
class Transform;
class Terrain;
}

namespace TarnwellKartPhysics {

// The surface of a terrain: one preset per texture layer, chosen at a point by the layer with
// the largest weight there.
class TerrainSurface : public GroundSurface {
public:
    Engine::Transform* tr = nullptr;
    std::shared_ptr<Engine::TerrainData> terDat;
    Engine::TerrainAlphamap terrainAlphamap;  // [row (z)][column (x)][layer]
    std::vector<std::shared_ptr<GroundSurfacePreset>> groundSurfaces;  // in texture-layer order

    void Awake() override;
    // The preset of the layer with the largest weight at p (the lower layer on ties); a fresh
    // default preset when no layer weighs anything there or there are no presets.
    std::shared_ptr<GroundSurfacePreset> GetDominantGroundSurfaceAtPoint(Engine::Vector3 p) const;
    float GetFriction(std::shared_ptr<GroundSurfacePreset> preset);
    float GetSpeed(std::shared_ptr<GroundSurfacePreset> preset);
    float GetFriction(Engine::Vector3 position) override;
    float GetSpeed(Engine::Vector3 position) override;
    using GroundSurface::GetFriction;
    using GroundSurface::GetSpeed;
    // Re-reads the terrain's whole weight map.
    void UpdateAlphamaps();

private:
    Engine::Terrain* _terrain = nullptr;
};

}  // namespace TarnwellKartPhysics
