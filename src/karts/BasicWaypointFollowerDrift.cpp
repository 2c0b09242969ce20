/*
 * Steers bot karts along markers by turning the direction to an aim point into accelerator, brake
 * and steering targets. Update projects that direction onto the rotator's forward and right axes,
 * lets the reverse watch take over the frame while the kart is backing out, and otherwise fills
 * the targets itself. KartInput::Update runs last, after the targets are written. The drifting
 * driver does nothing until SetTargetPoint has been called; the simpler one needs a targetPoint.
 * Both follow nextPoint links from marker to marker.
 */
#include "karts/BasicWaypointFollowerDrift.h"

#include <algorithm>
#include <cmath>

#include "karts/BasicWaypoint.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;

namespace {

// Gives 1 for 0 rather than 0, so a target exactly behind still gets full steering.
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

bool ReverseWatch::StepReversing(float dt) {
    if (!reversing) return false;
    reverseTime += dt;
    // The frame that passes reverseDuration still returns true, so normal driving resumes on the
    // next one.
    if (reverseTime > reverseDuration) {
        reversing = false;
        reverseTime = 0.0f;
    }
    return true;
}

void ReverseWatch::Watch(float speed, float side, float dt) {
    if (speed >= reverseSpeedLimit) {
        reverseTime = 0.0f;
        return;
    }
    // One timer counts first the stall and then the backing out, so it is zeroed at the switch.
    // With the defaults, more than 3 s below speed 5 starts a reverse of about 1 s, and a side of
    // 0.3 gives reverseSteer -1.
    reverseTime += dt;
    if (reverseTime > reverseTimeThreshold) {
        reversing = true;
        reverseTime = 0.0f;
        reverseSteer = -Sign(side);
    }
}

void BasicWaypointFollowerDrift::Awake() {
    KartInput::Awake();
    tr = transform();
    kart = GetComponent<Kart>();
    rb = kart ? kart->rb.Get() : GetComponent<Engine::Rigidbody>();
    if (targetWaypoint) nextWaypoint = targetWaypoint->nextPoint;
}

Vector3 BasicWaypointFollowerDrift::Target() const {
    return targetWaypoint ? targetWaypoint->transform()->position() : _target;
}

void BasicWaypointFollowerDrift::SetTargetPoint(Vector3 point) {
    targetWaypoint = nextWaypoint = nullptr;
    // tr is null until Awake has run, so a target set earlier reads the transform directly.
    _start = tr ? tr->position() : transform()->position();
    _target = point;
    _radius = RADIUS;
    _targetSet = true;
}

void BasicWaypointFollowerDrift::SetTargetPoint(BasicWaypoint* waypoint) {
    if (!waypoint) return;
    targetWaypoint = waypoint;
    nextWaypoint = waypoint->nextPoint;
    _start = tr ? tr->position() : transform()->position();
    _target = waypoint->transform()->position();
    _radius = waypoint->radius;
    _targetSet = true;
}

void BasicWaypointFollowerDrift::Update() {
    if (!_targetSet || !kart || !kart->rotator || (kart->Health && !kart->Health->IsAlive())) return;
    const Vector3 own = tr->position();
    const Vector3 t = nextWaypoint ? nextWaypoint->transform()->position() : _target;
    const Vector3 s = targetWaypoint ? targetWaypoint->transform()->position() : _start;
    // With a marker target, s is that marker and t the next one. Far away the aim is the marker
    // itself; closer in it slides towards the next, which rounds the corner. At the default 0.05,
    // a distance of 20 or more gives 0, and 10 gives 0.5, halfway between the two.
    const float along = std::clamp(1.0f - std::clamp(Vector3::Distance(own, s) * distanceAdvanceFactor, 0.0f, 1.0f), 0.0f, 1.0f);
    const Vector3 aim = s + (t - s) * along;
    const Vector3 v = aim - own;

    if (targetWaypoint) {
        const Vector3 toTarget = _target - own;
        if (Vector3::Dot(toTarget, toTarget) <= _radius * _radius) {
            // The aim is already computed, so steering turns to the new marker on the next frame,
            // while the drift test below uses it at once. Past the last marker targetWaypoint is
            // null and _target keeps that marker's position.
            targetWaypoint = targetWaypoint->nextPoint;
            if (targetWaypoint) {
                nextWaypoint = targetWaypoint->nextPoint;
                _target = targetWaypoint->transform()->position();
            }
            _start = own;
        }
    }

    const Vector3 d = v.Normalized();
    Engine::Transform* rot = kart->rotator.Get();
    const float fwd = Vector3::Dot(d, rot->forward());
    const float side = Vector3::Dot(d, rot->right());
    const float dt = Engine::Time::DeltaTime();
    const float speed = kart->velMag;

    if (reverse.StepReversing(dt)) {
        targetSteer = reverse.reverseSteer;
        targetAccel = 0.0f;
        targetBrake = 1.0f;
        drifting = false;
        KartInput::Update();
        return;
    }
    reverse.Watch(speed, side, dt);

    // Ahead, a is 1: full accelerator, no brake. Behind, with fwd -0.5 at speed 10, the
    // accelerator sits at minAccel 0.5, the brake works out at 5 and is capped to 0.2, and the
    // steering goes to full lock.
    const float a = fwd > 0.0f ? 1.0f : fwd;
    targetAccel = std::clamp(a, minAccel, 1.0f);
    targetBrake = std::clamp(-a * speed, 0.0f, maxBrake);
    targetSteer = fwd > 0.0f ? side * steerAmount : Sign(side);

    if (rb && nextWaypoint) {
        const Vector3 toNext = (nextWaypoint->transform()->position() - _target).Normalized();
        const float turn = Vector3::Dot(toNext, rot->right());  // x in the rotator's frame
        // Adds the turn still needed now to the one after the target; opposite turns cancel out.
        // With side 0.3, turn 0.5 and speed 75 this is 0.8 * 1.5 = 1.2, enough to start a drift.
        // The lower end threshold keeps the drift from flickering around one value.
        const float value = std::fabs(side + turn) *
                            std::min(rb->velocity().Magnitude() * driftSpeedMultiplier, driftSpeedMultiplierCap);
        if (!drifting && value > driftStartThreshold) drifting = true;
        else if (drifting && value < driftEndThreshold) drifting = false;
    }
    KartInput::Update();
}

void BasicWaypointFollower::Awake() {
    KartInput::Awake();
    tr = transform();
}

// Unlike in the drifting driver, the accelerator follows fwd itself: 0.8 gives 0.8, and anything
// under 0.5 gives minAccel. After the last marker targetPoint is null, and later frames return
// before KartInput::Update.
void BasicWaypointFollower::Update() {
    if (!targetPoint || !theKart || !theKart->rotator) return;
    const Vector3 own = tr->position();
    const Vector3 v = targetPoint->transform()->position() - own;
    if (Vector3::Dot(v, v) <= targetPoint->radius * targetPoint->radius) targetPoint = targetPoint->nextPoint;
    const Vector3 d = v.Normalized();
    Engine::Transform* rot = theKart->rotator.Get();
    const float fwd = Vector3::Dot(d, rot->forward());
    const float side = Vector3::Dot(d, rot->right());
    const float dt = Engine::Time::DeltaTime();
    const float speed = theKart->velMag;
    if (reverse.StepReversing(dt)) {
        targetSteer = reverse.reverseSteer;
        targetAccel = 0.0f;
        targetBrake = 1.0f;
        KartInput::Update();
        return;
    }
    reverse.Watch(speed, side, dt);
    targetAccel = std::clamp(fwd, minAccel, 1.0f);
    targetBrake = std::clamp(-fwd * speed, 0.0f, maxBrake);
    targetSteer = fwd > 0.0f ? side * steerAmount : Sign(side);
    KartInput::Update();
}

}  // namespace TarnwellKartPhysics
