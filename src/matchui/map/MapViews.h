#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Marvane::UI::Map {

class MapCamera;
class MapsController;

// The match map's content: the blip templates, the two views with their containers and own-kart
// icons, and the map camera with its render texture, from a map file's "minimap" section:
//
//   "minimap": {"picture": "MinimapBiomeCity", "pictureSize": 1800, "center": [0, 0, 0],
//               "pictureCenter": [0, 0, 0], "useRendererTexture": true, "cameraHeight": 300}
//
// "center" is the world point under the middle of the photograph, "pictureCenter" (the centre
// when not given) that of the prepared picture, "pictureSize" the picture's side in mini-map units.
class MapViews {
public:
    static constexpr const char* KartTargetTemplate = "MapKartTarget";
    static constexpr const char* StationTargetTemplate = "MapStationTarget";
    static constexpr const char* ZoneTargetTemplate = "MapZoneTarget";
    static constexpr const char* RenderTextureKey = "rendertextures/MapCamera";
    // Sides of the views' blip containers.
    static constexpr float MiniMapSide = 300;
    static constexpr float BigMapSide = 900;

    struct ArenaPicture {
        std::string picture;
        float pictureSize = 1800;
        Engine::Vector3 center;
        Engine::Vector3 pictureCenter;
        bool useRendererTexture = false;
        float cameraHeight = 300;
    };
    // The map file's section; defaults (no picture, centre at the origin) for a missing one.
    static ArenaPicture ReadArenaPicture(const std::string& map);

    struct Built {
        MapsController* controller = nullptr;
        MapCamera* camera = nullptr;
    };
    // The camera and the views (the views under a root of their own, handed to UIObjects).
    static Built Build(const ArenaPicture& arena);
    static void RegisterTemplates();
};

}  // namespace Marvane::UI::Map
