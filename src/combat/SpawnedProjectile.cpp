/*
 * Flies a fired projectile and settles what its contacts do. Initialize stores the cast, sets
 * direction, speed and lifespan, and ends by binding the caster through Setup. FixedUpdate then
 * ages the shot, switches the ignored collider pair with the caster, calls Move and counts the
 * lifespan down. Both contact callbacks lead to ProcessCollision, which raises the events and ends
 * the shot through DestroyProjectile, at once or after a short delay. IsActive, _isDestroyed and
 * _dyingSequence are the shared guards against a second end. Awake has to come before Initialize,
 * because it caches the body that receives the start velocity.
 */
#include "combat/SpawnedProjectile.h"

#include <algorithm>
#include <cmath>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "combat/AimAssist.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "combat/PizzaShieldBuff.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

using Engine::Vector3;
using TarnwellKartPhysics::Kart;

namespace {

// Turns unit direction `from` towards unit direction `to` by the fraction t of the angle between.
Vector3 SlerpDirection(Vector3 from, Vector3 to, float t) {
    // The caller passes accuracy times step, which may exceed 1, and rounding can push the dot
    // product just past 1, where acos returns NaN. Hence both clamps.
    t = std::clamp(t, 0.0f, 1.0f);
    const float dot = std::clamp(Vector3::Dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle < 1e-5f) return to;
    const float s = std::sin(angle);
    // Near 180 degrees the sine vanishes and the division below would blow up, so a linear blend
    // stands in.
    if (s < 1e-5f) return Vector3::Lerp(from, to, t).Normalized();
    // Halfway through a 90 degree turn both weights are sin 45 / sin 90 = 0.707, which gives the
    // 45 degree direction.
    return (from * (std::sin((1 - t) * angle) / s) + to * (std::sin(t * angle) / s)).Normalized();
}

// Karts whose caster collider was looked for in this physics step and not found. Every
// projectile of a caster without one looks again each step; one search per kart and step
// answers them all (a collider that appears during a step's pass is found from the next step).
struct CasterColliderMisses {
    std::int64_t frame = -1;
    double fixedTime = -1;
    std::vector<std::shared_ptr<Engine::ObjectLife>> karts;

    // One frame can hold several physics steps, so the frame count alone would not tell them
    // apart.
    bool SameStep() const { return frame == Engine::Time::FrameCount() && fixedTime == Engine::Time::FixedTime(); }
    bool Has(const Kart& kart) const {
        if (!SameStep()) return false;
        // Compares life objects, not kart addresses. The list shares their ownership, so a later
        // kart cannot turn up with the same pointer while an entry stands.
        for (const auto& life : karts)
            if (life == kart.Life()) return true;
        return false;
    }
    void Add(const Kart& kart) {
        if (!SameStep()) {
            // Old entries are dropped here, on the first miss of a new step; until then Has treats
            // them as absent.
            karts.clear();
            frame = Engine::Time::FrameCount();
            fixedTime = Engine::Time::FixedTime();
        }
        karts.push_back(kart.Life());
    }
};

CasterColliderMisses& StepMisses() {
    static CasterColliderMisses misses;
    return misses;
}

// GetComponentInChildren<MeshCollider>() below an object active in the hierarchy, without
// walking up to the root again at every level: a child of an active object is active when its
// own flag is on.
Engine::MeshCollider* FirstActiveMeshCollider(const Engine::GameObject& object) {
    // Depth first: the object's own mesh wins over those of its children, and an inactive child
    // hides its whole subtree.
    if (auto* mesh = object.GetComponent<Engine::MeshCollider>()) return mesh;
    for (const Engine::Transform* child : object.transform()->Children()) {
        const Engine::GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        if (auto* mesh = FirstActiveMeshCollider(*go)) return mesh;
    }
    return nullptr;
}

}  // namespace

SpawnedProjectile::SpawnedProjectile() : _aimAssist(std::make_unique<AimAssist>()) {}
// Defined here because the unique_ptr needs the complete AimAssist type to delete it, and the
// header only forward-declares it.
SpawnedProjectile::~SpawnedProjectile() = default;

void SpawnedProjectile::Awake() {
    tr = transform();
    rb = GetComponent<Engine::Rigidbody>();
    col = GetComponent<Engine::Collider>();
    if (!col) col = GetComponentInChildren<Engine::Collider>();
    if (Engine::Rigidbody* body = rb.Get(); body != nullptr && sweepRadius > 0) body->SetContinuousSweepRadius(sweepRadius);
    _aimAssist->Init();
    // Gives an impact before the first physics step a valid place for its effect.
    _prevFramePosition = tr->position();
}

