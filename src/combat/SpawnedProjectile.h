#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/IEnvironmentObjectDestructor.h"
#include "combat/Item.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Tweening {
class Sequence;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class AimAssist;
class MatchPlayerBehaviour;

// An air shot dies on any solid contact, and pizza slices absorb its hits; a ground shot rolls on.
enum class ProjectileType { Air = 0, Ground = 1 };

// A fired projectile: the owner's copy flies (holds the ground, homes, keeps its speed, counts its
// lifespan down and decides its hits); the other peers' copies follow the replicated transform
// and only show impacts. A kart hit raises OnKartCollision, which the weapon kind turns into damage
// on the owner's peer.
class SpawnedProjectile : public Engine::Component, public IEnvironmentObjectDestructor {
public:
    using Kart = TarnwellKartPhysics::Kart;

    SpawnedProjectile();
    ~SpawnedProjectile() override;

    // After every processed collision; the roller grill's blast listens.
    Engine::Event<SpawnedProjectile*> OnExplosion;
    // A kart was hit; the weapon kind's handler listens on the owner's peer.
    Engine::Event<SpawnedProjectile*, Kart*> OnKartCollision;
    // Whenever the object is disabled (hidden or destroyed).
    Engine::Event<> destroyEvent;

    // Damage the projectile carries (set by the pizza throw).
    float Damage = 0;
    // This peer fired it: only here does it move itself and destroy its object at the end.
    bool IsOwner = false;
    bool IsActive = true;
    Engine::Ref<Engine::Transform> Target;

    // Template values.
    PowerupType powerupType = PowerupType::None;
    ProjectileType projectileType = ProjectileType::Air;
    // Shown only on the own kart's projectiles.
    Engine::Ref<Engine::GameObject> myProjectileIndicator;
    // The impact effect's template; empty for none.
    std::string projectileImpactVFX;
    // On other peers, show the impact even when a kart was hit.
    bool spawnVFXInClientKart = true;

    TarnwellKartPhysics::ItemCastProperties castProps;
    bool grounded = false;
    int groundMask = 1;
    float groundCheckDistance = 1;
    Engine::Vector3 groundNormal = Engine::Vector3::Up();
    Engine::Vector3 groundPoint{};
    float launchHeight = 0;
    float startSpeed = 0;
    float targetSpeed = 0;
    bool inheritKartSpeed = true;
    bool maintainKartSpeed = true;
    float accel = 10;
    bool useMoveDirToTarget = false;
    Engine::Vector3 moveDir = Engine::Vector3::Forward();
    bool moveInAir = false;
    bool needFriction = true;
    float gravityAdd = -10;
    float forwardFriction = 0;
    float sideFriction = 10;
    float maxFallSpeed = 20;
    bool destroyOnWallHit = false;
    bool destroyOnItemHit = false;
    float lifeTime = 0;
    float casterIgnoreTime = 0.5f;
    bool canHitCaster = true;
    // The caster kart's solid collider; none once that kart is gone.
    Engine::Ref<Engine::Collider> casterCol;
    const std::vector<Engine::Ref<Kart>>* allKarts = nullptr;
    bool fetchKartsDuringSpawn = false;
    float homingAccuracy = 10;
    float minHomingAngle = 0;
    float maxHomingDist = 30;
    bool useLineOfSight = true;
    int lineOfSightMask = 1;
    bool findTargetWhileActive = true;
    bool useHoming = true;
    int kartSpin = 0;  // Vehicle::SpinAxis
    int kartSpinCount = 1;
    // The body's continuous-collision sphere, so a fast shot cannot pass a kart or a wall within
    // one step; 0 leaves the body's own setting.
    float sweepRadius = 0.15f;

    static constexpr float DyingDelay = 0.25f;
    static constexpr float ImpactVFXLifetime = 4.0f;

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // The owner's start, right after the weapon kind created it.
    virtual void Initialize(TarnwellKartPhysics::ItemCastProperties props);
    // Binds the caster on every peer.
    void Setup(Kart* caster);
    virtual void SetHomingTarget(Engine::Transform* target) { Target = target; }
    // One physics step of flight; only the owner's active projectile moves.
    virtual void Move();
    void SetForcedLifeSpan(int seconds);
    void SetImpactProjectile(const std::string& effect) { projectileImpactVFX = effect; }
    void TrySpinKart(bool kartCollision, Kart* kart);
    bool CanDestroyEnvironmentObject(float speedToDestroy) const override { return speedToDestroy <= targetSpeed; }
    void OnEnvironmentObjectDestroy(int) {}

    // Only once: the owner destroys the object (an entity then goes everywhere); others deactivate.
    void DestroyProjectile();
    // Hides the object, switches its collider off and shows the impact.
    void Deactivate();
    // A contact with that collider (step of the hit rules).
    void ProcessCollision(Engine::Collider* collider);

    // This peer's copy of a remote shot: a kinematic body that follows the replicated transform
    // and hears kart contacts as a trigger, so it never pushes the karts it passes.
    void MakeProxy();

    // None before Setup, or once the caster's kart is gone.
    Kart* Caster() const { return _caster.Get(); }
    MatchPlayerBehaviour* CasterPlayer() const { return _castPlayer.Get(); }
    const TarnwellKartPhysics::ItemCastProperties& CastProps() const { return castProps; }
    PowerupType PowerupTypeOf() const { return powerupType; }
    Kart* HittedKart() const { return _hittedKart.Get(); }
    bool IsDestroyed() const { return _isDestroyed; }
    bool DyingPending() const { return _dyingSequence != nullptr; }
    float Lifespan() const { return _lifespan; }
    float CurrentLifespan() const { return _currentLifespan; }
    Engine::Rigidbody* Body() const { return rb.Get(); }
    AimAssist& Aim() { return *_aimAssist; }

    Engine::Transform* tr = nullptr;
    Engine::Ref<Engine::Rigidbody> rb;
    Engine::Ref<Engine::Collider> col;

private:
    void FindCasterCollider();
    void SpawnImpactVFX();
    Engine::Vector3 StartDirection(const TarnwellKartPhysics::ItemCastProperties& props);

    float _range = 0, _speed = 0;
    float _lifespan = 0, _currentLifespan = 10;
    std::shared_ptr<Tweening::Sequence> _dyingSequence;
    Engine::Ref<MatchPlayerBehaviour> _castPlayer;
    Engine::Ref<Kart> _caster;
    bool _spawnedImpactVfx = false;
    bool _isDestroyed = false;
    bool _ignoringCaster = false;
    Engine::Ref<Kart> _hittedKart;
    std::unique_ptr<AimAssist> _aimAssist;
    Engine::Vector3 _prevFramePosition{};
};

}  // namespace Marvane
