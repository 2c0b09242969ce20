#pragma once

#include <string>
#include <string_view>

namespace TarnwellKartPhysics {

enum class GroundSurfaceType { DefaultRoad = 0, Dirt = 1, Grass = 2, Gravel = 3, Ground = 4, Ice = 5, Sand = 6, Snow = 7 };

// The value's name ("DefaultRoad", ...); empty for a number that names no value.
std::string_view GroundSurfaceTypeName(GroundSurfaceType type);
// Parses a value name; false (and `out` untouched) for an unknown one.
bool ParseGroundSurfaceType(std::string_view name, GroundSurfaceType& out);

// An editor asset describing what a surface does to the wheels on it.
struct GroundSurfacePreset {
    GroundSurfaceType type = GroundSurfaceType::DefaultRoad;
    // Grip factor of a wheel on the surface.
    float friction = 1.0f;
    // Take the grip from the surface collider's physics material instead of `friction`.
    bool useColliderFriction = false;
    // Speed factor of a wheel on the surface.
    float speed = 1.0f;
    // Material id of the tyre marks left on it; empty for the mark maker's default.
    std::string tireMarkMaterial;
    // Wheels slide on it whenever they turn fast enough (ice).
    bool alwaysSlide = false;
    // Audio clip id of rolling on it (read by the kart audio).
    std::string tireSnd;
};

}  // namespace TarnwellKartPhysics
