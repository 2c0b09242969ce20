#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

// A small destructible decoration of a map (a crate, a bush). Breaking comes with the world
// objects; the match server removes every one of them at round start.
class SmallEnvironmentalObject : public Engine::Component {
public:
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
