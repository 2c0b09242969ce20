#pragma once

#include <memory>

#include "karts/GroundSurfacePreset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {
class Collider;
}

namespace TarnwellKartPhysics {

// A ground object's surface. Surface triggers (trigger colliders placed under it, up to three
// levels down) hand it to the wheels of a kart that drives in.
class GroundSurface : public Engine::Component {
public:
    std::shared_ptr<GroundSurfacePreset> props;
    Engine::Collider* col = nullptr;

    void Awake() override;
    // `props`, or a fresh default preset when it is missing (not kept).
    std::shared_ptr<GroundSurfacePreset> GetProps() const;
    virtual float GetFriction();
    virtual float GetFriction(Engine::Vector3 position);
    virtual float GetSpeed();
    virtual float GetSpeed(Engine::Vector3 position);

    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