void SpawnedProjectile::Setup(Kart* caster) {
    _caster = caster;
    // The player is kept beside the kart: once that kart is gone, the player's current kart can
    // still supply the collider.
    _castPlayer = caster != nullptr ? caster->Player : nullptr;
    castProps.castKart = caster;
    FindCasterCollider();
}

// Leaves casterCol untouched when nothing is found, so a collider handed over by the cast survives
// and FixedUpdate can try again while there is none.
void SpawnedProjectile::FindCasterCollider() {
    Kart* caster = _caster.Get();
    if (caster == nullptr) {
        if (MatchPlayerBehaviour* player = _castPlayer.Get()) caster = player->CurrentKart();
        if (caster == nullptr) return;
    }
    // The kart's one solid collider is the rotator's box its caster names.
    if (auto* itemCaster = caster->GetComponent<TarnwellKartPhysics::ItemCaster>();
        itemCaster != nullptr && itemCaster->kartCol != nullptr) {
        casterCol = itemCaster->kartCol;
        return;
    }
    Engine::Transform* holder = caster->visualHolder.Get();
    if (holder == nullptr) {
        Engine::Debug::LogError("caster.visualHolder is NULL");
        return;
    }
    // FirstActiveMeshCollider tests only the flags below its starting object, so the chain above
    // is checked once here.
    if (!holder->gameObject()->activeInHierarchy()) return;
    if (auto* mesh = FirstActiveMeshCollider(*holder->gameObject())) casterCol = mesh;
}

Vector3 SpawnedProjectile::StartDirection(const TarnwellKartPhysics::ItemCastProperties& props) {
    // The height tilts the direction: a level unit direction with launchHeight 1 becomes a 45
    // degree climb.
    Vector3 direction = (props.castDirection + Vector3::Up() * launchHeight).Normalized();
    if (useMoveDirToTarget) {
        if (Engine::Transform* target = _aimAssist->FindHomingTargetFor(props.castKart, this)) {
            Vector3 from = props.castKart != nullptr ? props.castKart->transform()->position() : props.castPoint;
            // Here the height raises the starting point instead: for a target 10 units away at the
            // same level, launchHeight 1 aims slightly downwards, along (0, -1, 10).
            direction = (target->position() - (from + Vector3::Up() * launchHeight)).Normalized();
        }
    }
    return direction;
}

void SpawnedProjectile::Initialize(TarnwellKartPhysics::ItemCastProperties props) {
    castProps = props;
    casterCol = props.castCollider;
    moveDir = StartDirection(props);
    _range = props.projectileRange;
    _speed = props.projectileSpeed;
    // Range 60 at speed 30 gives 2 seconds. A speed of 0 gives a lifespan of 0, which FixedUpdate
    // reads as no time limit.
    _lifespan = _currentLifespan = _speed > 0 ? _range / _speed : 0;
    if (Engine::Rigidbody* body = rb.Get()) {
        if (inheritKartSpeed) {
            // In this branch the cast's projectileSpeed affects only the lifespan; targetSpeed
            // keeps its template value.
            body->SetVelocity(props.castKartVelocity + moveDir * (props.castSpeed + startSpeed));
        } else {
            targetSpeed = _speed;
            body->SetVelocity(moveDir * _speed);
        }
    }
    // A target speed of 20 fired from a kart doing 15 becomes 35. Zero stays zero, since Move
    // takes it as no drive at all.
    if (targetSpeed > 0 && maintainKartSpeed) targetSpeed += props.castKartVelocity.Magnitude();
    if (fetchKartsDuringSpawn) {
        if (auto* karts = ServiceLocator::TryGet<KartManager>()) allKarts = &karts->Karts();
    } else {
        allKarts = props.allKarts;
    }
    Kart* caster = props.castKart;
    if (useHoming && homingAccuracy > 0 && caster != nullptr) {
        // A bot has its target searched for now, while any other kart passes on the one its weapon
        // holds, or none without a weapon.
        if (caster->IsBot)
            _aimAssist->FindHomingTargetFor(caster, this);
        else
            Target = caster->Weapon != nullptr ? caster->Weapon->CurrentTarget : nullptr;
    }
    if (Engine::GameObject* indicator = myProjectileIndicator.Get())
        indicator->SetActive(caster != nullptr && caster->IsMyVehicle);
    Setup(caster);
}

