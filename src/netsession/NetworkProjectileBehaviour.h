#pragma once

#include "netschema/SpawnedProjectileState.h"
#include "platform/engine/Object.h"
#include "platform/net/EntityBehaviour.h"

namespace Marvane {

class SpawnedProjectile;

// A fired projectile's network entity, owned by the firing kart's peer: binds the replicated
// transform, and only the owner's projectile moves itself.
class NetworkProjectileBehaviour : public Net::EntityBehaviour<ISpawnedProjectileState> {
public:
    // The projectile component; may be set on the template, else found at attach.
    Engine::Ref<SpawnedProjectile> projectile;

    void Attached() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
