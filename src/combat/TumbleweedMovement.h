#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

// A tumbleweed rolling across the map. Karts pass through it: their contact handling ignores it.
class TumbleweedMovement : public Engine::Component {};

}  // namespace Marvane
