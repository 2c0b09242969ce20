/*
 * Advances a kart by one physics step and runs its boosts and spin-outs. FixedUpdate takes
 * velocity and heading from the body, derives the target speed, checks the ground, then adds up
 * accelerations for grip, springs and drive before posing the visual holder and yawing the
 * rotator. The order matters: later parts use the local velocity, ground state and turn speed
 * worked out earlier in the same step. SpinCycle runs beside it as a routine and only writes a
 * target pose, which FixedUpdate eases the holder towards.
 */
#include <cmath>

#include "karts/Vehicle.h"
#include "karts/VehicleMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::Quaternion;
using Engine::Vector3;
using Engine::Mathf::Clamp;
using Engine::Mathf::Clamp01;
using Engine::Mathf::Lerp;
using Engine::Mathf::Sign;
using VehicleMath::Flat;
using VehicleMath::ISign;

// Asked before grip and ground drive are applied; on true FixedUpdate gives up the rest of the
// step, so the bad number does not reach the body through them.
bool Vehicle::CheckTargetSpeedIsNaN() {
    if (!std::isnan(targetSpeed)) return false;
    Engine::Debug::LogError("TargetSpeed is NaN!");
    return true;
}

// The push is proportional to the missing speed, so it fades as the target nears: target 20, speed
// 15, acceleration 3 and neutral other factors give 15. Acceleration counts only when speeding up
// in the current direction, brakeForce when the input opposes the motion, coastingFriction without
// input. The slope factor weakens climbing: slopeFriction 0.2 and an upward part of 0.5 leave 0.7.
float Vehicle::DriveForce(float friction) const {
    const float vz = localVel.z;
    const bool towardsTarget = std::fabs(targetSpeed) > std::fabs(vz) && ISign(targetSpeed) == ISign(vz);
    const float a = towardsTarget ? acceleration + Clamp01(boostReserve) * boostAccelAdd : 1.0f;
    const float b = Sign(targetInput) == Sign(vz) ? 1.0f : brakeForce;
    float c = 1.0f;
    if (targetInput == 0.0f)
        c = (std::fabs(vz) > std::fabs(targetSpeed) && ISign(targetSpeed) == ISign(vz)) ? 1.0f : coastingFriction;
    const float s = Clamp01(1.0f + slopeFriction - Vector3::Dot(forwardDir * Sign(targetSpeed), Vector3::Up()));
    return (targetSpeed - vz) * a * friction * b * c * s;
}

