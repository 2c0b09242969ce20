#pragma once

#include "combat/Buff.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class SpawnedProjectile;

// On a projectile template that deals its own hits: a stat debuff and a fixed damage on the
// first kart its owner's copy hits, unless invincibility or a pizza slice stops it. No calendar
// scaling and no buff event, unlike the weapon kinds.
class ProjectileActivator : public Engine::Component {
public:
    int _damage = 15;
    PowerupType _powerupType = PowerupType::DonutMinesDispenser;
    BuffSettings _buffSettings;

    void Start() override;
    bool WantsUpdate() const override { return false; }
    void OnProjectileCollisionHandler(SpawnedProjectile* projectile, TarnwellKartPhysics::Kart* target);

private:
    Engine::Ref<SpawnedProjectile> _projectile;
};

}  // namespace Marvane