void SpawnedProjectile::SetForcedLifeSpan(int seconds) {
    // Restarts the countdown. Call it after Initialize, which overwrites both values; zero or less
    // removes the time limit.
    _lifespan = _currentLifespan = static_cast<float>(seconds);
}

void SpawnedProjectile::FixedUpdate() {
    if (!rb || !col) return;
    const float step = Engine::Time::FixedDeltaTime();
    lifeTime += step;
    if (casterCol == nullptr && (_caster || _castPlayer)) {
        Kart* kart = _caster.Get();
        if (kart == nullptr)
            if (MatchPlayerBehaviour* player = _castPlayer.Get()) kart = player->CurrentKart();
        // An unresolved kart cannot be looked up among the misses, so the search simply runs.
        if (kart == nullptr || !StepMisses().Has(*kart)) {
            FindCasterCollider();
            // A kart without visual holder is left to log its error each time.
            if (casterCol == nullptr && kart != nullptr && kart->visualHolder) StepMisses().Add(*kart);
        }
    }
    if (casterCol) {
        // With the default 0.5 the caster is passed through up to and including 0.5 seconds, and
        // can be hit after that if canHitCaster is set.
        const bool ignore = lifeTime <= casterIgnoreTime || !canHitCaster;
        if (ignore != _ignoringCaster) {
            Engine::Physics::IgnoreCollision(col.Get(), casterCol.Get(), ignore);
            _ignoringCaster = ignore;
        }
    }
    Move();
    // The countdown runs on every peer's copy. A shot already waiting for its delayed end is left
    // to that timer.
    if (_lifespan > 0) {
        _currentLifespan -= step;
        if (_currentLifespan <= 0 && !DyingPending()) DestroyProjectile();
    }
    _prevFramePosition = tr->position();
}

void SpawnedProjectile::Move() {
    Engine::Rigidbody* body = rb.Get();
    if (!IsOwner || !IsActive || body == nullptr || DyingPending()) return;
    const float step = Engine::Time::FixedDeltaTime();
    // Acceleration mode leaves mass out, so the tuning values act alike on light and heavy bodies.
    const auto accelerate = [body](Vector3 a) { body->AddForce(a, Engine::ForceMode::Acceleration); };
    if (gravityAdd != 0) accelerate(Vector3::Up() * gravityAdd);

    const Vector3 position = tr->position();
    Engine::RaycastHit hit;
    grounded = Engine::Physics::Raycast(position, Vector3::Down(), hit, groundCheckDistance, groundMask,
                                        Engine::QueryTriggerInteraction::Ignore);
    // In the air the normal falls back to up, while groundPoint keeps the last hit.
    if (grounded) {
        groundNormal = hit.normal;
        groundPoint = hit.point;
    } else {
        groundNormal = Vector3::Up();
    }
    const Vector3 velocity = body->velocity();
    // A brake in proportion to the excess, not a hard cap: falling at 25 with a limit of 20 adds
    // an upward acceleration of 5.
    if (!grounded && velocity.y < -maxFallSpeed) accelerate(Vector3::Up() * (-(maxFallSpeed + velocity.y)));

    if (findTargetWhileActive && useHoming && homingAccuracy > 0 && !Target)
        _aimAssist->FindHomingTargetFor(Caster(), this);
    const bool steering = grounded || moveInAir;
    if (steering && useHoming && homingAccuracy > 0) {
        if (Engine::Transform* target = Target.Get()) {
            const Vector3 toTarget = (target->position() - position).Normalized();
            // Accuracy 10 at a 0.02 second step turns by a fifth of the remaining angle: 90
            // degrees off closes by 18 in this step, then by less. A target at the projectile's
            // own position gives no direction, so the heading stays.
            if (toTarget.SqrMagnitude() > 0) moveDir = SlerpDirection(moveDir.Normalized(), toTarget, homingAccuracy * step);
        }
    }

    // Steering changes only moveDir. The velocity follows through the forces below, which are
    // split along this heading and across it.
    const Engine::Quaternion frame = Engine::Quaternion::LookRotation(moveDir, groundNormal);
    const Vector3 forward = frame * Vector3::Forward();
    const Vector3 right = frame * Vector3::Right();
    const float forwardSpeed = Vector3::Dot(forward, velocity);
    const float sideSpeed = Vector3::Dot(right, velocity);
    if (steering) {
        // Pulls towards the target speed from both sides: 10 short with accel 10 gives an
        // acceleration of 100, and above the target it brakes.
        if (targetSpeed > 0) accelerate(forward * ((targetSpeed - forwardSpeed) * accel));
        if (needFriction) {
            // Works against the drive, so the speed settles where they balance: target 30, accel
            // 10 and friction 5 settle at 20.
            accelerate(forward * (-forwardSpeed * forwardFriction));
            // Bleeds off sideways drift; without it the shot would keep sliding along its old
            // course after a turn.
            accelerate(right * (-sideSpeed * sideFriction));
        }
    }
}

