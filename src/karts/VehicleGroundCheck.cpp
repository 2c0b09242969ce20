/*
 * Casts rays from a vehicle's wheels and corners and turns the hits into its ground state:
 * contact, friction and speed values, compression, ground velocity and a smoothed normal.
 * GroundCheck first casts per wheel for that wheel's contact data, then from fixed points for the
 * state of the whole vehicle, and from the corners only if it is still ungrounded. Hits from all
 * three rounds are filtered by EvaluateGroundHits. The remaining methods query the state stored on
 * the wheels or search a trigger's ancestors for a surface.
 */
#include <cmath>

#include "karts/GroundSurface.h"
#include "karts/KartWheel.h"
#include "karts/Vehicle.h"
#include "karts/VehicleMath.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::Physics;
using Engine::QueryTriggerInteraction;
using Engine::RaycastHit;
using Engine::Vector3;
using Engine::Mathf::Clamp01;

// Takes the first acceptable hit in span order, skipping dead colliders and the kart's own, which
// the rays may cross. On false, hit is left as the caller passed it.
bool Vehicle::EvaluateGroundHits(std::span<const RaycastHit> hits, RaycastHit& hit) const {
    for (const RaycastHit& h : hits) {
        if (!h.collider || !h.collider->IsAlive()) continue;
        if (tr && h.collider->transform()->IsChildOf(tr)) continue;
        hit = h;
        return true;
    }
    return false;
}

