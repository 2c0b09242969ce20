#pragma once

#include "combat/Item.h"
#include "platform/engine/Component.h"

namespace Marvane {

// A projectile item an item spawned locally: karts recognise it (it is never a wall), and
// projectiles take its colliders for an item's. It keeps the cast it came from.
class SpawnedProjectileItem : public Engine::Component {
public:
    TarnwellKartPhysics::ItemCastProperties castProps;

    void Initialize(const TarnwellKartPhysics::ItemCastProperties& props) { castProps = props; }
};

}  // namespace Marvane