void SpawnedProjectile::OnCollisionEnter(const Engine::Collision& collision) {
    // Karts are looked for first, so touching floor and kart together counts as a kart hit
    // whatever the contact order. At most one contact is processed per collision.
    for (const Engine::ContactPoint& contact : collision.contacts) {
        if (contact.otherCollider != nullptr && TarnwellKartPhysics::F::IsKart(*contact.otherCollider)) {
            ProcessCollision(contact.otherCollider);
            return;
        }
    }
    for (const Engine::ContactPoint& contact : collision.contacts) {
        if (contact.otherCollider != nullptr && !contact.otherCollider->isTrigger()) {
            ProcessCollision(contact.otherCollider);
            return;
        }
    }
    if (collision.contacts.empty() && collision.collider != nullptr && !collision.collider->isTrigger())
        ProcessCollision(collision.collider);
}

void SpawnedProjectile::OnTriggerEnter(Engine::Collider& other) {
    if (!other.isTrigger()) ProcessCollision(&other);
}

void SpawnedProjectile::ProcessCollision(Engine::Collider* collider) {
    if (collider == nullptr || !IsActive || DyingPending() || _isDestroyed) return;
    Kart* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<Kart>(collider->transform());
    if (kart == nullptr) {
        // A ground shot with neither flag set survives walls, and leaves before OnExplosion is
        // raised.
        const bool dies = destroyOnWallHit || projectileType == ProjectileType::Air ||
                          (destroyOnItemHit && TarnwellKartPhysics::F::IsSpawnedProjectileItem(*collider));
        if (!dies) return;
        SpawnImpactVFX();
        DestroyProjectile();
    } else {
        // The same window as in FixedUpdate, checked again for a contact that arrives before the
        // pair is ignored.
        if (collider == casterCol.Get() && !(lifeTime > casterIgnoreTime && canHitCaster)) return;
        // Set before the event and the effect, because SpawnImpactVFX reads it to choose the
        // effect's place.
        _hittedKart = kart;
        OnKartCollision.Raise(this, kart);
        Kart* caster = Caster();
        if (caster != nullptr && caster->IsMyVehicle) {
            if (auto* sound = ServiceLocator::TryGet<SoundManager>()) {
                auto parameters = std::make_shared<SoundParameters>();
                parameters->HighPriority = true;
                sound->PlaySound(SoundType::KartHitByProjectile, parameters);
            }
        }
        SpawnImpactVFX();
        if (IsOwner) {
            // Hidden now, gone a moment later: the entity's last transform reaches the others first.
            for (Engine::Transform* child : std::vector<Engine::Transform*>(tr->Children())) child->gameObject()->SetActive(false);
            // With its collider off and its body halted, the hidden shot stays where it hit during
            // the delay.
            if (Engine::Collider* own = col.Get()) own->SetEnabled(false);
            if (Engine::Rigidbody* body = rb.Get()) {
                body->SetVelocity({});
                body->SetKinematic(true);
            }
            // The object may be gone before the delay ends, so the callback holds a checked
            // reference instead of this.
            Engine::Ref<SpawnedProjectile> self(this);
            _dyingSequence = Utilities::DoActionDelayed(
                [self] {
                    if (SpawnedProjectile* p = self.Get()) {
                        // Cleared first, so OnDisable finds no sequence to kill while that
                        // sequence's own callback is running.
                        p->_dyingSequence = nullptr;
                        p->DestroyProjectile();
                    }
                },
                DyingDelay);
        } else {
            DestroyProjectile();
        }
    }
    // Reached for deadly wall hits and for kart hits, after the end has been started, so listeners
    // may receive a projectile that is already inactive.
    OnExplosion.Raise(this);
}

