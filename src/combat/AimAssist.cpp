/*
 * Searches for the nearest target a projectile may home on. A search resets the shared state, runs
 * Test over the karts and, only if none qualified, over the map's explosives. Test drops a
 * candidate at the first failed check and otherwise keeps the best so far in _newTarget and
 * _closestDistanceSqr. Because these members carry the running result, one instance can serve only
 * one search at a time.
 */
#include "combat/AimAssist.h"

#include "app/ServiceLocator.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/WorldObjects.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "progression/PerksManager.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

void AimAssist::Init() {
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _perksManager = ServiceLocator::TryGet<PerksManager>();
    _kartManager = ServiceLocator::TryGet<KartManager>();
}

Engine::Transform* AimAssist::FindHomingTargetFor(Kart* caster, SpawnedProjectile* projectile) {
    if (projectile == nullptr) return nullptr;
    return FindHomingTargetFor(caster, projectile, true, projectile->castProps.castPoint, projectile->moveDir);
}

Engine::Transform* AimAssist::FindHomingTargetFor(Kart* caster, SpawnedProjectile* projectile, bool assignNewTarget,
                                                  Engine::Vector3 castPoint, Engine::Vector3 movementDirection) {
    // Cleared ahead of the null check, so LastTested gives 0 after a search without a projectile.
    _tested = 0;
    if (projectile == nullptr) return nullptr;
    _newTarget = nullptr;
    _closestDistanceSqr = -1;
    // Range and line of sight start at the weapon model, else the roof slot, else the kart itself.
    // The angle test keeps using castPoint, so the two origins can differ.
    Engine::Vector3 weaponPoint = castPoint;
    if (caster != nullptr) {
        Engine::GameObject* model = caster->Weapon != nullptr ? caster->Weapon->WeaponObject.Get() : nullptr;
        if (model != nullptr)
            weaponPoint = model->transform()->position();
        else if (Engine::GameObject* roof = caster->weaponSlotRoof.Get())
            weaponPoint = roof->transform()->position();
        else
            weaponPoint = caster->transform()->position();
    }
    // Zero or negative accuracy means no homing: the search ends before any candidate is tested.
    if (projectile->homingAccuracy <= 0) return nullptr;
    // Looked up again in case the service was not yet registered when Init ran.
    if (_kartManager == nullptr) _kartManager = ServiceLocator::TryGet<KartManager>();
    if (_kartManager != nullptr) {
        for (const auto& ref : _kartManager->Karts()) {
            Kart* kart = ref.Get();
            if (kart == nullptr || kart == caster || !kart->gameObject()->activeInHierarchy()) continue;
            Test(caster, *projectile, kart, kart->transform(), assignNewTarget, weaponPoint, castPoint, movementDirection);
        }
    }
    // With no kart to home on, the map's explosives are the fallback.
    if (_newTarget == nullptr) {
        if (_gameplayManager == nullptr) _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
        if (WorldObjects* world = _gameplayManager != nullptr ? _gameplayManager->WorldObjects() : nullptr) {
            _closestDistanceSqr = -1;
            for (const auto& ref : world->Explosives)
                if (ExplodingEnvironmentalObject* explosive = ref.Get())
                    Test(caster, *projectile, nullptr, explosive->transform(), assignNewTarget, weaponPoint, castPoint,
                         movementDirection);
        }
    }
    return _newTarget;
}

void AimAssist::Test(Kart* caster, SpawnedProjectile& projectile, Kart* kart, Engine::Transform* target, bool assign,
                     Engine::Vector3 weaponPoint, Engine::Vector3 castPoint, Engine::Vector3 movementDirection) {
    ++_tested;
    float range = projectile.maxHomingDist;
    if (projectile.powerupType == PowerupType::RollerGrillArtillery && _perksManager != nullptr) {
        float value = 0;
        // The perk's value is a percentage on top of the base range: with 20, a range of 50
        // becomes 60.
        if (_perksManager->TryCheckKartForPerk(caster, Enumerators::Perk::SausageThrower, value))
            range *= value / 100.0f + 1.0f;
    }
    Engine::Vector3 aim;
    if (kart != nullptr) {
        Engine::GameObject* roof = kart->weaponSlotRoof.Get();
        // Aims half a unit below the roof slot, or below the kart's own position when it has no
        // slot object.
        aim = (roof != nullptr ? roof->transform()->position() : kart->transform()->position()) +
              Engine::Vector3::Down() * 0.5f;
    } else {
        aim = target->position() + Engine::Vector3::Up() * 0.2f;
    }
    const float distanceSqr = (aim - weaponPoint).SqrMagnitude();
    const Engine::Vector3 direction = (aim - castPoint).Normalized();
    // Both sides are squared, which spares a square root: a target 8 away passes a range of 10 as
    // 64 against 100.
    if (distanceSqr > range * range) return;
    // Despite its name, minHomingAngle is compared with a dot product, so it acts as a cosine: for
    // unit vectors, 0.5 accepts targets up to 60 degrees off the movement direction, and a larger
    // value narrows the cone.
    if (Engine::Vector3::Dot(movementDirection, direction) < projectile.minHomingAngle) return;
    if (projectile.useLineOfSight) {
        Engine::RaycastHit hit;
        // Whatever the mask lets the line hit before the aim point rules the target out; trigger
        // colliders do not block.
        if (Engine::Physics::Linecast(weaponPoint, aim, hit, projectile.lineOfSightMask,
                                      Engine::QueryTriggerInteraction::Ignore))
            return;
    }
    // Explosives arrive with a null kart and so skip the health check.
    if (kart != nullptr && (kart->Health == nullptr || !kart->Health->IsAlive())) return;
    // The null check admits the first candidate, since no squared distance is below the starting
    // -1. On equal distances the earlier candidate stays.
    if (_newTarget == nullptr || distanceSqr < _closestDistanceSqr) {
        _closestDistanceSqr = distanceSqr;
        _newTarget = target;
        // Reached only for a qualifying target, so a search that finds nothing leaves the
        // projectile's previous target in place.
        if (assign) projectile.SetHomingTarget(_newTarget);
    }
}

void AimAssist::SetHomingTarget(Engine::Transform* target, SpawnedProjectile* projectile) {
    if (projectile != nullptr) projectile->SetHomingTarget(target);
}

}  // namespace Marvane
