/*
 * Turns a kart's physics contacts into a push back, ram damage, wall or obstacle hits, and the
 * events that report them. OnCollisionEnter drives it: for a contact point on another kart it asks
 * CanRam and, on a yes, calls Ram, which gets its damage from RamDamage. Ram puts the victim in
 * _damageTargets, CanRam refuses karts listed there, and PruneDamageTargets releases them. One
 * report can hold several contact points, so local flags limit it to one ram and one announced
 * outcome after the loop.
 */
#include <algorithm>
#include <cmath>

#include "app/Utilities.h"
#include "combat/TumbleweedMovement.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "matchui/FeedbackController.h"
#include "netsession/NetworkGameplayManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;

namespace {
constexpr float kMinimumRamImpact = 13.0f;
constexpr float kRamSpeedRatio = 1.3f;
constexpr float kRamAngle = 20.0f;
constexpr float kPushSpeedKmh = 50.0f;
constexpr float kTargetReleaseDistance = 5.0f;
}  // namespace

// Each factor is capped before they are multiplied: speed stops counting at 250 km/h (35) and the
// stat from 12 upward (2.4), so the result is at most 84. At 100 km/h with a stat of 5 it is 14 *
// 1.55 = 21.7, floored to 21.
int Kart::RamDamage(float speedKmh, int damageStat) {
    const float speedFactor = std::min(35.0f, speedKmh * 0.14f);
    const float statFactor = std::min(2.4f, damageStat * 0.14f + 0.85f);
    return static_cast<int>(std::floor(speedFactor * statFactor));
}

// A victim stays listed while it is alive and closer than 5 units, so two karts scraping along
// together do not trade a new ram on every contact. At exactly 5 the entry goes.
void Kart::PruneDamageTargets() {
    const Vector3 here = tr ? tr->position() : Vector3{};
    std::erase_if(_damageTargets, [&](const Engine::Ref<Kart>& ref) {
        Kart* target = ref.Get();
        if (!target || !target->Health || !target->Health->IsAlive()) return true;
        const Vector3 there = target->tr ? target->tr->position() : Vector3{};
        return Vector3::Distance(here, there) >= kTargetReleaseDistance;
    });
}

bool Kart::IsDamageTarget(const Kart* kart) const {
    return std::any_of(_damageTargets.begin(), _damageTargets.end(),
                       [&](const Engine::Ref<Kart>& ref) { return ref.Get() == kart; });
}

// Both karts must be in the default status. The first limit is this kart's own speed in km/h, the
// second the relative speed of the collision; both are inclusive, so an impact of exactly 13
// passes.
bool Kart::CanRam(const Kart& target, float impact) const {
    if (!IsOwner || !target.Health || !target.Health->IsAlive()) return false;
    if (!target.VehicleStatus.IsDefault() || !VehicleStatus.IsDefault()) return false;
    if (IsDamageTarget(&target)) return false;
    if (SpeedKM() < static_cast<float>(_minimumSpeedForRamming) || impact < kMinimumRamImpact) return false;
    // A target at rest is always outpaced; the ratio is never divided out.
    const bool faster = velMag > kRamSpeedRatio * target.velMag;
    const Vector3 mine = rb ? rb->velocity() : Vector3{};
    const Vector3 theirs = target.rb ? target.rb->velocity() : Vector3{};
    // A zero velocity has no direction, so both karts must be moving before the angle counts. The
    // angle lets a slower kart ram one whose course differs from its own by more than 20 degrees.
    const bool angled = mine.SqrMagnitude() > 0 && theirs.SqrMagnitude() > 0 && Vector3::Angle(mine, theirs) > kRamAngle;
    return faster || angled;
}

// The target must have Health, which CanRam has checked. The alive test has to come after
// TakeDamage, or a kill by this very hit would go unnoticed.
int Kart::Ram(Kart& target) {
    Marvane::DamageParameters parameters(RamDamage(SpeedKM(), Stat(VehicleStat::Damage)),
                                         Marvane::DamageReason(Marvane::DamageReasonId::RamKill));
    parameters.DamageDealer = this;
    parameters.ProjectyleType = Marvane::PowerupType::None;
    const int taken = target.Health->TakeDamage(parameters);
    if (auto* network = Marvane::NetworkGameplayManager::Current()) network->SendDamageEvent(&target, parameters);
    _damageTargets.emplace_back(&target);
    const bool killed = !target.Health->IsAlive();
    if (killed)
        Engine::Debug::Log("<color=orange>" + KartName() + "</color> killed <color=yellow>" + target.KartName() +
                           "</color>");
    if (IsOwner && !IsBot) {
        std::string targetId = target.PlayerData ? target.PlayerData->BackendId : std::string();
        OnVehicleRammed.Raise(KartRammingParam(KartType, std::move(targetId), target.KartType, taken, killed));
    }
    return taken;
}