void Vehicle::FixedUpdate() {
    // A frozen kart, or one missing its parts, does nothing.
    if (!VehicleStatus.CanMove) return;
    // Rotator and holder must differ, because the step writes a heading to one and a local tilt to
    // the other.
    if (!rb || !rotator || !visualHolder || rotator == visualHolder.Get() || wheels.empty()) return;
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform* rot = rotator.Get();
    Engine::Transform* holder = visualHolder.Get();
    const Vector3 up = Vector3::Up();

    // Extra gravity, speed and the local frame.
    Push(up * gravityAdd);
    const Vector3 bodyVelocity = rb->velocity();
    if (IsOwner) velMag = bodyVelocity.Magnitude();
    const Quaternion heading = rot->rotation();
    // Saved before localVel is overwritten. localAccel is the plain change per step, not divided
    // by dt.
    localVelPrev = localVel;
    localVel = Quaternion::Inverse(heading) * bodyVelocity;
    localAccel = localVel - localVelPrev;
    forwardDir = heading * Vector3::Forward();
    upDir = heading * Vector3::Up();
    rightDir = heading * Vector3::Right();

    // Input, target speed, brake cancels.
    targetInput = Clamp01(accelInput + boostReserve * boostDrive) - brakeInput;
    const float topSpeed = targetInput >= 0 ? maxSpeed : -maxReverseSpeed;
    // topSpeed carries the sign, so the input enters as a magnitude. Half throttle, maxSpeed 25, a
    // ground factor of 0.8 and no boost give 10; the boost part adds forward speed even in
    // reverse.
    targetSpeed = GetModifiedGroundSpeed() * (std::fabs(targetInput) * topSpeed + Clamp01(boostReserve) * boostSpeedAdd);
    velMagBasedOnDirection = localVel.z < 0 ? -velMag : velMag;
    if (brakeInput > 0.1f) {
        if (brakeCancelsBoost) boostReserve = 0;
        if (brakeCancelsDrift) CancelDrift();
    }

    // Timers and the parked test.
    jumpTime = std::max(0.0f, jumpTime - dt);
    driftSwingTime = std::max(0.0f, driftSwingTime - dt);
    wallHitTime = std::max(0.0f, wallHitTime - dt);
    boostPadTimer = std::max(0.0f, boostPadTimer - dt);
    wallBounceTurn = Lerp(wallBounceTurn, 0.0f, wallBounceTurnDecayRate * dt);
    // Kept before GroundCheck updates the contact state: parking uses the last step's contact, and
    // landing is detected from the change.
    const bool wasGrounded = grounded;
    _isParked = !ignoreParking && std::fabs(targetInput) < 0.001f && wasGrounded;

    // Ground contact, then lean the heading into the ground.
    GroundCheck();
    if (grounded || airGrounded) {
        float rate = Clamp(rotationRateFactor * velMag * Vector3::Dot(bodyVelocity.Normalized(), groundNormal),
                           minRotationRate, maxRotationRate);
        rot->SetRotation(Quaternion::Slerp(rot->rotation(), Quaternion::LookRotation(Flat(forwardDir, groundNormal), groundNormal), rate));
        // Turning ground carries the heading along; 57.29578 converts radians to degrees.
        if (groundAngVel.SqrMagnitude() > 0) rot->Rotate(groundAngVel * 57.29578f * dt, true);
        rot->SetLocalPosition(Vector3{});
    }

    // Burnout latch, else the steering target.
    const bool cornerHop = jumped && airGrounded && !leftGroundJump;
    const bool driftingWithDirection = drifting && driftDir != 0;
    float steer = 0;
    bool steered = false;
    const bool burnoutInputs = grounded && accelInput > 0.9f && brakeInput > 0.9f;
    // The 0.2 wide band stops flicker: with a limit of 5 a burnout starts below 4.9 and lasts
    // until 5.1. Once it ends, normal steering takes over in the same step.
    if (burnout) {
        if (burnoutInputs && std::fabs(localVel.z) < burnoutSpeedLimit + 0.1f) {
            steer = steerInput;
            steered = true;
        } else {
            burnout = false;
        }
    } else if (burnoutInputs && std::fabs(localVel.z) < burnoutSpeedLimit - 0.1f) {
        burnout = true;
        steer = steerInput;
        steered = true;
    }
    if (!steered) {
        const float k = Lerp(maxSteer, minSteer, std::fabs(localVel.z) / std::max(steerSpeedLimit, 0.01f));
        const float b = (Sign(targetInput) != Sign(localVel.z) && std::fabs(targetInput) > 0.001f) ? 1.0f + brakeSteerIncrease : 1.0f;
        if (driftingWithDirection) {
            // Steering only tightens or widens a drift. With driftDir 1, an input of 1 gives
            // maxDriftAngle, 0 the midpoint and -1 minDriftAngle.
            steer = k * Lerp(minDriftAngle, maxDriftAngle, std::fabs((steerInput + driftDir) * 0.5f)) * driftDir * b;
        } else {
            steer = k * steerInput;
            if (grounded) {
                // Reversing mirrors the steering, and below steerSlowLimit it fades out, so a
                // standing kart does not turn on the spot.
                steer *= Sign(localVel.z);
                if (steerSlowLimit > 0) steer *= Clamp01(std::fabs(localVel.z) / std::max(steerSlowLimit, 0.01f));
            }
            const float a = (grounded || cornerHop) ? 1.0f : airSteer;
            steer = steer * a * b;
        }
    }

    // Turn speed, visual steer, grip.
    targetTurnSpeed = GetModifiedTurnSpeed(Lerp(targetTurnSpeed, steer, dt * steerRate * 100));
    const float speedZ = std::fabs(localVel.z);
    const float visualTarget = driftingWithDirection ? -steerInput - driftDir
                                                     : steerInput * (speedZ > 0 ? Clamp01(visualSteerSpeedLimit / speedZ) : 1.0f);
    visualSteer = Lerp(visualSteer, visualTarget, dt * visualSteerRate * 100);
    const float opposing = localVel.z > 0 ? brakeInput : accelInput;
    // Pressing against the motion costs grip, fully from speed 10 on: brakeSlipAmount 0.4 with a
    // full brake leaves 0.6. Without it grip is capped at 0.9.
    const float grip = Clamp(1.0f - brakeSlipAmount * opposing * Clamp01(velMag * 0.1f), 0.0f, 0.9f);

    // Sideways grip, with the swing of a starting drift.
    const float swing = driftSwingForce * Clamp01(driftSwingTime) * driftDir * -100.0f;
    if (grounded || cornerHop) {
        if (CheckTargetSpeedIsNaN()) return;
        const float m = grounded ? maxGroundFriction : 1.0f;
        Push(rightDir * (swing - grip * localVel.x * sidewaysFriction * m));
    } else {
        Push(rightDir * (swing - grip * localVel.x * airSidewaysFriction * (1.0f - std::fabs(Vector3::Dot(rightDir, up)))));
    }

    // Parking: brake a rolling body, then hold it with growing drag.
    if (_isParked) {
        // Above parkingSpeedMin the body is braked; below it, drag climbs to its limit in about a
        // second. Any step that is not parked drops the drag to 0.
        if (velMag > parkingSpeedMin) Push(-bodyVelocity * autoStopForce);
        else if (rb->drag() < maxParkingDrag) rb->SetDrag(rb->drag() + maxParkingDrag * dt);
    } else {
        rb->SetDrag(0);
    }

    // On the ground: spring, stick, drive, landing.
    if (grounded) {
        // While jumpTime runs the upper limit is 0, so the damper does not fight the rise of a
        // hop.
        const float d = Clamp(localVel.y, springDampVelMin, springDampVelMax * (jumpTime == 0 ? 1.0f : 0.0f));
        // The spring push shrinks as compression grows, while the stick pull below only begins
        // above groundStickCompression and waits until the hop push is over.
        Push(groundNormal * springForce * (1.0f - compression * Clamp01(compressionSpringFactor) - d * springDampening));
        if (jumpTime == 0) {
            jumped = false;
            Push(-groundNormal * groundStickForce * Clamp01(compression - groundStickCompression) *
                 Clamp01(Vector3::Dot(groundNormal, up)));
        }
        if (!spinningOut && !_isParked) {
            rb->SetDrag(0);
            if (CheckTargetSpeedIsNaN()) return;
            Push(forwardDir * DriveForce(maxGroundFriction));
        }
        const float sinceLoad = static_cast<float>(Engine::Time::TimeSinceLevelLoad());
        // Landings less than 0.2 seconds apart raise one event. airTime is cleared only
        // afterwards, because the event reports it.
        if (!wasGrounded && sinceLoad - lastLandTime >= 0.2f) {
            lastLandTime = sinceLoad;
            landEvent.Raise(airTime);
        }
        airTime = 0;
    }

    // In the air: flatten out, stick a finished hop, air time and air drive.
    if (!grounded && !airGrounded) {
        rot->SetRotation(Quaternion::Slerp(rot->rotation(), Quaternion::LookRotation(Flat(forwardDir, up), up), airFlattenRate * 100 * dt));
        rot->SetLocalPosition(Vector3{});
        leftGroundJump = true;
    }
    if (airGrounded && jumped && jumpTime == 0) Push(-groundNormal * jumpStickForce * Clamp01(Vector3::Dot(groundNormal, up)));
    if (!grounded) {
        airTime += dt;
        if (airDriveFriction > 0) Push(forwardDir * DriveForce(airDriveFriction));
    }

    // Boost reserve.
    if (boostType == KartBoostType::DriftAuto || boostType == KartBoostType::DriftManual)
        boostReserve = std::max(0.0f, boostReserve - boostBurnRate * dt);
    // The push stops growing at a reserve of 1; a reserve of 2.5 pushes no harder but lasts
    // longer.
    Push(forwardDir * Clamp01(boostReserve) * (grounded ? boostGroundPush : boostAirPush));
    // Once no drift is running, earned boost time is cashed in; with none earned, the counters are
    // reset for the next drift.
    if (boostType == KartBoostType::DriftAuto && !(drifting && driftDir != 0)) {
        if (boostTime > 0) {
            EndDriftBoost();
        } else {
            boostFailed = false;
            boostCount = 0;
            boostTime = 0;
        }
    }

    // Where the visual holder looks, and its tilts.
    if (drifting && driftDir != 0) {
        float r = visualDriftFactor * Lerp(minDriftAngle, maxDriftAngle, std::fabs((driftDir + steerInput) * 0.5f)) * driftDir;
        targetForward = Vector3(std::sin(r), 0, std::cos(r));
    } else if (!grounded && canDrift && driftButton && localVel.z >= minDriftSpeed) {
        float r = visualDriftAirFactor * minDriftAngle * steerInput;
        targetForward = Vector3(std::sin(r), 0, std::cos(r));
    } else {
        targetForward = Vector3::Forward();
    }
    // The wheelie needs a reserve above 1: 1.5 gives half of boostWheelie.
    forwardTilt = Clamp01(boostReserve - 1) * boostWheelie + Clamp(localAccel.z, -1.0f, 1.0f) * accelTiltAmount;
    sideTilt = Lerp(sideTilt,
                    Clamp(localAccel.x, -1.0f, 1.0f) * accelTiltAmount +
                        Sign(localVel.z) * Clamp01(velMag / std::max(0.01f, turnTiltReferenceSpeed)) *
                            Clamp(targetTurnSpeed, -1.0f, 1.0f) * turnTiltAmount,
                    dt * turnTiltRate * 100);
    targetForward.y += forwardTilt;

    // The visual holder's pose, and the yaw.
    if (spinningOut) {
        holder->SetLocalRotation(Quaternion::Slerp(holder->localRotation(), Quaternion::LookRotation(spinForward, spinUp), dt * 20));
        holder->SetLocalPosition(Vector3::Lerp(holder->localPosition(), spinOffset, Clamp01(dt * 20)));
        Push(Vector3(-bodyVelocity.x * spinDecel, 0, -bodyVelocity.z * spinDecel));
    } else {
        Quaternion target = Quaternion::LookRotation(targetForward, up) * Quaternion::AngleAxis(-sideTilt, Vector3::Forward());
        Quaternion r = Quaternion::Slerp(holder->localRotation(), target, dt * visualRotationRate * VISUAL_ROTATION_SPEED);
        Vector3 euler = r.EulerAngles();
        // Euler angles wrap, so nose-up pitch reads just below 360. A value of 340, or 20 degrees
        // up, is set back to 348, the 12 degree limit.
        if (euler.x > 300.0f && euler.x < 360.0f - MAX_NITRO_ANGLE) {
            euler.x = 360.0f - MAX_NITRO_ANGLE;
            r = Quaternion::Euler(euler);
        }
        holder->SetLocalRotation(r);
        Vector3 f = r * Vector3::Forward();
        Vector3 n = Vector3(0, f.y, f.z).Normalized();
        float pitch = std::atan2(n.y, n.z);
        Vector3 side = r * Vector3::Right();
        float roll = std::atan2(side.y, side.x);
        // Lifts and shifts the holder to make up for the tilt. A pitch of 10 degrees with a
        // backLength of 1 gives about 0.18, both upwards and backwards; roll is treated alike over
        // half the width.
        float fc = std::tan(pitch) * (pitch > 0 ? backLength : frontLength);
        float dr = std::tan(roll) * sideWidth * 0.5f;
        float h = std::fabs(fc) + (invertTurnTiltHeightOffset ? -std::fabs(dr) : std::fabs(dr));
        holder->SetLocalPosition(Vector3(-2.0f * std::fabs(targetForward.z) * turnTiltSideOffsetFactor * dr, h, -fc));
        if (localTiltOffsetCompensation != 0)
            holder->SetPosition(holder->position() - holder->up() * std::fabs(dr) * localTiltOffsetCompensation);
        // Turn speeds are in hundreds of degrees per second: 1.5 over a step of 0.02 turns the
        // kart by 3 degrees. A spinning kart skips this and keeps its heading.
        rot->Rotate(Vector3(0, dt * (targetTurnSpeed + wallBounceTurn) * 100, 0), false);
    }

    // Fall cap and the hop push.
    if (!grounded && localVel.y < -maxFallSpeed) Push(up * -(maxFallSpeed + localVel.y));
    if (jumpTime > 0) Push(upDir * jumpForce * jumpTime);
}

