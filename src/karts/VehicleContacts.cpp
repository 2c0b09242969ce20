/*
 * Reacts to what a kart touches. Wall contacts cancel drift or boost as configured and leave a
 * turn in wallBounceTurn, which the fixed step adds to the yaw and lets decay. Triggers cause
 * spin-outs, grant boosts and set the wheels' surface, with a counter tracking overlapping
 * surfaces. The boost pad lock set here is released partly by leaving a pad and partly by a timer
 * that the fixed step runs down.
 */
#include <algorithm>
#include <cmath>

#include "karts/BoostPad.h"
#include "karts/F.h"
#include "karts/GroundSurface.h"
#include "karts/Hazard.h"
#include "karts/KartWheel.h"
#include "karts/Vehicle.h"
#include "match/GameplayManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;

namespace {

// The match settings that gate boost pads (percent of maxSpeed, and degrees).
struct BoostPadGate {
    float maxSpeedPercentage = 30.0f;
    float maxAngleDifference = 60.0f;
};

// The match's settings when the kart has a match; their defaults otherwise.
BoostPadGate GateOf(const Marvane::GameplayManager* gameplay) {
    if (!gameplay) return BoostPadGate{};
    const Marvane::GameplaySettings& settings = gameplay->Settings();
    return BoostPadGate{settings.maxSpeedPercentage, settings.maxAngleDifference};
}

}  // namespace

void Vehicle::OnCollisionStay(const Engine::Collision& collision) {
    if (!IsInitialized || !rotator || !wallDetector) return;
    for (const Engine::ContactPoint& contact : collision.contacts) {
        const Vector3 up = localUpWallDotComparison ? upDir : Vector3::Up();
        WallCollisionProps props(contact, up, wallCollisionProps.wallDotLimit, wallCollisionProps.wallMask,
                                 wallCollisionProps.wallTag);
        const Engine::Collider* other = contact.otherCollider;
        if (!other || !wallDetector->WallTest(props) || F::IsKart(*other) || F::IsSpawnedProjectileItem(*other))
            continue;
        if (wallCollisionCancelsDrift) {
            CancelDrift();
            CancelDriftBoost(true);
        }
        if (wallCollisionCancelsBoost) boostReserve = 0;
        // The side of the hit picks the turn's direction. At a relative speed of 10, with
        // forwardDir and the normal giving a dot product of -0.5, a hit on the right (x > 0)
        // yields -5 times wallBounceTurnAmount and one on the left +5 times. A glancing hit, with
        // a dot product near 0, hardly turns the kart.
        const float x = rotator->InverseTransformPoint(contact.point).x;
        const float kick = collision.relativeVelocity.Magnitude() * -Vector3::Dot(forwardDir, contact.normal) *
                           (x > 0 ? -1.0f : 1.0f) * wallBounceTurnAmount;
        wallBounceTurn = F::MaxAbs({wallBounceTurn, kick});
        if (grounded && !spinningOut && rb) {
            const Vector3 v = rb->velocity();
            // Slows horizontal motion in proportion to speed; y stays 0 so that walls do not hold
            // up a falling kart.
            Push(Vector3(-v.x * wallFriction, 0, -v.z * wallFriction));
        }
        break;  // only the first wall point of a contact counts
    }
}

void Vehicle::OnTriggerEnter(Engine::Collider& other) {
    if (auto* hazard = other.gameObject()->GetComponent<Hazard>(); hazard && !spinningOut)
        SpinOut(hazard->spinAxis, hazard->spinCount);

    if (auto* pad = other.gameObject()->GetComponent<BoostPad>()) {
        // A one-shot pad needs both: the last pad left (or a spin-out ended) and the delay run
        // out. A continuous pad skips this test.
        const bool free = !boostPadUsed && boostPadTimer == 0;
        if (canBoost && grounded && !spinningOut && (free || pad->continuous)) {
            const BoostPadGate gate = GateOf(_gameplayManager);
            // With maxSpeed 20 and 30 percent the kart needs a speed of 6. The heading is compared
            // with the pad's backward axis, so a kart facing along the pad's forward is refused.
            const bool fastEnough = velMag >= maxSpeed * Engine::Mathf::Clamp01(gate.maxSpeedPercentage / 100.0f);
            const Vector3 heading = rotator ? rotator->forward() : forwardDir;
            const bool facing = Vector3::Angle(-pad->transform()->forward(), heading) <= gate.maxAngleDifference;
            if (fastEnough && facing) {
                if (!pad->continuous) {
                    AddBoost(pad->boostAmount, pad->boostForce);
                    boostStartEvent.Raise();
                } else {
                    if (!boostPadUsed) boostStartEvent.Raise();
                    AddBoost(pad->boostAmount * Engine::Time::FixedDeltaTime());
                }
                boostPadUsed = true;
                boostPadTimer = pad->delayInterval;
            }
        }
    }

    GroundSurface* surface = FindTriggerSurface(other);
    Surface = surface;
    if (surface) {
        ++_currentGroundTriggers;
        for (KartWheel* wheel : wheels)
            if (wheel) wheel->SetSurface(surface);
    }
}

// An exit never takes the count below zero (an exit whose enter this kart never saw, such as
// one from a trigger switched off before the kart was set up), so leaving the last surface
// always gives the wheels their default grip back.
void Vehicle::OnTriggerExit(Engine::Collider& other) {
    if (other.gameObject()->GetComponent<BoostPad>()) boostPadUsed = false;
    GroundSurface* surface = FindTriggerSurface(other);
    Surface = surface;
    if (surface) _currentGroundTriggers = std::max(0, _currentGroundTriggers - 1);
    // With two overlapping surfaces the first exit leaves the count at 1 and the wheels keep the
    // surface set last; the second brings it to 0 and clears it.
    if (_currentGroundTriggers == 0)
        for (KartWheel* wheel : wheels)
            if (wheel) wheel->SetSurface(nullptr);
}

}  // namespace TarnwellKartPhysics
