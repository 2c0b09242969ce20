#pragma once

#include "platform/engine/Component.h"

namespace TarnwellKartPhysics {

// Marks a collider (on this object or below it) as a wall for the Component wall test.
class Wall : public Engine::Component {
public:
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
