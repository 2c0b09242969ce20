/*
 * Describes the projectile state as a single smoothed transform property and supplies the factory
 * that makes new instances.
 */
#include "netschema/SpawnedProjectileState.h"

namespace Marvane {

SpawnedProjectileState::SpawnedProjectileState() : NetworkState(StaticDescriptor()) {}

const TypeDescriptor& SpawnedProjectileState::StaticDescriptor() {
    // The property's place in this list must match its PropertyIndex value, 0.
    static const TypeDescriptor descriptor(
        TypeIdValue, "SpawnedProjectileState", TypeKind::State,
        {PropertyDescriptor::TransformProperty("Transform", true, true).Smooth(10.0f)},
        []() -> NetObject* { return new SpawnedProjectileState(); });
    return descriptor;
}

}  // namespace Marvane
