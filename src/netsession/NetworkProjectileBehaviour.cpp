/*
 * Links a projectile to its network entity at attach, where ownership is read once.
 */
#include "netsession/NetworkProjectileBehaviour.h"

#include "combat/SpawnedProjectile.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

void NetworkProjectileBehaviour::Attached() {
    if (ISpawnedProjectileState* s = state()) s->Transform().SetTransforms(transform());
    if (!projectile) projectile = GetComponent<SpawnedProjectile>();
    if (SpawnedProjectile* p = projectile.Get()) {
        p->IsOwner = entity() != nullptr && entity()->IsOwner();
        // A missing entity counts as not owned, so it also ends here.
        if (!p->IsOwner) p->MakeProxy();
    }
}

}  // namespace Marvane