void SpawnedProjectile::DestroyProjectile() {
    if (_isDestroyed) return;
    _isDestroyed = true;
    if (!IsOwner) {
        Deactivate();
        return;
    }
    if (auto* behaviour = GetComponent<NetworkProjectileBehaviour>()) {
        Net::NetworkEntity* entity = behaviour->entity();
        // An attached entity owned here is removed through the network; otherwise the local object
        // is destroyed directly.
        if (entity != nullptr && entity->IsAttached() && entity->IsOwner()) {
            entity->Destroy();
            return;
        }
    }
    Engine::Object::Destroy(gameObject());
}

void SpawnedProjectile::Deactivate() {
    SpawnImpactVFX();
    // Cleared before the object is switched off, so OnDisable does not ask for the effect again.
    IsActive = false;
    if (Engine::Collider* own = col.Get()) own->SetEnabled(false);
    gameObject()->SetActive(false);
}

void SpawnedProjectile::OnDisable() {
    _dyingSequence = Utilities::KillSequence(_dyingSequence);
    // Covers an end without a processed hit, such as the owner's lifespan running out.
    if (IsActive) SpawnImpactVFX();
    if (_ignoringCaster && casterCol && col) Engine::Physics::IgnoreCollision(col.Get(), casterCol.Get(), false);
    _ignoringCaster = false;
    destroyEvent.Raise();
}

void SpawnedProjectile::TrySpinKart(bool kartCollision, Kart* kart) {
    if (!kartCollision || kart == nullptr || kartSpinCount <= 0) return;
    const bool invincible = kart->Buffs.Get<InvincibilityBuff>() != nullptr;
    bool spin = !invincible;
    if (projectileType == ProjectileType::Air) {
        // Slices left on the shield stop the spin of an air shot only; a ground shot spins the
        // kart regardless. Invincibility stops both.
        if (const auto* shield = kart->Buffs.Get<PizzaShieldBuff>()) spin = shield->SlicesAmount <= 0 && !invincible;
    }
    if (spin) kart->SpinOut(static_cast<TarnwellKartPhysics::Vehicle::SpinAxis>(kartSpin), kartSpinCount);
}

void SpawnedProjectile::SpawnImpactVFX() {
    if (_spawnedImpactVfx) return;
    // Set before the checks below, so the first call settles the matter even if it shows nothing,
    // for example before the round has started.
    _spawnedImpactVfx = true;
    if (projectileImpactVFX.empty() || NetworkManager::IsMatchmakingServer()) return;
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    if (gameplay == nullptr || !gameplay->RoundStarted()) return;
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr || !engine->Scenes().HasTemplate(projectileImpactVFX)) return;
    Kart* hit = _hittedKart.Get();
    if (!IsOwner && hit != nullptr && !spawnVFXInClientKart) return;
    // The owner's effect rides on the kart that was hit; otherwise it stays at the position saved
    // in the last physics step.
    Engine::Transform* parent = IsOwner && hit != nullptr ? hit->rotator.Get() : nullptr;
    Engine::GameObject* effect = engine->Scenes().Instantiate(projectileImpactVFX, parent);
    if (effect == nullptr) return;
    if (parent != nullptr)
        effect->transform()->SetPosition(parent->position() + Vector3::Forward() * 0.05f);
    else
        effect->transform()->SetPosition(_prevFramePosition);
    effect->transform()->SetRotation(Engine::Quaternion::Identity());
    Engine::Ref<Engine::GameObject> spawned(effect);
    Utilities::DoActionDelayed(
        [spawned] {
            if (Engine::GameObject* object = spawned.Get()) Engine::Object::Destroy(object);
        },
        ImpactVFXLifetime);
    if (auto* sound = ServiceLocator::TryGet<SoundManager>()) sound->PlayImpactSound3D(powerupType, tr->position());
}

void SpawnedProjectile::MakeProxy() {
    // Fetches what is not cached yet, so this also works before Awake.
    if (!rb) rb = GetComponent<Engine::Rigidbody>();
    if (!col) col = GetComponent<Engine::Collider>();
    if (Engine::Rigidbody* body = rb.Get()) {
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
    // Contacts now arrive through OnTriggerEnter instead of OnCollisionEnter.
    if (Engine::Collider* own = col.Get()) own->SetTrigger(true);
}

}  // namespace Marvane
