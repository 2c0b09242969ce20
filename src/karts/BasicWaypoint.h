#pragma once

#include "platform/engine/Component.h"

namespace TarnwellKartPhysics {

// A scene marker a driver can aim at; markers chain through nextPoint.
class BasicWaypoint : public Engine::Component {
public:
    BasicWaypoint* nextPoint = nullptr;
    float radius = 1.0f;  // m
    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
