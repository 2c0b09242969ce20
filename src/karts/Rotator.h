#pragma once

#include "platform/engine/Component.h"

namespace TarnwellKartPhysics::Scripts::Kart {

// Marks the vehicle's rotator object: the child that carries the kart's heading.
class Rotator : public Engine::Component {
public:
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics::Scripts::Kart