void Kart::OnCollisionEnter(const Engine::Collision& collision) {
    if (!IsInitialized || !VehicleStatus.IsDefault()) return;
    if (collision.collider && collision.collider->shape() == Engine::ColliderShape::Terrain) return;
    if (collision.gameObject && collision.gameObject->GetComponent<Marvane::TumbleweedMovement>()) return;

    const Vector3 v = collision.relativeVelocity;
    const float impact = v.Magnitude();
    bool rammed = false, hitRaised = false, hitWasObstacle = false;
    Engine::GameObject* obstacle = nullptr;
    // The points of a report nearly always share one collider: what it belongs to is looked up
    // once per collider, not per point (the hierarchy walks are most of a report's cost).
    const Engine::Collider* seen = nullptr;
    Kart* target = nullptr;
    int projectile = -1;  // unknown until the hit test asks
    for (const Engine::ContactPoint& contact : collision.contacts) {
        const Engine::Collider* other = contact.otherCollider ? contact.otherCollider : collision.collider;
        if (other != seen) {
            seen = other;
            target = other ? F::GetTopmostParentComponent<Kart>(other->transform()) : nullptr;
            if (target == this) target = nullptr;
            projectile = -1;
        }
        if (target) {
            const auto* gameplay = _gameplayManager;
            const bool pushOn = gameplay ? gameplay->Settings().useCollisionForce : true;
            // The push needs no ram, only contact with another kart at 50 km/h or more. It opposes
            // the kart's own horizontal velocity: at (10, 0, 0) with a force of 1.5 the kick is
            // (-15, 0, 0). Clearing _collisionForceReady stops the remaining points from kicking
            // again before the cooldown ends.
            if (_collisionForceReady && pushOn && SpeedKM() >= kPushSpeedKmh && rb) {
                const float force = gameplay ? gameplay->Settings().collisionForce : 1.5f;
                const Vector3 own = rb->velocity();
                Kick(Vector3(-own.x * force, 0, -own.z * force));
                _collisionForceReady = false;
                // The re-arm must not outlive the kart.
                Engine::Ref<Kart> self(this);
                _collisionForceSequence = Marvane::Utilities::DoActionDelayed(
                    [self] {
                        if (Kart* k = self.Get()) k->_collisionForceReady = true;
                    },
                    COLLISION_FORCE_COOLDOWN);
            }
            if (!rammed && CanRam(*target, impact)) {
                Ram(*target);
                rammed = true;
            }
        }
        // A projectile's collider is never a wall, nor an obstacle hit.
        const bool hitTest = wallHitTime == 0 && impact > minWallHitSpeed && other;
        if (hitTest && projectile < 0) projectile = F::IsSpawnedProjectileItem(*other) ? 1 : 0;
        if (hitTest && projectile == 0) {
            bool wall = false;
            if (!hitRaised && wallDetector) {
                const Vector3 up = localUpWallDotComparison ? upDir : Vector3::Up();
                WallCollisionProps props(contact, up, wallCollisionProps.wallDotLimit, wallCollisionProps.wallMask,
                                         wallCollisionProps.wallTag);
                wall = wallDetector->WallTest(props);
            }
            if (target || wall) {
                obstacle = other->gameObject();
                // While wallHitTime is not 0 the hit test above fails, so the other points of this
                // contact do not raise collisionEvent again.
                wallHitTime = wallHitDuration;
                collisionEvent.Raise(contact.point, v);
                hitRaised = true;
                hitWasObstacle = !target;
            }
        }
    }

    // The own kart's hit at speed zooms the camera.
    if ((rammed || hitRaised) && IsMyVehicle)
        if (Marvane::FeedbackController* feedback = Marvane::FeedbackController::Instance();
            feedback != nullptr && feedback->settings.minimumKartSpeedToZoom <= SpeedKM()) {
            feedback->ZoomOnHit();
            OnBumped.Raise(this);
        }
    // A ram outranks an obstacle hit in the same report, so just one kind is announced. Touching a
    // kart without ramming it announces neither here, though collisionEvent may already have been
    // raised for the point.
    if (rammed) {
        OnKartCollision.Raise(v);
        Marvane::NetworkGameplayManager::SendCollisionEvent(*this, Marvane::CollisionType::Kart,
                                                            Engine::Mathf::RoundToInt(impact));
        OnSoundAction.Raise(this);
    } else if (hitRaised && hitWasObstacle) {
        OnObstacleCollision.Raise(v, obstacle);
        Marvane::NetworkGameplayManager::SendCollisionEvent(*this, Marvane::CollisionType::Obstacle,
                                                            Engine::Mathf::RoundToInt(impact));
        OnSoundAction.Raise(this);
    }
}

}  // namespace TarnwellKartPhysics
