/*
 * Answers friction and speed queries for a ground object from its preset, or from its collider's
 * material when the preset asks for that.
 */
#include "karts/GroundSurface.h"

#include "platform/physics/Collider.h"

namespace TarnwellKartPhysics {

void GroundSurface::Awake() { col = GetComponent<Engine::Collider>(); }

std::shared_ptr<GroundSurfacePreset> GroundSurface::GetProps() const {
    return props ? props : std::make_shared<GroundSurfacePreset>();
}

float GroundSurface::GetFriction() {
    // Unlike GetProps, this keeps the default it creates, so later calls share it.
    if (!props) props = std::make_shared<GroundSurfacePreset>();
    if (!props->useColliderFriction) return props->friction;
    if (!col) return props->friction;
    const auto& material = col->sharedMaterial();
    // A collider without a material counts as friction 1, not as the preset's value.
    return material ? material->dynamicFriction : 1.0f;
}

// The position is ignored here; an override can vary by it.
float GroundSurface::GetFriction(Engine::Vector3) { return GetFriction(); }

float GroundSurface::GetSpeed() {
    if (!props) props = std::make_shared<GroundSurfacePreset>();
    return props->speed;
}

float GroundSurface::GetSpeed(Engine::Vector3) { return GetSpeed(); }

}  // namespace TarnwellKartPhysics