// One ground check per fixed step. In the one-at-a-time modes a contact found earlier holds
// until the wheel (or corner) that found it is cast again and misses.
void Vehicle::GroundCheck() {
    if (!rotator || wheels.empty()) return;
    Engine::Transform* rot = rotator.Get();
    const float dt = Engine::Time::DeltaTime();
    const int wheelCount = static_cast<int>(wheels.size());
    const std::size_t bufferSize = static_cast<std::size_t>(std::max(0, maxWheelCastHits));
    // The casts write into these buffers, so their size caps the hits one ray can report; a
    // negative setting counts as 0.
    _contactHits.resize(bufferSize);
    _wheelHits.resize(bufferSize);
    _cornerHits.resize(bufferSize);

    rawGroundNormal = Vector3{};
    compression = 0;
    maxGroundFriction = 1.0f;
    maxGroundSpeed = 0.8f;

    const Vector3 c = cornerCastOffset, s = cornerCastSize;
    // Half the size in x and z but the full size in y: offset 0 and size (2, 1, 4) put this corner
    // at (1, 1, 2) in the rotator's space.
    cornerCastPoints[0] = rot->TransformPoint({c.x + s.x / 2, c.y + s.y, c.z + s.z / 2});
    cornerCastPoints[1] = rot->TransformPoint({c.x - s.x / 2, c.y + s.y, c.z + s.z / 2});
    cornerCastPoints[2] = rot->TransformPoint({c.x - s.x / 2, c.y + s.y, c.z - s.z / 2});
    cornerCastPoints[3] = rot->TransformPoint({c.x + s.x / 2, c.y + s.y, c.z - s.z / 2});

    if (!(oneWheelCastPerFrame && curWheelCast != lastGroundedWheel)) grounded = false;
    if (!(oneCornerCastPerFrame && curCornerCast != lastGroundedCorner)) airGrounded = false;

    // The second modulo brings a negative index into range: with 4 wheels, -1 gives -1, then 3,
    // then 3.
    curWheelCast = ((curWheelCast % wheelCount) + wheelCount) % wheelCount;
    const int first = oneWheelCastPerFrame ? curWheelCast : 0;
    const int last = oneWheelCastPerFrame ? curWheelCast + 1 : wheelCount;

    // Contact casts: what each wheel touches, for its visuals, particles and surface.
    for (int i = first; i < last; ++i) {
        KartWheel* wheel = wheels[i];
        if (!wheel) continue;
        Engine::Transform* wt = wheel->transform();
        // This ray follows the wheel's own up axis and also hits triggers, unlike the later
        // rounds, which go along upDir and ignore them.
        int n = Physics::RaycastNonAlloc(wt->position(), -wt->up(), _contactHits, wheel->suspensionDistance,
                                         wheelCastMask, QueryTriggerInteraction::Collide);
        RaycastHit hit;
        if (EvaluateGroundHits(std::span<const RaycastHit>(_contactHits.data(), n), hit)) {
            wheel->grounded = true;
            wheel->localVel = wt->InverseTransformDirection(rb ? rb->velocity() : Vector3{});
            wheel->SetContactPoint(hit.point);
            wheel->contactNormal = hit.normal;
            wheel->contactTr = hit.transform();
            wheel->contactDistance = hit.distance;
            // On a moving body the wheel's speed is taken relative to the ground: 10 forward over
            // ground moving at 4 leaves 6.
            if (Engine::Rigidbody* ground = hit.rigidbody())
                wheel->localVel -= wt->InverseTransformDirection(ground->GetPointVelocity(wt->position()));
        } else {
            wheel->grounded = false;
            Surface = nullptr;
            wheel->SetSurface(nullptr);
        }
    }

    // Cleared before the casts so that static ground, or no hit at all, takes nothing off localVel
    // further down.
    groundVel = Vector3{};
    groundAngVel = Vector3{};

    // Wheel casts from the rest points: these decide grounded, grip and compression.
    int hitCount = 0;
    for (int i = first; i < last; ++i) {
        KartWheel* wheel = wheels[i];
        // A wheel without a matching rest point still gets contact data above but has no part in
        // grounding.
        if (!wheel || static_cast<std::size_t>(i) >= stableWheelPoints.size()) continue;
        Vector3 origin = rot->TransformPoint(stableWheelPoints[i]);
        int n = Physics::RaycastNonAlloc(origin, -upDir, _wheelHits, wheel->suspensionDistance, wheelCastMask,
                                         QueryTriggerInteraction::Ignore);
        RaycastHit hit;
        if (!EvaluateGroundHits(std::span<const RaycastHit>(_wheelHits.data(), n), hit)) continue;
        grounded = true;
        if (oneWheelCastPerFrame) {
            lastGroundedWheel = i;
            maxGroundFriction = wheel->surfaceFriction;
            maxGroundSpeed = wheel->surfaceSpeed;
        } else {
            if (i == 0) {
                maxGroundFriction = 0;
                maxGroundSpeed = 0;
            }
            maxGroundFriction = std::max(maxGroundFriction, wheel->surfaceFriction);
            maxGroundSpeed = std::max(maxGroundSpeed, wheel->surfaceSpeed);
        }
        if (Engine::Rigidbody* ground = hit.rigidbody()) {
            // Taken at the rotator's position rather than at the hit; if several wheels stand on
            // moving bodies, the last one cast wins.
            groundVel = ground->GetPointVelocity(rot->position());
            groundAngVel = ground->angularVelocity();
        }
        // Hit distance as a share of the suspension length: 0.1 of 0.4 adds 0.25. A length of 0
        // adds nothing and avoids the division.
        compression += wheel->suspensionDistance > 0 ? Clamp01(hit.distance / wheel->suspensionDistance) : 0.0f;
        rawGroundNormal += hit.normal;
        ++hitCount;
    }
    if (oneWheelCastPerFrame) curWheelCast = (curWheelCast + 1) % wheelCount;

    // Makes the vehicle's speed relative to the ground. It subtracts in place, so localVel has to
    // be refreshed before each call or a moving ground is taken off twice.
    localVel -= rot->InverseTransformDirection(groundVel);
    // Turns the sum into a mean: 0.2 and 0.6 give 0.4. A single hit is already within 0 to 1.
    if (hitCount > 1) compression = Clamp01(compression / hitCount);

    // Corner casts keep a kart that lost its wheels' contact (mid-hop, on an edge) aligned.
    if (!grounded) {
        curCornerCast = ((curCornerCast % 4) + 4) % 4;
        const int cFirst = oneCornerCastPerFrame ? curCornerCast : 0;
        const int cLast = oneCornerCastPerFrame ? curCornerCast + 1 : 4;
        for (int i = cFirst; i < cLast; ++i) {
            int n = Physics::RaycastNonAlloc(cornerCastPoints[i], -upDir, _cornerHits, cornerCastDistance, wheelCastMask,
                                             QueryTriggerInteraction::Ignore);
            RaycastHit hit;
            if (!EvaluateGroundHits(std::span<const RaycastHit>(_cornerHits.data(), n), hit)) continue;
            airGrounded = true;
            if (oneCornerCastPerFrame) lastGroundedCorner = i;
            // Corners contribute a normal only; friction, speed and compression keep the values
            // from the wheel casts.
            rawGroundNormal += hit.normal;
        }
        if (oneCornerCastPerFrame) curCornerCast = (curCornerCast + 1) % 4;
    }

    rawGroundNormal = rawGroundNormal.Normalized();
    // Turns part of the way each step: a rate of 10 at a 0.02 s step covers a fifth. Slerp clamps
    // the share to 1, so a large rate cannot overshoot. Without any contact the normal snaps to
    // upDir.
    if (grounded || airGrounded) groundNormal = VehicleMath::Slerp(groundNormal, rawGroundNormal, groundNormalSmoothRate * dt);
    else groundNormal = upDir;
}

bool Vehicle::IsWheelSliding() const {
    for (const KartWheel* w : wheels)
        if (w && w->sliding) return true;
    return false;
}

// The first matching wheel in list order decides, even if its surfaceProps is null.
std::shared_ptr<GroundSurfacePreset> Vehicle::GetWheelSurface(bool onlySliding) const {
    for (const KartWheel* w : wheels)
        if (w && w->grounded && (!onlySliding || w->sliding)) return w->surfaceProps;
    return nullptr;
}

// ---- Surface triggers ------------------------------------------------------------------------

GroundSurface* Vehicle::FindTriggerSurface(const Engine::Collider& trigger) const {
    // Starts at the parent, so a surface on the trigger's own object is not found; the nearest of
    // up to three ancestors wins.
    Engine::Transform* at = trigger.transform()->parent();
    for (int level = 0; level < 3 && at; ++level, at = at->parent())
        if (auto* surface = at->gameObject()->GetComponent<GroundSurface>()) return surface;
    return nullptr;
}

}  // namespace TarnwellKartPhysics
