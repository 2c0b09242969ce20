#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
}

namespace TarnwellKartPhysics {

class KartWheel;

// The root of a kart skin's visual model: what the kart creator copies into the vehicle.
class KartVisual : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> weaponSlotRoof;
    Engine::Ref<Engine::GameObject> weaponSlotBack;
    std::vector<KartWheel*> wheels;

    // Stops the tweens that run on this transform.
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
