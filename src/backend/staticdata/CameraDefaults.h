#pragma once

#include "backend/staticdata/CameraVariationContainer.h"

namespace Marvane::StaticDatas {

// The preset a camera uses when none was chosen: the container's Closer preset; without one the
// first preset, with an error logged; with no presets at all the built-in Closer values.
CameraConfig DefaultCameraConfig(const CameraVariationContainer& container);

}  // namespace Marvane::StaticDatas
