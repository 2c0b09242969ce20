/*
 * Turns a JSON map text into a MapDefinition and then into a tree of game objects. Reader checks
 * types, ranges and cross references and stops at the first error, so Build can follow names and
 * indices without testing them again. A failed read logs one message and leaves the caller's
 * definition as it was. Build makes path finding first, then the ground and the solid objects;
 * markers come after the surfaces because road points hang under them, and waypoints are linked
 * last, once all of them exist.
 */
#include "karts/MapLoader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "karts/BasicWaypoint.h"
#include "karts/GroundSurface.h"
#include "karts/PathfindingMarkers.h"
#include "karts/TerrainSurface.h"
#include "karts/TiresPhysics.h"
#include "karts/Wall.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Pathfinder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshShapes.h"
#include "platform/physics/Mesh.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "ProjectPaths.h"

namespace TarnwellKartPhysics {

namespace {

using json = nlohmann::json;
using Engine::Vector3;

// 1,048,576 vertices. Together with the limits below it bounds how much memory and how many
// objects one map text can ask for.
constexpr std::size_t kMaxVertices = 1u << 20;
constexpr int kMaxResolution = 1025;
constexpr int kMaxAlphamapSide = 1024;
constexpr int kMaxAlphamapLayers = 16;
// The default range of Number, so it holds for positions, rotations and sizes, and for radii as
// their upper end.
constexpr float kMaxCoordinate = 1.0e5f;
constexpr int kMaxTyresPerStack = 12;
constexpr long long kMaxGridCells = 1000000;

// Reads one map text, stopping at the first error; every value is checked before use.
class Reader {
public:
    std::string error;

    // Keeps the first error only, because callers often add a broader one on the way out: a ground
    // kind given as 5 reports "expected a text", and the "missing" that follows is dropped. The
    // fixed false lets a caller fail and return in one expression.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool ok() const { return error.empty(); }

    // The value is checked as a double before it is narrowed, so an oversized number is refused
    // rather than turned into an infinite float. The finite test is separate because NaN would
    // pass both comparisons. On failure the target keeps its old value.
    bool Number(const json& j, const std::string& where, float& out, float lo = -kMaxCoordinate, float hi = kMaxCoordinate) {
        if (!j.is_number()) return Fail(where, "expected a number");
        double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) return Fail(where, "number out of range");
        out = static_cast<float>(v);
        return true;
    }
    bool Integer(const json& j, const std::string& where, int& out, int lo, int hi) {
        // A number written with a fraction, such as 3.0, is not an integer to the JSON library and
        // is refused, not rounded. The range is tested in 64 bits, before the cast to int could
        // cut the value.
        if (!j.is_number_integer()) return Fail(where, "expected an integer");
        auto v = j.get<long long>();
        if (v < lo || v > hi) return Fail(where, "integer out of range");
        out = static_cast<int>(v);
        return true;
    }
    bool Vec3(const json& j, const std::string& where, Vector3& out) {
        // Exactly three members are needed; the size test also guards the index accesses that
        // follow. An error in a component is reported under the vector's own path.
        if (!j.is_array() || j.size() != 3) return Fail(where, "expected [x, y, z]");
        return Number(j[0], where, out.x) && Number(j[1], where, out.y) && Number(j[2], where, out.z);
    }
    bool Text(const json& j, const std::string& where, std::string& out) {
        if (!j.is_string()) return Fail(where, "expected a text");
        out = j.get<std::string>();
        return true;
    }
    bool Flag(const json& j, const std::string& where, bool& out) {
        if (!j.is_boolean()) return Fail(where, "expected true or false");
        out = j.get<bool>();
        return true;
    }

    // Optional members: absent keeps the default.
    template <typename Fn>
    bool Optional(const json& obj, const char* key, Fn&& read) {
        // The library's find returns end for a value that is not an object, so every optional
        // member would look absent there. That is why the readers test is_object themselves before
        // they come here. A member that is present but null is not absent: it goes to the reader
        // and fails on its type.
        auto it = obj.find(key);
        return it == obj.end() || read(*it);
    }

    bool PoseOf(const json& j, const std::string& where, MapDefinition::Pose& pose) {
        return Optional(j, "position", [&](const json& v) { return Vec3(v, where + ".position", pose.position); }) &&
               Optional(j, "rotation", [&](const json& v) { return Vec3(v, where + ".rotation", pose.rotation); });
    }
    bool Size(const json& j, const std::string& where, Vector3& size) {
        if (!Optional(j, "size", [&](const json& v) { return Vec3(v, where + ".size", size); })) return false;
        // Runs on the default size too when the member is absent, so no object gets past here with
        // a flat or inverted box.
        if (!(size.x > 0 && size.y > 0 && size.z > 0)) return Fail(where + ".size", "sizes must be positive");
        return true;
    }
    bool Layer(const json& j, const std::string& where, int& layer) {
        // Layers are bit positions in a 32-bit mask, hence 0 to 31.
        return Optional(j, "layer", [&](const json& v) { return Integer(v, where + ".layer", layer, 0, 31); });
    }

