#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

// On the gameplay camera: per-layer draw distances for the scenery layers, measured as spheres
// around the camera. Every other layer is drawn to the far plane.
class CullDistance : public Engine::Component {
public:
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
