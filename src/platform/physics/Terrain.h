#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/physics/TerrainData.h"

namespace Engine {

// A terrain object: its data, placed with its minimum corner at the object's position
// (rotation and scale of the object are not applied, as terrains are axis-aligned).
class Terrain : public Component {
public:
    std::shared_ptr<TerrainData> terrainData;

    Vector3 GetPosition() const;
    // Height of the surface below (x, z) of `worldPosition` above the terrain's own y,
    // bilinearly sampled.
    float SampleHeight(Vector3 worldPosition) const;

    bool WantsUpdate() const override { return false; }
};

}  // namespace Engine
