#include "combat/SpawnedProjectile.h"

#include "karts/Kart.h"
#include "netsession/MatchPlayerBehaviour.h"

namespace Marvane {

void SpawnedProjectile::Setup(TarnwellKartPhysics::Kart* caster) {
    _caster = caster;
    _casterPlayer = caster != nullptr ? caster->Player : nullptr;
}

}  // namespace Marvane
