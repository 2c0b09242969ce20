#include <cmath>

#include "karts/Vehicle.h"

namespace TarnwellKartPhysics {

void Vehicle::Update() {
    if (!VehicleStatus.CanMove) return;

    // Hop: the drift button also makes the kart hop, on the ground or just after leaving it.
    if (canJump && driftButtonDown && !jumped && !spinningOut && (grounded || airGrounded || airTime <= airJumpTimeLimit)) {
        jumped = true;
        leftGroundJump = false;
        jumpTime = jumpDuration;
        boostPadUsed = false;
        jumpEvent.Raise();
    }

    if (_needNotifyNitroFinish && boostReserve <= 0) {
        _needNotifyNitroFinish = false;
        if (NitroFinished.HasSubscribers()) NitroFinished.Raise();
    }

    // Drift start: raised before anything else is tested, so holding the button in the air
    // drifts without a direction; the direction is taken on the ground once the hop is over.
    if (canDrift && driftButton && driftReleased && !spinningOut) {
        drifting = true;
        if (grounded && jumpTime == 0 && driftDir == 0) {
            if (steerInput != 0) {
                driftDir = steerInput < 0 ? -1 : 1;
                driftSwingTime = driftSwingDuration;
            }
            driftReleased = false;
        }
    }

    if (boostType != KartBoostType::DriftAuto) return;
    if (!driftButton) {
        driftReleased = true;
        EndDriftBoost();
    } else if (burnout || localVel.z < minDriftSpeed) {
        CancelDrift();
    }
}

void Vehicle::EndDriftBoost() {
    CancelDrift();
    if (canBoost) {
        AddBoost(boostPower * boostCount, static_cast<float>(boostCount));
        if (boostCount > 0) boostStartEvent.Raise();
    }
    boostFailed = false;
    boostCount = 0;
    boostTime = 0;
}

void Vehicle::CancelDriftBoost(bool failed) {
    boostFailed = failed;
    boostCount = 0;
    boostTime = 0;
}

void Vehicle::CancelDrift() {
    drifting = false;
    driftDir = 0;
    driftSwingTime = 0;
}

float Vehicle::GetBoostValue() const {
    switch (boostType) {
        case KartBoostType::Manual: return boostAmount / std::max(0.01f, boostAmountLimit);
        case KartBoostType::DriftManual: return boostTime;
        case KartBoostType::DriftAuto: {
            if (boostCount >= maxBoosts) return 1.0f;
            float wrapped = autoBoostInterval > 0 ? Engine::Mathf::Repeat(boostTime, autoBoostInterval) : 0.0f;
            return wrapped / std::max(0.01f, autoBoostInterval);
        }
    }
    return 0.0f;
}

bool Vehicle::IsBoostReady() const {
    switch (boostType) {
        case KartBoostType::Manual: return boostAmount > 0;
        case KartBoostType::DriftManual: return boostTime >= driftManualBoostLimit;
        case KartBoostType::DriftAuto: return boostCount > 0;
    }
    return false;
}

}  // namespace TarnwellKartPhysics
