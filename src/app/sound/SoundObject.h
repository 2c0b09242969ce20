#pragma once

#include "app/sound/SoundSettings.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Marks a world object with the sound a kart plays when it hits the object.
class SoundObject : public Engine::Component {
public:
    SoundType collisionSound = SoundType::KartCollision;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