    bool Preset(const json& j, const std::string& where, GroundSurfacePreset& p) {
        if (!j.is_object()) return Fail(where, "expected an object");
        // The chain of && reads member after member and ends at the first failure. An empty object
        // is valid and leaves the preset at its defaults.
        return Optional(j, "type",
                        [&](const json& v) {
                            std::string name;
                            if (!Text(v, where + ".type", name)) return false;
                            if (!ParseGroundSurfaceType(name, p.type)) return Fail(where + ".type", "unknown surface type " + name);
                            return true;
                        }) &&
               Optional(j, "friction", [&](const json& v) { return Number(v, where + ".friction", p.friction, 0, 100); }) &&
               Optional(j, "speed", [&](const json& v) { return Number(v, where + ".speed", p.speed, 0, 100); }) &&
               Optional(j, "useColliderFriction",
                        [&](const json& v) { return Flag(v, where + ".useColliderFriction", p.useColliderFriction); }) &&
               Optional(j, "alwaysSlide", [&](const json& v) { return Flag(v, where + ".alwaysSlide", p.alwaysSlide); }) &&
               Optional(j, "tireMarkMaterial",
                        [&](const json& v) { return Text(v, where + ".tireMarkMaterial", p.tireMarkMaterial); }) &&
               Optional(j, "tireSnd", [&](const json& v) { return Text(v, where + ".tireSnd", p.tireSnd); });
    }

    bool BoxOf(const json& j, const std::string& where, MapDefinition::Box& box) {
        if (!j.is_object()) return Fail(where, "expected an object");
        return Optional(j, "name", [&](const json& v) { return Text(v, where + ".name", box.name); }) && PoseOf(j, where, box.pose) &&
               Size(j, where, box.size) && Layer(j, where, box.layer) &&
               Optional(j, "tag", [&](const json& v) { return Text(v, where + ".tag", box.tag); }) &&
               Optional(j, "friction", [&](const json& v) { return Number(v, where + ".friction", box.friction, 0, 100); }) &&
               Optional(j, "navigation", [&](const json& v) {
                   if (!Text(v, where + ".navigation", box.navigation)) return false;
                   // AddNavigationMarker silently ignores a word it does not know, so a misspelt
                   // one has to be caught here. To have no marker the member is left out; an empty
                   // text is refused.
                   if (box.navigation != "obstacle" && box.navigation != "blocker" && box.navigation != "roof")
                       return Fail(where + ".navigation", "unknown navigation marker " + box.navigation);
                   return true;
               });
    }

    bool Layers(const json& j, const std::string& where, int& mask) {
        if (!j.is_array()) return Fail(where, "expected a list of layer numbers");
        // A given list replaces the default mask instead of adding to it, and an empty list
        // therefore means no layers. [8, 10] gives 256 + 1024 = 1280.
        mask = 0;
        for (const json& v : j) {
            int layer = 0;
            if (!Integer(v, where, layer, 0, 31)) return false;
            mask |= 1 << layer;
        }
        return true;
    }

    bool GridOf(const json& j, const std::string& where, Nav::GridGraphSettings& g) {
        if (!j.is_object()) return Fail(where, "expected an object");
        long long width = 0, depth = 0;
        // Width and depth are the only required members of a grid. The contains test must come
        // before the index, because indexing a constant JSON object with a missing key is
        // undefined.
        for (auto [key, out] : {std::pair{"width", &width}, std::pair{"depth", &depth}}) {
            if (!j.contains(key) || !j[key].is_number_integer()) return Fail(where + "." + key, "expected an integer");
            *out = j[key].get<long long>();
        }
        const std::string cells = std::to_string(width) + " x " + std::to_string(depth) + " cells";
        if (width <= 0 || depth <= 0) return Fail(where, "a grid of " + cells + ": sizes must be positive");
        // Each side is limited before the two are multiplied, so the product is at most 10^12 and
        // cannot overflow 64 bits. 2000 x 500 is just allowed; 1001 x 1000 is not.
        if (width > kMaxGridCells || depth > kMaxGridCells || width * depth > kMaxGridCells)
            return Fail(where, "a grid of " + cells + ": more than " + std::to_string(kMaxGridCells) + " cells");
        g.width = static_cast<int>(width);
        g.depth = static_cast<int>(depth);
        return Optional(j, "center", [&](const json& v) { return Vec3(v, where + ".center", g.center); }) &&
               Optional(j, "nodeSize", [&](const json& v) { return Number(v, where + ".nodeSize", g.nodeSize, 0.05f, 100); }) &&
               Optional(j, "probeHeight",
                        [&](const json& v) { return Number(v, where + ".probeHeight", g.probeHeight, 0.01f, 10000); }) &&
               Optional(j, "groundLayers", [&](const json& v) { return Layers(v, where + ".groundLayers", g.groundMask); }) &&
               Optional(j, "obstacleLayers",
                        [&](const json& v) { return Layers(v, where + ".obstacleLayers", g.obstacleMask); }) &&
               Optional(j, "obstacleRadius",
                        [&](const json& v) { return Number(v, where + ".obstacleRadius", g.obstacleRadius, 0, 100); }) &&
               Optional(j, "maxSlope", [&](const json& v) { return Number(v, where + ".maxSlope", g.maxSlope, 0, 90); }) &&
               Optional(j, "maxStep", [&](const json& v) { return Number(v, where + ".maxStep", g.maxStep, 0, 100); });
    }

