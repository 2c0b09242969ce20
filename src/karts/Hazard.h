#pragma once

#include "karts/Vehicle.h"
#include "platform/engine/Component.h"

namespace TarnwellKartPhysics {

// A trigger that spins out a kart driving in.
class Hazard : public Engine::Component {
public:
    Vehicle::SpinAxis spinAxis = Vehicle::SpinAxis::Yaw;
    int spinCount = 1;
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
