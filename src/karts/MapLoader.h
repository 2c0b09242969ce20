#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "karts/BoostPad.h"
#include "karts/GroundSurfacePreset.h"
#include "karts/Hazard.h"
#include "platform/nav/GridGraph.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace Engine {
class GameObject;
}

namespace TarnwellKartPhysics {

// A named point of a map kept for other systems: "spawn", "zone", "station", "pickup",
// "waypoint" or "road" (a free point on a main road, under its road surface, where unstuck puts
// karts); the object's name is the marker's name.
class MapMarker : public Engine::Component {
public:
    std::string kind;
    // Zones: their radius in scene units; 0 for other kinds.
    float radius = 0.0f;
    bool WantsUpdate() const override { return false; }
};

// A map file of content/maps, read and checked.
struct MapDefinition {
    struct Pose {
        Engine::Vector3 position;
        Engine::Vector3 rotation;  // Euler degrees
    };
    struct Box {
        std::string name;
        Pose pose;
        Engine::Vector3 size{1, 1, 1};
        int layer = 0;
        std::string tag;
        float friction = -1;  // < 0: the default material
        // "obstacle", "blocker" or "roof": the path-finding marker the box carries; empty for none.
        std::string navigation;
    };
    // A tunnel: a hollow body (two sides and a ceiling of `thickness`, open at both ends along z)
    // that the graph scan does not see, and walls that only the scan sees.
    struct Tunnel {
        std::string name;
        Pose pose;
        Engine::Vector3 size{6, 4, 20};
        float thickness = 0.5f;
        int layer = 0;
        std::vector<Box> walls;
    };
    // A stack of tyres: `tyres` bodies of `size` on top of each other, each knocked away on its own.
    struct TyreStack {
        std::string name;
        Pose pose;
        Engine::Vector3 size{1.0f, 0.4f, 1.0f};
        int tyres = 3;
        float mass = 10.0f;
    };
    struct Waypoint {
        std::string name;
        Pose pose;
        float radius = 1.0f;
        std::string next;  // the next point's name; empty at a chain's end
    };
    struct Trigger {
        std::string name;
        Pose pose;
        Engine::Vector3 size{1, 1, 1};
        int layer = 2;
        bool boostPad = false;
        struct {
            float boostAmount = 1.0f, boostForce = 1.0f, delayInterval = 1.0f;
            bool continuous = false;
        } pad;
        bool hazard = false;
        Vehicle::SpinAxis spinAxis = Vehicle::SpinAxis::Yaw;
        int spinCount = 1;
    };
    struct SurfaceArea {
        std::string name;
        std::string preset;
        Pose pose;
        Engine::Vector3 size{1, 1, 1};
        int layer = 2;
    };
    struct Marker {
        std::string kind;
        std::string name;
        Pose pose;
        float radius = 0.0f;
        std::string surface;  // road points: the road surface they belong to
    };
    struct Ground {
        enum class Kind { None, Mesh, Heightfield } kind = Kind::None;
        std::string name = "Ground";
        int layer = 0;
        std::string surface;  // mesh ground: optional GroundSurface preset
        Engine::Vector3 position;
        std::vector<Engine::Vector3> vertices;
        std::vector<int> triangles;
        Engine::Vector3 size{1, 1, 1};
        int resolution = 0;
        std::vector<float> heights;
        int alphamapWidth = 0, alphamapHeight = 0, alphamapLayers = 0;
        std::vector<float> alphamap;
        std::vector<std::string> layerSurfaces;
        bool surfaceTrigger = false;  // a trigger over the whole terrain hands its surface to karts
    };

    std::string name;
    std::map<std::string, std::shared_ptr<GroundSurfacePreset>> surfacePresets;
    Ground ground;
    std::vector<Box> boxes;
    std::vector<Box> walls;
    std::vector<Trigger> triggers;
    std::vector<SurfaceArea> surfaces;
    std::vector<Marker> markers;
    std::vector<Nav::GridGraphSettings> grids;
    std::vector<Tunnel> tunnels;
    std::vector<TyreStack> tyreStacks;
    std::vector<Waypoint> waypoints;
};

// Reads the maps authored in content/maps and builds their colliders and components.
//
// A map file is JSON: "name"; "surfacePresets" {name: {"type", "friction", "useColliderFriction",
// "speed", "alwaysSlide", "tireMarkMaterial", "tireSnd"}}; "ground", either {"kind": "mesh",
// "vertices": [[x,y,z]...], "triangles": [...], "surface"} or {"kind": "heightfield", "position",
// "size", "resolution", "heights" (0..1, row = z major), "alphamap" {"width", "height", "layers",
// "weights"}, "layerSurfaces": [preset per texture layer], "surfaceTrigger"}; "boxes" and "walls"
// [{"name", "position", "rotation" (Euler degrees), "size", "layer", "tag", "friction"}] (walls
// carry a Wall marker); "triggers" [{... , "boostPad": {"boostAmount", "boostForce",
// "delayInterval", "continuous"}} or {..., "hazard": {"spinAxis", "spinCount"}}]; "surfaces"
// [{"name", "preset", "position", "rotation", "size"}] (an object with the GroundSurface and a
// trigger child); "markers" [{"kind", "name", "position", "rotation", "radius"}] (a "road" marker
// names its "surface" and is placed under it, named "CapsuleForMainRoads" unless named);
// boxes and walls may carry "navigation": "obstacle", "blocker" or "roof".
// Bots: "grids" [{"center", "width", "depth" (cells), "nodeSize", "probeHeight", "groundLayers",
// "obstacleLayers" (layer numbers), "obstacleRadius", "maxSlope" (degrees), "maxStep"}] give the
// scene its path-finding instance, scanned when the scene starts; "tunnels" [{"name", "position",
// "rotation", "size", "thickness", "layer", "walls": [boxes]}]; "waypoints" [{"name", "position",
// "radius", "next"}] chain BasicWaypoint markers.
class MapLoader {
public:
    // content/maps/<name>.json
    static std::string MapPath(const std::string& name);
    // Parses and checks a map text. On any error logs it (naming `source`) and returns false.
    static bool Parse(const std::string& text, const std::string& source, MapDefinition& out);
    static bool LoadFile(const std::string& path, MapDefinition& out);
    // Builds the map under a new root object named after it, in the active scene.
    static Engine::GameObject* Build(const MapDefinition& map);
    // Loads content/maps/<name>.json and builds it; none (logged) when it cannot be read.
    static Engine::GameObject* LoadAndBuild(const std::string& name);
    // Registers a scene of that name whose builder loads the map.
    static void RegisterScene(Engine::SceneSystem& scenes, const std::string& name);
};

}  // namespace TarnwellKartPhysics