// ---- Boosts ----------------------------------------------------------------------------------

void Vehicle::AddBoost(float boostToAdd, float pushForce) {
    if (!canBoost || !rb) return;
    AddBoost(boostToAdd);
    Kick(forwardDir * pushForce);
}

void Vehicle::AddBoost(float boostToAdd) {
    if (!canBoost) return;
    // Drift types fill the reserve that burns at once, Manual fills the separate boostAmount; each
    // stops at its own limit, and other types store nothing.
    if (boostType == KartBoostType::DriftAuto || boostType == KartBoostType::DriftManual)
        boostReserve = std::min(boostReserve + boostToAdd, boostReserveLimit);
    else if (boostType == KartBoostType::Manual)
        boostAmount = std::min(boostAmount + boostToAdd, boostAmountLimit);
}

// ---- Spin-outs -------------------------------------------------------------------------------

void Vehicle::SpinOut(SpinAxis spinType, int spinCount) {
    if (spinningOut) return;
    CancelDrift();
    boostCount = 0;
    boostTime = 0;
    boostFailed = true;
    boostReserve = 0;
    _spinRoutine = StartCoroutine(SpinCycle(spinType, static_cast<float>(std::max(0, spinCount))));
    spinOutEvent.Raise();
}

Engine::Routine Vehicle::SpinCycle(SpinAxis spinType, float spinAmount) {
    spinningOut = true;
    const float direction = Sign(0.5f - Engine::Random::Value());
    // Full turns in radians. A count of 0 gives a limit of 0, so the loop is skipped and the spin
    // ends immediately.
    const float limit = spinAmount * 2.0f * 3.1415927f;
    float c = 0;
    while (std::fabs(c) < limit) {
        // Slows over the last radian. The floor of 0.1 keeps the angle moving, as without it the
        // limit would only be approached.
        c += direction * spinRate * Clamp(limit - std::fabs(c), 0.1f, 1.0f) * Engine::Time::DeltaTime();
        switch (spinType) {
            case SpinAxis::Yaw:
                spinForward = Vector3(std::sin(c), 0.1f * std::sin(2 * c), std::cos(c));
                spinUp = Vector3::Up();
                break;
            case SpinAxis::Pitch:
                spinForward = Vector3(0, std::sin(c), std::cos(c));
                spinUp = Vector3(0, std::cos(c), -std::sin(c));
                break;
            case SpinAxis::Roll:
                spinUp = Vector3(std::sin(c), std::cos(c), 0);
                break;
        }
        if (spinType != SpinAxis::Yaw)
            spinOffset = Vector3::Up() * spinHeight * std::sin(std::fabs(c) / limit * 3.1415927f);
        co_await Engine::WaitForFixedUpdate();
    }
    EndSpinOut();
}

// Puts the pose targets back to neutral and also unlocks boost pads, though a running
// boostPadTimer still holds back one-shot pads.
void Vehicle::EndSpinOut() {
    spinningOut = false;
    spinForward = Vector3::Forward();
    spinOffset = Vector3{};
    spinUp = Vector3::Up();
    boostPadUsed = false;
}

// The spin routine stops with the component; a kart switched off mid-spin (a death) would
// otherwise come back still spinning, unable to drive or turn.
void Vehicle::OnDisable() {
    if (spinningOut) EndSpinOut();
}

}  // namespace TarnwellKartPhysics
