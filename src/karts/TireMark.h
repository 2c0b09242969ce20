#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Mesh.h"

namespace TarnwellKartPhysics {

// A finished tyre mark: kept `lifeTime` seconds, then faded out and destroyed. A negative
// lifetime (never handed one) keeps it for good.
class TireMark : public Engine::Component {
public:
    float lifeTime = -1.0f;
    float fadeRate = 1.0f;
    bool fading = false;
    float alpha = 1.0f;
    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<Engine::Color> colors;

    void Update() override;
};

}  // namespace TarnwellKartPhysics
