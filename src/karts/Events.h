#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace TarnwellKartPhysics {

// Typed events that kart templates bind to their listeners; raising calls them in order.
class Events {
public:
    class SingleBool : public Engine::Event<bool> {};
    class DoubleBool : public Engine::Event<bool, bool> {};
    class SingleFloat : public Engine::Event<float> {};
    class DoubleFloat : public Engine::Event<float, float> {};
    class FloatBool : public Engine::Event<float, bool> {};
    class SingleVector3 : public Engine::Event<Engine::Vector3> {};
    class DoubleVector3 : public Engine::Event<Engine::Vector3, Engine::Vector3> {};
};

}  // namespace TarnwellKartPhysics