    // Reads an optional list by calling the reader once per element, with a path such as
    // "boxes[2]" for its errors. An absent list is valid and leaves the target as it is.
    template <typename T, typename Fn>
    bool List(const json& root, const char* key, std::vector<T>& out, Fn&& read) {
        auto it = root.find(key);
        if (it == root.end()) return true;
        if (!it->is_array()) return Fail(key, "expected a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            // A new item for each element, so members left out get the type's defaults and not the
            // values of the element before.
            T item;
            if (!read((*it)[i], std::string(key) + "[" + std::to_string(i) + "]", item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    bool Numbers(const json& j, const std::string& where, std::vector<float>& out, std::size_t count, float lo, float hi) {
        // The count must match exactly, as the lists are flat grids whose size follows from other
        // members. It is tested before resize, so memory is taken only for numbers that are really
        // in the text.
        if (!j.is_array() || j.size() != count)
            return Fail(where, "expected " + std::to_string(count) + " numbers");
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            if (!Number(j[i], where, out[i], lo, hi)) return false;
        return true;
    }

    // Reads the members both kinds of ground share, then those of the one kind. The kind is
    // required and decides what else is: a mesh needs vertices and triangles, a heightfield needs
    // its resolution and heights.
    bool GroundOf(const json& j, MapDefinition& map) {
        MapDefinition::Ground& g = map.ground;
        const std::string where = "ground";
        if (!j.is_object()) return Fail(where, "expected an object");
        std::string kind;
        if (!j.contains("kind") || !Text(j["kind"], where + ".kind", kind)) return Fail(where + ".kind", "missing");
        if (!Optional(j, "name", [&](const json& v) { return Text(v, where + ".name", g.name); }) || !Layer(j, where, g.layer) ||
            !Optional(j, "position", [&](const json& v) { return Vec3(v, where + ".position", g.position); }))
            return false;
        if (kind == "mesh") {
            g.kind = MapDefinition::Ground::Kind::Mesh;
            if (!j.contains("vertices") || !j["vertices"].is_array()) return Fail(where + ".vertices", "expected a list");
            const json& vs = j["vertices"];
            if (vs.size() > kMaxVertices) return Fail(where + ".vertices", "too many vertices");
            for (std::size_t i = 0; i < vs.size(); ++i) {
                Vector3 v;
                if (!Vec3(vs[i], where + ".vertices", v)) return false;
                g.vertices.push_back(v);
            }
            // Three indices make one triangle, so a count such as 7 is refused, and so is an empty
            // list.
            if (!j.contains("triangles") || !j["triangles"].is_array() || j["triangles"].size() % 3 != 0 ||
                j["triangles"].empty())
                return Fail(where + ".triangles", "expected a list of vertex index triples");
            for (const json& t : j["triangles"]) {
                int index = 0;
                // Vertices are read first because their number is the limit here. With 4 vertices
                // the indices run from 0 to 3; with none the upper limit is -1 and every index
                // fails.
                if (!Integer(t, where + ".triangles", index, 0, static_cast<int>(g.vertices.size()) - 1)) return false;
                g.triangles.push_back(index);
            }
            // A mesh has one surface for the whole ground, while a heightfield names one per
            // layer. Whether the preset exists is checked at the end of Read.
            return Optional(j, "surface", [&](const json& v) { return Text(v, where + ".surface", g.surface); });
        }
        if (kind == "heightfield") {
            g.kind = MapDefinition::Ground::Kind::Heightfield;
            if (!Size(j, where, g.size)) return false;
            if (!j.contains("resolution") || !Integer(j["resolution"], where + ".resolution", g.resolution, 2, kMaxResolution))
                return Fail(where + ".resolution", "missing");
            // Heights form a square grid: resolution 129 needs 129 x 129 = 16641 numbers. Widening
            // the first factor makes the multiplication run in size_t.
            const std::size_t count = static_cast<std::size_t>(g.resolution) * g.resolution;
            if (!j.contains("heights") || !Numbers(j["heights"], where + ".heights", g.heights, count, 0.0f, 1.0f)) return false;
            if (j.contains("alphamap")) {
                const json& a = j["alphamap"];
                if (!a.is_object()) return Fail(where + ".alphamap", "expected an object");
                if (!a.contains("width") || !Integer(a["width"], where + ".alphamap.width", g.alphamapWidth, 1, kMaxAlphamapSide) ||
                    !a.contains("height") || !Integer(a["height"], where + ".alphamap.height", g.alphamapHeight, 1, kMaxAlphamapSide) ||
                    !a.contains("layers") || !Integer(a["layers"], where + ".alphamap.layers", g.alphamapLayers, 1, kMaxAlphamapLayers))
                    return Fail(where + ".alphamap", "needs width, height and layers");
                // One weight for every cell and layer: 64 x 64 with 4 layers needs 16384. At the
                // limits this is 16,777,216, which still fits easily.
                const std::size_t weights = static_cast<std::size_t>(g.alphamapWidth) * g.alphamapHeight * g.alphamapLayers;
                if (!a.contains("weights") || !Numbers(a["weights"], where + ".alphamap.weights", g.alphamap, weights, 0.0f, 1.0f))
                    return false;
            }
            if (!List(j, "layerSurfaces", g.layerSurfaces, [&](const json& v, const std::string& w, std::string& out) {
                    return Text(v, w, out);
                }))
                return false;
            return Optional(j, "surfaceTrigger", [&](const json& v) { return Flag(v, where + ".surfaceTrigger", g.surfaceTrigger); });
        }
        return Fail(where + ".kind", "unknown ground kind " + kind);
    }

    // Reads the whole map into the definition, part by part, and checks links between the parts
    // only after all are read. The order of members in the text therefore does not matter, and a
    // link may point forward.
    bool Read(const json& root, MapDefinition& map) {
        if (!root.is_object()) return Fail("map", "expected an object");
        if (!root.contains("name") || !Text(root["name"], "name", map.name) || map.name.empty()) return Fail("name", "missing");
        if (root.contains("surfacePresets")) {
            const json& presets = root["surfacePresets"];
            if (!presets.is_object()) return Fail("surfacePresets", "expected an object");
            for (auto it = presets.begin(); it != presets.end(); ++it) {
                auto preset = std::make_shared<GroundSurfacePreset>();
                if (!Preset(it.value(), "surfacePresets." + it.key(), *preset)) return false;
                // Held by shared pointer, so everything in the built map that names this preset
                // refers to the same object.
                map.surfacePresets[it.key()] = preset;
            }
        }
        if (root.contains("ground") && !GroundOf(root["ground"], map)) return false;
        // Wraps the member function so that List can call it; boxes, walls and the walls inside
        // tunnels are read through it.
        auto box = [&](const json& j, const std::string& w, MapDefinition::Box& b) { return BoxOf(j, w, b); };
        if (!List(root, "boxes", map.boxes, box) || !List(root, "walls", map.walls, box)) return false;
        // A trigger may be a boost pad, a hazard, both or neither. The presence of the member
        // makes it one, so an empty object is enough and takes the default values.
        if (!List(root, "triggers", map.triggers, [&](const json& j, const std::string& w, MapDefinition::Trigger& t) {
                if (!j.is_object()) return Fail(w, "expected an object");
                if (!Optional(j, "name", [&](const json& v) { return Text(v, w + ".name", t.name); }) || !PoseOf(j, w, t.pose) ||
                    !Size(j, w, t.size) || !Layer(j, w, t.layer))
                    return false;
                if (j.contains("boostPad")) {
                    const json& p = j["boostPad"];
                    t.boostPad = true;
                    if (!p.is_object()) return Fail(w + ".boostPad", "expected an object");
                    if (!Optional(p, "boostAmount", [&](const json& v) { return Number(v, w + ".boostAmount", t.pad.boostAmount, 0, 1000); }) ||
                        !Optional(p, "boostForce", [&](const json& v) { return Number(v, w + ".boostForce", t.pad.boostForce, 0, 1000); }) ||
                        !Optional(p, "delayInterval",
                                  [&](const json& v) { return Number(v, w + ".delayInterval", t.pad.delayInterval, 0, 3600); }) ||
                        !Optional(p, "continuous", [&](const json& v) { return Flag(v, w + ".continuous", t.pad.continuous); }))
                        return false;
                }
                if (j.contains("hazard")) {
                    const json& h = j["hazard"];
                    t.hazard = true;
                    if (!h.is_object()) return Fail(w + ".hazard", "expected an object");
                    if (!Optional(h, "spinAxis", [&](const json& v) {
                            std::string axis;
                            if (!Text(v, w + ".spinAxis", axis)) return false;
                            // The names are matched exactly, capital letter included. An unknown
                            // one is an error instead of falling back to the default axis.
                            if (axis == "Yaw") t.spinAxis = Vehicle::SpinAxis::Yaw;
                            else if (axis == "Pitch") t.spinAxis = Vehicle::SpinAxis::Pitch;
                            else if (axis == "Roll") t.spinAxis = Vehicle::SpinAxis::Roll;
                            else return Fail(w + ".spinAxis", "unknown axis " + axis);
                            return true;
                        }) ||
                        !Optional(h, "spinCount", [&](const json& v) { return Integer(v, w + ".spinCount", t.spinCount, 0, 100); }))
                        return false;
                }
                return true;
            }))
            return false;
        if (!List(root, "surfaces", map.surfaces, [&](const json& j, const std::string& w, MapDefinition::SurfaceArea& s) {
                if (!j.is_object()) return Fail(w, "expected an object");
                return Optional(j, "name", [&](const json& v) { return Text(v, w + ".name", s.name); }) &&
                       Optional(j, "preset", [&](const json& v) { return Text(v, w + ".preset", s.preset); }) && PoseOf(j, w, s.pose) &&
                       Size(j, w, s.size) && Layer(j, w, s.layer);
            }))
            return false;
        if (!List(root, "markers", map.markers, [&](const json& j, const std::string& w, MapDefinition::Marker& m) {
                if (!j.is_object()) return Fail(w, "expected an object");
                if (!j.contains("kind") || !Text(j["kind"], w + ".kind", m.kind)) return Fail(w + ".kind", "missing");
                if (m.kind != "spawn" && m.kind != "zone" && m.kind != "station" && m.kind != "pickup" && m.kind != "waypoint" &&
                    m.kind != "road")
                    return Fail(w + ".kind", "unknown marker kind " + m.kind);
                // Only road points need a surface; on other kinds the member is not read at all.
                if (m.kind == "road" && (!j.contains("surface") || !Text(j["surface"], w + ".surface", m.surface)))
                    return Fail(w + ".surface", "a road point names its road surface");
                return Optional(j, "name", [&](const json& v) { return Text(v, w + ".name", m.name); }) && PoseOf(j, w, m.pose) &&
                       Optional(j, "radius", [&](const json& v) { return Number(v, w + ".radius", m.radius, 0, kMaxCoordinate); });
            }))
            return false;
        if (!List(root, "grids", map.grids,
                  [&](const json& j, const std::string& w, Nav::GridGraphSettings& g) { return GridOf(j, w, g); }))
            return false;
        // The box reader serves the tunnel's walls too, but their poses are relative to the
        // tunnel, since Build places them under it.
        if (!List(root, "tunnels", map.tunnels, [&](const json& j, const std::string& w, MapDefinition::Tunnel& t) {
                if (!j.is_object()) return Fail(w, "expected an object");
                return Optional(j, "name", [&](const json& v) { return Text(v, w + ".name", t.name); }) && PoseOf(j, w, t.pose) &&
                       Size(j, w, t.size) && Layer(j, w, t.layer) &&
                       Optional(j, "thickness",
                                [&](const json& v) { return Number(v, w + ".thickness", t.thickness, 0.01f, 100); }) &&
                       List(j, "walls", t.walls, box);
            }))
            return false;
        if (!List(root, "tyreStacks", map.tyreStacks, [&](const json& j, const std::string& w, MapDefinition::TyreStack& t) {
                if (!j.is_object()) return Fail(w, "expected an object");
                return Optional(j, "name", [&](const json& v) { return Text(v, w + ".name", t.name); }) && PoseOf(j, w, t.pose) &&
                       Size(j, w, t.size) &&
                       Optional(j, "tyres", [&](const json& v) { return Integer(v, w + ".tyres", t.tyres, 1, kMaxTyresPerStack); }) &&
                       Optional(j, "mass", [&](const json& v) { return Number(v, w + ".mass", t.mass, 0.1f, 10000); });
            }))
            return false;
        if (!List(root, "waypoints", map.waypoints, [&](const json& j, const std::string& w, MapDefinition::Waypoint& p) {
                if (!j.is_object()) return Fail(w, "expected an object");
                // Required here, unlike the other names, because a waypoint's next member refers
                // to its target by name.
                if (!j.contains("name") || !Text(j["name"], w + ".name", p.name) || p.name.empty())
                    return Fail(w + ".name", "missing");
                return PoseOf(j, w, p.pose) &&
                       Optional(j, "radius", [&](const json& v) { return Number(v, w + ".radius", p.radius, 0, kMaxCoordinate); }) &&
                       Optional(j, "next", [&](const json& v) { return Text(v, w + ".next", p.next); });
            }))
            return false;
        // Runs once all points are read, so a chain may close on itself: the last point can name
        // the first. An empty next ends a chain. Build looks the names up with at(), which would
        // throw on one that is missing.
        for (const auto& p : map.waypoints) {
            if (p.next.empty()) continue;
            bool found = false;
            for (const auto& q : map.waypoints) found = found || q.name == p.next;
            if (!found) return Fail("waypoints." + p.name, "names a missing next point " + p.next);
        }
        // Build finds the parent of a road point with at() and relies on this check.
        for (const auto& m : map.markers) {
            if (m.kind != "road") continue;
            bool found = false;
            for (const auto& surface : map.surfaces) found = found || surface.name == m.surface;
            if (!found) return Fail("markers." + (m.name.empty() ? m.kind : m.name), "unknown road surface " + m.surface);
        }

        // Every preset a surface names must exist.
        auto known = [&](const std::string& name, const std::string& where) {
            // The || binds before the ?:, so an empty name or a known one gives true and only an
            // unknown name reaches Fail. An empty name stands for having no preset.
            return name.empty() || map.surfacePresets.count(name) ? true : Fail(where, "unknown surface preset " + name);
        };
        if (!known(map.ground.surface, "ground.surface")) return false;
        for (const std::string& name : map.ground.layerSurfaces)
            if (!known(name, "ground.layerSurfaces")) return false;
        for (const auto& s : map.surfaces)
            if (!known(s.preset, "surfaces." + s.name)) return false;
        return true;
    }
};

// Sets the pose relative to the parent, so the object must already hang where it belongs.
void Place(Engine::GameObject* go, const MapDefinition::Pose& pose) {
    go->transform()->SetLocalPosition(pose.position);
    go->transform()->SetLocalRotation(Engine::Quaternion::Euler(pose.rotation));
}

// The colour a ground of the surface is drawn in.
Engine::Color SurfaceColor(const std::shared_ptr<GroundSurfacePreset>& surface) {
    // A missing preset is drawn like the default road. That case breaks out to the grey below,
    // which also covers a type value with no case of its own.
    switch (surface ? surface->type : GroundSurfaceType::DefaultRoad) {
        case GroundSurfaceType::Dirt: return {0.45f, 0.33f, 0.22f};
        case GroundSurfaceType::Grass: return {0.30f, 0.50f, 0.25f};
        case GroundSurfaceType::Gravel: return {0.52f, 0.50f, 0.46f};
        case GroundSurfaceType::Ground: return {0.44f, 0.37f, 0.28f};
        case GroundSurfaceType::Ice: return {0.74f, 0.87f, 0.95f};
        case GroundSurfaceType::Sand: return {0.80f, 0.69f, 0.47f};
        case GroundSurfaceType::Snow: return {0.92f, 0.94f, 0.96f};
        case GroundSurfaceType::DefaultRoad: break;
    }
    return {0.36f, 0.37f, 0.40f};
}

constexpr Engine::Color kWallColor{0.56f, 0.53f, 0.50f};
constexpr Engine::Color kBoxColor{0.62f, 0.45f, 0.30f};

// Makes the solid part that boxes, walls and tunnel walls share: object, layer, tag, pose and
// collider. What differs, such as the model or a Wall component, is added by the caller.
Engine::GameObject* MakeBox(const MapDefinition::Box& box, Engine::Transform* parent, const char* fallbackName) {
    Engine::GameObject* go = Engine::GameObject::Create(box.name.empty() ? fallbackName : box.name, parent);
    go->SetLayer(box.layer);
    if (!box.tag.empty()) go->SetTag(box.tag);
    Place(go, box.pose);
    auto* collider = go->AddComponent<Engine::BoxCollider>();
    collider->SetSize(box.size);
    // The reader accepts only 0 to 100, so a negative friction means that none was given and the
    // collider keeps its own material. A friction of 0 is a real value and does set one.
    if (box.friction >= 0) collider->SetSharedMaterial(std::make_shared<Engine::PhysicMaterial>(box.friction, box.friction));
    return go;
}

// An empty text adds nothing. The three components are told apart only by this word, which the
// reader has already checked.
void AddNavigationMarker(Engine::GameObject* go, const std::string& navigation) {
    if (navigation == "obstacle") go->AddComponent<Marvane::AI::PathfindingObstacle>();
    else if (navigation == "blocker") go->AddComponent<Marvane::AI::PathfindingBlockerArea>();
    else if (navigation == "roof") go->AddComponent<Marvane::AI::PathfindingTunnelRoof>();
}

// The hollow body of a tunnel: three slabs (two sides and a ceiling) as one mesh, open at both ends.
std::shared_ptr<Engine::Mesh> TunnelMesh(Vector3 size, float thickness) {
    auto mesh = std::make_shared<Engine::Mesh>();
    auto slab = [&](Vector3 lo, Vector3 hi) {
        // The slab's first vertex index: 0, 8 and 16 for the three slabs. The face table counts
        // from 0 and is shifted by it.
        const int base = static_cast<int>(mesh->vertices.size());
        // The bits of i choose the corner: 1 for x, 2 for y, 4 for z. Corner 5 is thus high x, low
        // y, high z. The face table depends on this numbering.
        for (int i = 0; i < 8; ++i)
            mesh->vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        // Two triangles for each of the six sides. The corner order makes the cross product of the
        // first two edges point out of the slab: for {0, 1, 4} it is x cross z, which is -y, the
        // lower side. Swapping two indices would turn a triangle inside out.
        static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (const auto& f : kFaces)
            for (int k : f) mesh->triangles.push_back(base + k);
    };
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    slab({-hx, 0, -hz}, {-hx + thickness, size.y, hz});
    slab({hx - thickness, 0, -hz}, {hx, size.y, hz});
    slab({-hx, size.y - thickness, -hz}, {hx, size.y, hz});
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::string MapLoader::MapPath(const std::string& name) { return std::string(MARVANE_CONTENT_DIR) + "/maps/" + name + ".json"; }

bool MapLoader::Parse(const std::string& text, const std::string& source, MapDefinition& out) {
    // With exceptions switched off, a syntax error yields a discarded value, which has to be
    // tested before anything is read from it.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Engine::Debug::LogError("Map " + source + " is not valid JSON.");
        return false;
    }
    Reader reader;
    // Filled apart from the caller's object and moved over only on success, so a failed read
    // cannot leave half a map behind.
    MapDefinition map;
    if (!reader.Read(root, map)) {
        Engine::Debug::LogError("Map " + source + ": " + reader.error);
        return false;
    }
    out = std::move(map);
    return true;
}

bool MapLoader::LoadFile(const std::string& path, MapDefinition& out) {
    // Binary mode hands the bytes to the parser unchanged on every platform. An empty file opens
    // without trouble and then fails in Parse as invalid JSON.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Debug::LogError("Map file " + path + " cannot be read.");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out);
}

// Builds the tree under one root object and returns that root, or null if it could not be created.
// It repeats none of the reader's checks, so it expects a definition that passed Parse. The
// definition itself is only read.
Engine::GameObject* MapLoader::Build(const MapDefinition& map) {
    Engine::BuildScope scope;
    Engine::GameObject* root = Engine::GameObject::Create(map.name);
    if (!root) return nullptr;
    Engine::Transform* parent = root->transform();
    // Gives null for a name without a preset. The pointer is shared with the definition, so the
    // preset outlives it for as long as a surface uses it.
    auto preset = [&](const std::string& name) -> std::shared_ptr<GroundSurfacePreset> {
        auto it = map.surfacePresets.find(name);
        return it == map.surfacePresets.end() ? nullptr : it->second;
    };

    // The path-finding instance comes first, so the markers built below find it when they wake.
    if (!map.grids.empty()) {
        Engine::GameObject* go = Engine::GameObject::Create("Pathfinding", parent);
        auto* finder = go->AddComponent<Nav::Pathfinder>();
        // All graphs are in place before the scanner component is added.
        for (const auto& grid : map.grids) finder->AddGraph(grid);
        go->AddComponent<Marvane::AI::PathfindingScanner>();
    }

    const MapDefinition::Ground& g = map.ground;
    // A ground of neither kind builds no ground object, so a map may consist of boxes alone.
    if (g.kind == MapDefinition::Ground::Kind::Mesh) {
        Engine::GameObject* ground = Engine::GameObject::Create(g.name, parent);
        ground->SetLayer(g.layer);
        ground->transform()->SetLocalPosition(g.position);
        // One mesh serves the collider and the filter, so what is drawn and what is driven on
        // cannot drift apart. The bounds are computed once the geometry is complete and before the
        // collider gets it.
        auto mesh = std::make_shared<Engine::Mesh>();
        mesh->vertices = g.vertices;
        mesh->triangles = g.triangles;
        mesh->RecalculateBounds();
        ground->AddComponent<Engine::MeshCollider>()->SetSharedMesh(mesh);
        if (!g.surface.empty()) ground->AddComponent<GroundSurface>()->props = preset(g.surface);
        ground->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
        ground->AddComponent<Engine::MeshRenderer>()->materialColor = SurfaceColor(g.surface.empty() ? nullptr : preset(g.surface));
    } else if (g.kind == MapDefinition::Ground::Kind::Heightfield) {
        auto data = std::make_shared<Engine::TerrainData>();
        data->size = g.size;
        data->SetHeights(g.resolution, g.heights);
        // The reader asks for at least one layer where there is an alphamap, so a count of 0 means
        // the map has none.
        if (g.alphamapLayers > 0) data->SetAlphamaps(g.alphamapWidth, g.alphamapHeight, g.alphamapLayers, g.alphamap);
        Engine::GameObject* ground = Engine::GameObject::Create(g.name, parent);
        ground->SetLayer(g.layer);
        ground->transform()->SetLocalPosition(g.position);
        ground->AddComponent<Engine::Terrain>()->terrainData = data;
        ground->AddComponent<Engine::TerrainCollider>()->SetTerrainData(data);
        auto* surface = ground->AddComponent<TerrainSurface>();
        // An empty name adds a null entry instead of being skipped, so that the entries after it
        // keep their layer index.
        for (const std::string& name : g.layerSurfaces) surface->groundSurfaces.push_back(preset(name));
        if (g.surfaceTrigger) {
            Engine::GameObject* area = Engine::GameObject::Create(g.name + "SurfaceTrigger", ground->transform());
            area->SetLayer(Engine::LayerMask::IgnoreRaycast);
            // The terrain extends from its origin corner, while a box is centred on its object, so
            // the box moves by half the size. The extra 4 in height reaches 2 below and 2 above:
            // for a height of 10 it spans -2 to 12.
            area->transform()->SetLocalPosition({g.size.x * 0.5f, g.size.y * 0.5f, g.size.z * 0.5f});
            auto* trigger = area->AddComponent<Engine::BoxCollider>();
            trigger->SetSize({g.size.x, g.size.y + 4.0f, g.size.z});
            trigger->SetTrigger(true);
        }
    }

    for (const auto& box : map.boxes) {
        Engine::GameObject* go = MakeBox(box, parent, "Box");
        Engine::MeshShapes::AddModel(go->transform(), Engine::MeshShapes::Box(), box.size, kBoxColor);
        AddNavigationMarker(go, box.navigation);
    }
    for (const auto& wall : map.walls) {
        Engine::GameObject* go = MakeBox(wall, parent, "Wall");
        Engine::MeshShapes::AddModel(go->transform(), Engine::MeshShapes::Box(), wall.size, kWallColor);
        go->AddComponent<Wall>();
        AddNavigationMarker(go, wall.navigation);
    }
    for (const auto& t : map.tunnels) {
        Engine::GameObject* go = Engine::GameObject::Create(t.name.empty() ? "Tunnel" : t.name, parent);
        go->SetLayer(t.layer);
        Place(go, t.pose);
        // The collider and the filter share this mesh as well, and the tunnel component gets the
        // collider as its main body.
        auto* body = go->AddComponent<Engine::MeshCollider>();
        body->SetSharedMesh(TunnelMesh(t.size, t.thickness));
        go->AddComponent<Engine::MeshFilter>()->sharedMesh = body->sharedMesh();
        go->AddComponent<Engine::MeshRenderer>()->materialColor = kWallColor;
        auto* tunnel = go->AddComponent<Marvane::AI::PathfindingTunnel>();
        tunnel->mainCollider = body;
        for (const auto& wall : t.walls) {
            Engine::GameObject* w = MakeBox(wall, go->transform(), "TunnelWall");
            auto* collider = w->GetComponent<Engine::BoxCollider>();
            // Switched off, the walls do not stop karts; the tunnel component keeps them in its
            // list.
            collider->SetEnabled(false);  // only the scan sees the walls
            tunnel->walls.push_back(collider);
        }
    }

    for (const auto& t : map.tyreStacks) {
        Engine::GameObject* stack = Engine::GameObject::Create(t.name.empty() ? "TyreStack" : t.name, parent);
        Place(stack, t.pose);
        for (int i = 0; i < t.tyres; ++i) {
            Engine::GameObject* tyre = Engine::GameObject::Create("Tyre", stack->transform());
            // The stack's origin is at its foot and each tyre is centred half its height above its
            // lower side. With a height of 0.4 the centres lie at 0.2, 0.6 and 1.0, so the tyres
            // touch without overlapping.
            tyre->transform()->SetLocalPosition({0, t.size.y * (static_cast<float>(i) + 0.5f), 0});
            tyre->AddComponent<Engine::BoxCollider>()->SetSize(t.size);
            // A little larger than the body, so a kart's collider enters it before it touches.
            auto* trigger = tyre->AddComponent<Engine::BoxCollider>();
            // A fifth larger in total is a tenth on each side: for a width of 1 the trigger
            // reaches 0.1 beyond the solid box.
            trigger->SetSize(t.size * 1.2f);
            trigger->SetTrigger(true);
            // Each tyre has a body of its own, so the given mass counts per tyre and a hit can
            // scatter the stack.
            tyre->AddComponent<Engine::Rigidbody>()->SetMass(t.mass);
            tyre->AddComponent<Marvane::TiresPhysics>();
        }
    }

    for (const auto& t : map.triggers) {
        Engine::GameObject* go = Engine::GameObject::Create(t.name.empty() ? "Trigger" : t.name, parent);
        go->SetLayer(t.layer);
        Place(go, t.pose);
        auto* collider = go->AddComponent<Engine::BoxCollider>();
        collider->SetSize(t.size);
        collider->SetTrigger(true);
        // Pad and hazard are tested separately, since one trigger can be both. With neither it
        // stays a plain trigger volume.
        if (t.boostPad) {
            auto* pad = go->AddComponent<BoostPad>();
            pad->boostAmount = t.pad.boostAmount;
            pad->boostForce = t.pad.boostForce;
            pad->delayInterval = t.pad.delayInterval;
            pad->continuous = t.pad.continuous;
        }
        if (t.hazard) {
            auto* hazard = go->AddComponent<Hazard>();
            hazard->spinAxis = t.spinAxis;
            hazard->spinCount = t.spinCount;
        }
    }

    // A surface is an object with the GroundSurface and its trigger as a child.
    std::map<std::string, Engine::Transform*> roads;  // road points go under their surface
    for (const auto& s : map.surfaces) {
        Engine::GameObject* go = Engine::GameObject::Create(s.name.empty() ? "Surface" : s.name, parent);
        // Entered under the name from the map, not the fallback name of the object, as road points
        // refer to that one. Of two surfaces with the same name emplace keeps the first.
        roads.emplace(s.name, go->transform());
        Place(go, s.pose);
        go->AddComponent<GroundSurface>()->props = preset(s.preset);
        Engine::GameObject* area = Engine::GameObject::Create(go->name() + "Trigger", go->transform());
        // Only the child takes the layer from the map; the parent that carries the surface keeps
        // its own.
        area->SetLayer(s.layer);
        auto* trigger = area->AddComponent<Engine::BoxCollider>();
        trigger->SetSize(s.size);
        trigger->SetTrigger(true);
    }

    for (const auto& m : map.markers) {
        Engine::Transform* under = parent;
        std::string name = m.name.empty() ? m.kind : m.name;
        if (m.kind == "road") {
            // The new parent may be moved and turned, which is why the pose is set in world space
            // below.
            under = roads.at(m.surface);  // checked when read
            if (m.name.empty()) name = "CapsuleForMainRoads";
        }
        Engine::GameObject* go = Engine::GameObject::Create(name, under);
        // World pose, unlike the local one Place sets: a road point's coordinates in the map do
        // not depend on the surface it hangs under.
        go->transform()->SetPosition(m.pose.position);
        go->transform()->SetRotation(Engine::Quaternion::Euler(m.pose.rotation));
        auto* marker = go->AddComponent<MapMarker>();
        marker->kind = m.kind;
        marker->radius = m.radius;
    }

    // Points are created in a first pass and linked in a second, because a next name may belong to
    // a point further down the list or close a loop.
    std::map<std::string, TarnwellKartPhysics::BasicWaypoint*> points;
    for (const auto& p : map.waypoints) {
        Engine::GameObject* go = Engine::GameObject::Create(p.name, parent);
        Place(go, p.pose);
        auto* point = go->AddComponent<BasicWaypoint>();
        point->radius = p.radius;
        points[p.name] = point;
    }
    for (const auto& p : map.waypoints)
        if (!p.next.empty()) points[p.name]->nextPoint = points.at(p.next);
    return root;
}

// Returns null when the file cannot be read or is not valid; the reason has been logged by then
// and nothing has been built.
Engine::GameObject* MapLoader::LoadAndBuild(const std::string& name) {
    MapDefinition map;
    if (!LoadFile(MapPath(name), map)) return nullptr;
    return Build(map);
}

void MapLoader::RegisterScene(Engine::SceneSystem& scenes, const std::string& name) {
    // The name is captured by value because the builder runs later, when the caller's string may
    // be gone. The file is read again at every build, so a changed map is picked up on the next
    // load. If reading fails, the scene gets no map objects.
    scenes.RegisterBuilder(name, [name](Engine::Scene&) { LoadAndBuild(name); });
}

}  // namespace TarnwellKartPhysics
