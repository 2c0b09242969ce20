#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

// When disabled, kills every tween whose target is its own transform, without completing them.
class TweensKiller : public Engine::Component {
public:
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
