#pragma once

// The visual components the kart code drives (particle systems, mesh filters and renderers) live
// in the engine layer; this header keeps the kart code's includes working.

#include "platform/engine/Rendering.h"
#include "platform/physics/Mesh.h"
