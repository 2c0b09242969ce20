#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

// A fired projectile item. Karts only need to recognise one (it is never a wall); the combat
// code gives it its behaviour.
class SpawnedProjectileItem : public Engine::Component {};

}  // namespace Marvane
