/*
 * Turns one shot into several pellets that live on the local peer. Activate hands the cast to the
 * base class, after which SpawnProjectile reads castProps for each pellet, scatters its direction
 * and starts it from the weapon model. Hits come back through OnProjectileCollisionHandler: the
 * impact is shown on whichever peer sees the hit, while damage is dealt where the caster is owned,
 * so several peers simulating the same shot do not multiply it.
 */
#include "combat/PopcornShotgun.h"

#include <vector>

#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;
using Marvane::SpawnedProjectile;

namespace {
constexpr float kPi = 3.1415927f;
}

void PopcornShotgun::Awake() {
    WeaponKind::Awake();
    _weaponSettings.Initialize();
}

void PopcornShotgun::OnDestroy() { _weaponSettings.Dispose(); }

void PopcornShotgun::Equip(ItemCaster* caster, int charges, bool unlimitedCharges) {
    EquipWith(caster, charges, unlimitedCharges, _weaponSettings.cooldown, 0, 1, true);
}

// Runs on the owner's shot and again on every other peer when the replayed use casts the held
// item: each peer shows its own pellets.
void PopcornShotgun::Activate(ItemCastProperties props) {
    WeaponKind::Activate(props);
    Kart* caster = castProps.castKart;
    if (!projectileTemplate.empty()) {
        // The pellets of one shot start at one point: they must not end each other there.
        std::vector<Engine::Collider*> shot;
        for (int i = 0; i < _weaponSettings.numberOfProjectiles; ++i) {
            SpawnedProjectile* pellet = SpawnProjectile();
            Engine::Collider* own = pellet != nullptr ? pellet->col.Get() : nullptr;
            if (own == nullptr) continue;
            // A new pellet is paired with those made before it: four pellets make 1 + 2 + 3 = 6
            // ignored pairs.
            for (Engine::Collider* other : shot) Engine::Physics::IgnoreCollision(own, other, true);
            shot.push_back(own);
        }
    }
    // Without the owner check a replayed shot would spend and announce itself again.
    if (caster != nullptr && caster->IsOwner) UseAndTell(caster, Marvane::EntityEventTargets::EveryoneExceptOwner);
}

SpawnedProjectile* PopcornShotgun::SpawnProjectile() {
    Kart* caster = castProps.castKart;
    Engine::GameObject* model = caster != nullptr && caster->Weapon != nullptr ? caster->Weapon->WeaponObject.Get() : nullptr;
    Engine::Engine* engine = Engine::Engine::Current();
    if (model == nullptr || engine == nullptr) return nullptr;
    Engine::GameObject* pellet = engine->Scenes().Instantiate(projectileTemplate);
    SpawnedProjectile* projectile = pellet != nullptr ? pellet->GetComponent<SpawnedProjectile>() : nullptr;
    if (projectile == nullptr) {
        if (pellet != nullptr) Engine::Object::Destroy(pellet);
        Engine::Debug::LogError("PopcornShotgun: the template " + projectileTemplate + " makes no projectile");
        return nullptr;
    }
    const Engine::Transform* w = model->transform();
    Engine::Transform* tr = pellet->transform();
    tr->SetPosition(w->position());
    // The aim point lies in a ball around the point at full range, with radius spreadAngle / pi. A
    // spreadAngle of 6.28 gives a radius of 2, so at range 20 a pellet strays by less than 6
    // degrees, and a longer range narrows the spread.
    const Vector3 aim = w->position() + w->forward() * _weaponSettings.projectileRange +
                        Engine::Random::InsideUnitSphere() * (_weaponSettings.spreadAngle / kPi);
    const Vector3 direction = aim - w->position();
    // A zero direction cannot be normalized; the pellet then keeps its rotation.
    if (direction.SqrMagnitude() > 0) tr->SetRotation(Engine::Quaternion::LookRotation(direction.Normalized(), Vector3::Up()));
    projectile->IsOwner = true;
    // A copy, so one pellet's direction does not carry over into castProps for the next. It is
    // filled from the transform after the rotation is set.
    ItemCastProperties props = castProps;
    props.castPoint = tr->position();
    props.castDirection = tr->forward();
    props.castRotation = tr->rotation();
    props.projectileRange = _weaponSettings.projectileRange;
    props.projectileSpeed = _weaponSettings.projectileSpeed;
    projectile->Initialize(props);
    ListenForHits(projectile);
    return projectile;
}

void PopcornShotgun::OnProjectileCollisionHandler(Engine::Component* component, Kart* target) {
    auto* projectile = dynamic_cast<SpawnedProjectile*>(component);
    if (projectile == nullptr || target == nullptr) return;
    // One pellet hits one kart at most.
    projectile->OnKartCollision.UnsubscribeOwner(this);
    Kart* caster = projectile->Caster();
    if (caster != nullptr && caster->IsOwner) {
        Marvane::DamageParameters parameters = HitParameters(_weaponSettings.damage.GetValue(), caster, projectile);
        DealDamage(target, parameters, true);
    }
    if (!Marvane::HasPizzaProtection(target)) PlayImpact(Marvane::SoundType::PopcornShotgunImpact, target);
}

}  // namespace TarnwellKartPhysics
