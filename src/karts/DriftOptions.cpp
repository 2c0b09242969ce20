/*
 * Two ways to start and end a drift, sharing one routine that keeps the target's drift flag set.
 * Starting saves the accelerator request, marks the option as drifting and launches the routine on
 * the owning scheme; stopping clears the flag and restores that request. One option follows the
 * brake button and the stick's release, the other the stick's steering and the kart's speed.
 */
#include "karts/DriftOptions.h"

#include <algorithm>
#include <cmath>

#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "matchui/DoubleClickBtn.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace TarnwellKartPhysics {

namespace {
float Steering() { return std::abs(ControllerType::MobileInput.steerInput); }
}  // namespace

void DriftOptionBase::DriftingCrt() {
    if (_controller == nullptr) return;
    // shared_from_this needs the option to be owned by a shared_ptr already; the routine's copy
    // then keeps it alive across the waits.
    _controller->StartCoroutine(Hold(shared_from_this()));
}

Engine::Routine DriftOptionBase::Hold(std::shared_ptr<DriftOptionBase> self) {
    if (const float delay = self->HoldDelay(); delay > 0) {
        co_await Engine::WaitForSeconds(delay);
        self->AfterHoldDelay();
    }
    // The condition is tested before the flag is written, so the frame that fails it goes straight
    // to EndHold without setting the flag again.
    while (self->HoldContinues()) {
        ControllerType::MobileInputTarget.driftButton = true;
        co_await Engine::WaitForEndOfFrame();
    }
    self->EndHold();
}

void ClearDriftingOnBrake::SubscribeEvents(const ::Model::StaticDatas::ControlsData&) {
    auto* button = brakeBtn.Get();
    if (button == nullptr) return;
    _firstClickToken = button->onFirstClick.Subscribe([this] { TryDrift(); });
    _btnUpToken = button->onBtnUp.Subscribe([this] { StopDrifting(); });
}

void ClearDriftingOnBrake::UnsubscribeEvents() {
    // Dropped first and without regard to the button, since this event is static and the button
    // may already be gone.
    KartJoystick::OnPointerUpCallback.Unsubscribe(_releaseToken);
    _releaseToken = 0;
    if (auto* button = brakeBtn.Get()) {
        button->onBtnUp.Unsubscribe(_btnUpToken);
        button->onFirstClick.Unsubscribe(_firstClickToken);
    }
    _btnUpToken = _firstClickToken = 0;
}

void ClearDriftingOnBrake::TryDrift() {
    if (_isDrifting) return;
    // Steering comes from the processed input, the brake from the raw target. A steer of exactly
    // 0.2 does not start a drift.
    if (Steering() > kStartDriftSteerLimit && ControllerType::MobileInputTarget.brakeInput == 0) StartDrifting();
}

void ClearDriftingOnBrake::StartDrifting() {
    // A direct second start would otherwise leave the earlier subscription behind with its token
    // lost.
    KartJoystick::OnPointerUpCallback.Unsubscribe(_releaseToken);
    // The static notice outlives any option: it reaches this one only while it exists.
    std::weak_ptr<DriftOptionBase> weak = weak_from_this();
    _releaseToken = KartJoystick::OnPointerUpCallback.Subscribe([weak] {
        if (auto self = weak.lock()) std::static_pointer_cast<ClearDriftingOnBrake>(self)->StopDrifting();
    });
    ControllerType::lastMobileAccel = ControllerType::MobileInputTarget.accelInput;
    // Set before the routine starts, because HoldContinues returns this very flag.
    _isDrifting = true;
    DriftingCrt();
}

// Runs on the release, and again through EndHold once the routine sees the flag down, so its steps
// have to bear repeating.
void ClearDriftingOnBrake::StopDrifting() {
    _isDrifting = false;
    KartJoystick::OnPointerUpCallback.Unsubscribe(_releaseToken);
    _releaseToken = 0;
    ControllerType::MobileInputTarget.driftButton = false;
    ControllerType::UseLastMobileAccelToTarget();
}

JoystickDrifting::JoystickDrifting(Kart* kart) : myKart(kart) {}

void JoystickDrifting::SubscribeEvents(const ::Model::StaticDatas::ControlsData&) {
    auto* joystick = dynamic_cast<JoystickController*>(_controller);
    // Only a JoystickController has the OnUpdate event that drives the checks; with another scheme
    // this option never starts by itself.
    if (joystick == nullptr) {
        Engine::Debug::LogError("Need JoystickController for CheckMinDriftSpeed!");
        return;
    }
    _updateToken = joystick->OnUpdate.Subscribe([this] { CheckMinDriftSpeed(); });
}

void JoystickDrifting::UnsubscribeEvents() {
    if (auto* joystick = dynamic_cast<JoystickController*>(_controller)) joystick->OnUpdate.Unsubscribe(_updateToken);
    _updateToken = 0;
}

void JoystickDrifting::CheckMinDriftSpeed() {
    Kart* kart = myKart.Get();
    if (kart != nullptr && kart->localVel.z >= kart->minDriftSpeed) CheckDrift();
}

void JoystickDrifting::CheckDrift() {
    if (!_isDrifting && Steering() >= kStartDriftSteerLimit) StartDrifting();
}

void JoystickDrifting::StartDrifting() {
    _isDrifting = true;
    // Time left from the previous drift would otherwise shorten this one.
    _straightTime = 0;
    DriftingCrt();
    ControllerType::lastMobileAccel = ControllerType::MobileInputTarget.accelInput;
}

bool JoystickDrifting::HoldContinues() {
    if (!(ControllerType::MobileInput.accelInput > 0 && _straightTime < kEndDriftingTimeLimit)) return false;
    const float dt = Engine::Time::DeltaTime();
    // Nearly straight steering fills the timer and harder steering drains it. With 0.2 s frames,
    // two straight ones reach 0.4 and the next check ends the drift, while straight, hard,
    // straight leaves 0.2 and it goes on. Steering between 0.35 and 0.9 sustains a drift but
    // cannot start one.
    _straightTime = Steering() <= kEndDriftSteerLimit ? _straightTime + dt : std::max(0.0f, _straightTime - dt);
    return true;
}

void JoystickDrifting::StopDrifting() {
    _isDrifting = false;
    ControllerType::MobileInputTarget.driftButton = false;
    ControllerType::UseLastMobileAccelToTarget();
}

}  // namespace TarnwellKartPhysics
