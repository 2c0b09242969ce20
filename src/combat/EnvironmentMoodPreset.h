#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"

namespace Marvane {

enum class EnvironmentMoodId { Default = 0, Sunrise = 1, Sunset = 2 };

// One lighting look of a map: the sky, the sun light's template and the colour the minimap tints
// the map's bounds with.
struct EnvironmentMoodPreset {
    EnvironmentMoodId id = EnvironmentMoodId::Default;
    // Empty: no sky material.
    Engine::Material SkyboxMaterial;
    // The light template copied as the sun; empty: none.
    std::string SunSource;
    Engine::Color mapBoundsColor = Engine::Color::White();
};

}  // namespace Marvane
