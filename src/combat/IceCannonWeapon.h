#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

// Marks the ice cannon's model: its smoke shows while the cannon is ready to fire, goes out while
// the beam runs and comes back once the cooldown is over.
class IceCannonWeapon : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> iceSmokeVfx;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
