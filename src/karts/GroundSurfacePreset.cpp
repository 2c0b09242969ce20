/*
 * Converts ground surface types to their names and back through one table, so both directions
 * agree.
 */
#include "karts/GroundSurfacePreset.h"

#include <array>
#include <utility>

namespace TarnwellKartPhysics {

namespace {
// The size is written by hand: a new type needs a row and a larger count. A count above the rows
// would leave entries with an empty name, which an empty input would match.
constexpr std::array<std::pair<GroundSurfaceType, std::string_view>, 8> kNames = {{
    {GroundSurfaceType::DefaultRoad, "DefaultRoad"},
    {GroundSurfaceType::Dirt, "Dirt"},
    {GroundSurfaceType::Grass, "Grass"},
    {GroundSurfaceType::Gravel, "Gravel"},
    {GroundSurfaceType::Ground, "Ground"},
    {GroundSurfaceType::Ice, "Ice"},
    {GroundSurfaceType::Sand, "Sand"},
    {GroundSurfaceType::Snow, "Snow"},
}};
}  // namespace

std::string_view GroundSurfaceTypeName(GroundSurfaceType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return name;
    // A value outside the table gives an empty view.
    return {};
}

bool ParseGroundSurfaceType(std::string_view name, GroundSurfaceType& out) {
    for (const auto& [value, n] : kNames) {
        // The match is exact, including case; on failure out keeps its old value.
        if (n == name) {
            out = value;
            return true;
        }
    }
    return false;
}

}  // namespace TarnwellKartPhysics
