#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Engine {
class Transform;
}

namespace Marvane {

// The scenery a map file authors under "worldObjects"."scenery": the sun, the mood presets, the
// tumbleweeds and tyre stacks the distance culling tracks, the culling itself and the camera's
// draw distances, the train's track and the Christmas gift points.
//
//   "scenery": {
//     "sun": {"color", "intensity"},
//     "moods": [{"id", "sky", "skyColor", "sun", "sunColor", "sunIntensity", "mapBoundsColor"}],
//     "tumbleweeds": [{"position", "radius"}],
//     "tyreStacks": [{"position", "tyres", "cullDistance"}],
//     "cullManager": true, "cameraCullDistance": true,
//     "train": {"start", "target", "rotation"},
//     "giftSpawner": {"templates": [{"name", "radius", "color"}], "points": [[x, y, z], ...]}
//   }
class MapScenery {
public:
    // Builds the section under `parent`; nothing for a missing or malformed one.
    static void Build(const nlohmann::json& section, Engine::Transform* parent);
};

}  // namespace Marvane
