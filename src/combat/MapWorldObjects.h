#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Engine {
class GameObject;
}

namespace Marvane {

// The world objects a map file authors under "worldObjects": the power-up spawner and its points,
// the points of interest of the objective zones with their loot-box and other-item templates,
// small props and explosives.
//
//   "worldObjects": {
//     "powerupSpawner": {"totalAmount", "canRespawn", "points": [{"position", "type", "buffId"}]},
//     "lootboxTemplates": [{"name", "rarity", "radius"}], "otherItems": [{"name", "size"}],
//     "pointsOfInterest": [{"zone", "totalAmount", "lootboxesAmount",
//                           "points": [{"position", "itemType", "rarity"}]}],
//     "props": [{"name", "position", "radius", "effect"}],
//     "explosives": [{"name", "position", "triggerRadius", "radius", "damage", "impactLayers", "effect"}]
//   }
//
// Points of interest name their zone by its name; the zones must exist (built from the map's
// zone markers) before Build runs.
class MapWorldObjects {
public:
    // Builds the section of the map named `map` under a new "WorldObjects" object; nothing for a
    // map without one. A malformed section is logged and what was read stays.
    static void Build(const std::string& map);
    static void Build(const nlohmann::json& section);
};

}  // namespace Marvane
