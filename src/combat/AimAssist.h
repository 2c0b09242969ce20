#pragma once

#include "platform/engine/Math.h"

namespace Engine {
class Transform;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;
class KartManager;
class PerksManager;
class SpawnedProjectile;

// Chooses a projectile's homing target: the nearest living enemy kart in front of the weapon,
// within the projectile's homing range and in clear sight. Every test reads the homing fields of
// a projectile: the flying one, or the held weapon's template.
class AimAssist {
public:
    // Takes the gameplay, perks and kart services from the registry.
    void Init();

    // With `assignNewTarget`, each better candidate is set on the projectile as it is found.
    Engine::Transform* FindHomingTargetFor(TarnwellKartPhysics::Kart* caster, SpawnedProjectile* projectile,
                                           bool assignNewTarget, Engine::Vector3 castPoint,
                                           Engine::Vector3 movementDirection);
    // The same, assigning, from the projectile's cast point along its current movement.
    Engine::Transform* FindHomingTargetFor(TarnwellKartPhysics::Kart* caster, SpawnedProjectile* projectile);
    void SetHomingTarget(Engine::Transform* target, SpawnedProjectile* projectile);

    // How many candidates the last search tested (for the benchmarks).
    int LastTested() const { return _tested; }

private:
    void Test(TarnwellKartPhysics::Kart* caster, SpawnedProjectile& projectile, TarnwellKartPhysics::Kart* kart,
              Engine::Transform* target, bool assign, Engine::Vector3 weaponPoint, Engine::Vector3 castPoint,
              Engine::Vector3 movementDirection);

    Engine::Transform* _newTarget = nullptr;
    float _closestDistanceSqr = -1;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    PerksManager* _perksManager = nullptr;
    int _tested = 0;
};

}  // namespace Marvane
