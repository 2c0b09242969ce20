/*
 * Implements three ways to drift: by a sideways swipe, by a short brake tap while steering, and by
 * a drift button. Each option is bound to its controller by Init, then joins its widget events in
 * SubscribeEvents. A start begins the hold with DriftingCrt, HoldContinues tells whether it may go
 * on, and the stop paths clear _isDrifting and the drift button in the shared input target. The
 * options also read and write the static steering and accelerator records of ControllerType, so
 * they affect whichever scheme is driving.
 */
#include "karts/AutoDriftOptions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "karts/AutoController.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/KartJoysticks.h"
#include "matchui/DoubleClickBtn.h"

namespace TarnwellKartPhysics {

namespace {
// Takes the magnitude, so left and right count alike, and reads the current input rather than the
// target. Under a steering ramp of 0.1 a call, the limit of 0.2 is therefore passed only on the
// third call.
float Steering() { return std::abs(ControllerType::MobileInput.steerInput); }
ControllerType::MobileInputStruct& Target() { return ControllerType::MobileInputTarget; }

// The scheme's brake button: its own, else its brake option's.
Marvane::DoubleClickBtn* BrakeButtonOf(const AutoAccelScheme* scheme) {
    if (scheme == nullptr) return nullptr;
    if (auto* button = scheme->brakeBtn.Get()) return button;
    auto* option = scheme->brakingOption.Get();
    return option != nullptr ? option->brakeBtn.Get() : nullptr;
}

// Degrees between two screen directions; 0 when the second has no length.
float AngleDegrees(Engine::Vector2 from, Engine::Vector2 to) {
    // The root of the product of the squared lengths is the product of the lengths, with one root
    // instead of two. The check below it prevents a division by zero.
    const float lengths = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (lengths < 1e-15f) return 0;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN; the clamp
    // prevents that.
    const float cosine = std::clamp((from.x * to.x + from.y * to.y) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * 180.0f / 3.14159265358979f;
}
}  // namespace

// ---- SwipeDrifting ---------------------------------------------------------------------------

void SwipeDrifting::Init(ControllerType* controller) {
    _controller = controller;
    // Null under any scheme other than AutoController. The methods below check for it, so the
    // option then works without a brake button.
    autoController = dynamic_cast<AutoController*>(controller);
    if (autoController != nullptr) autoController->CreateAndAssignSwipeController();
}

void SwipeDrifting::CheckDrift() { throw std::logic_error("SwipeDrifting has no argument-less drift check"); }
void SwipeDrifting::StartDrifting() { throw std::logic_error("SwipeDrifting starts drifts from swipes only"); }

void SwipeDrifting::SubscribeEvents(const ::Model::StaticDatas::ControlsData&) {
    // Subscribed in first place so that a brake tap ends the drift before the other first-tap
    // handlers run.
    if (auto* button = BrakeButtonOf(autoController))
        _firstClickToken = button->onFirstClick.SubscribeFirst([this] { OnBrakeBtnClik(); });
    _swipeToken = SwipeDetector::OnSwipe().Subscribe([this](SwipeData data) { CheckDrift(data); });
}

void SwipeDrifting::UnsubscribeEvents() {
    if (auto* button = BrakeButtonOf(autoController)) button->onFirstClick.Unsubscribe(_firstClickToken);
    SwipeDetector::OnSwipe().Unsubscribe(_swipeToken);
    _firstClickToken = _swipeToken = 0;
    // The stop on the stick's release notice stays until the notice comes.
}

// A swipe in another direction only clears the flag; the running hold then finds HoldContinues
// false and ends.
void SwipeDrifting::CheckDrift(const SwipeData& data) {
    if (data.Direction != SwipeDirection::Left && data.Direction != SwipeDirection::Right) {
        _isDrifting = false;
        return;
    }
    // The angle is measured from (0, -1) and scales the recorded steering. A swipe from (0, 0) to
    // (100, 0) gives 90 degrees and a factor of 0.5, so 0.8 becomes 0.4; one to (100, 100) gives
    // 135 degrees and a factor of 0.75. A swipe without length gives 0 and wipes the record.
    const float angle = AngleDegrees({0, -1}, data.EndPosition - data.StartPosition);
    ControllerType::lastMobileSteer *= angle / 180.0f;
    // Set before the hold starts, because HoldContinues needs the flag.
    _isDrifting = true;
    DriftingCrt();
    // Further swipes before the stick is released reuse the listener already waiting, so one
    // release brings one stop.
    if (_releaseToken == 0) {
        // Shared: a released option still stops on the next release, and only then goes away.
        auto self = std::static_pointer_cast<SwipeDrifting>(shared_from_this());
        _releaseToken = KartJoystick::OnPointerUpCallback.Subscribe([self] { self->StopDrifting(); });
    }
}

bool SwipeDrifting::HoldContinues() {
    const auto* braking = autoController != nullptr ? autoController->brakingOption.Get() : nullptr;
    const bool brakes = braking != nullptr && (braking->IsBraking() || braking->FullStop());
    return !brakes && _isDrifting;
}

// Leaves the release listener in place; it still runs StopDrifting when the stick is let go, and
// drops itself there.
void SwipeDrifting::EndHold() {
    _isDrifting = false;
    Target().driftButton = false;
}

void SwipeDrifting::StopDrifting() {
    _isDrifting = false;
    Target().driftButton = false;
    // The token is copied and the member cleared beforehand, because no member may be touched once
    // the unsubscription has possibly destroyed this object.
    const Engine::EventToken token = _releaseToken;
    _releaseToken = 0;
    // Last: the handler being run may hold the last owner of this option.
    KartJoystick::OnPointerUpCallback.Unsubscribe(token);
}

void SwipeDrifting::OnBrakeBtnClik() {
    StopDrifting();
    if (autoController != nullptr)
        if (auto* braking = autoController->brakingOption.Get()) braking->Braking();
}

// ---- BrakesDrifting --------------------------------------------------------------------------

void BrakesDrifting::Init(ControllerType* controller) {
    _controller = controller;
    // Cast to the shared base, so the option works with both the swipe scheme and the steer-button
    // scheme.
    _autoController = dynamic_cast<AutoAccelScheme*>(controller);
}

void BrakesDrifting::SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) {
    // Decides which widget's release will end the drift: the steer buttons or the stick.
    _isSteerBtns = controlsData.controlType == Marvane::ControlType::SteerButtons;
    // Ahead of the brake option's own first-tap handler even when the option comes after it (a
    // controls change during the match): the tap is claimed here first.
    if (auto* button = BrakeButtonOf(_autoController))
        _firstClickToken = button->onFirstClick.SubscribeFirst([this] { CheckBrakingOrDrift(); });
}

void BrakesDrifting::UnsubscribeEvents() {
    LeaveReleaseNotice();
    if (auto* button = BrakeButtonOf(_autoController)) button->onFirstClick.Unsubscribe(_firstClickToken);
    _firstClickToken = 0;
}

void BrakesDrifting::LeaveReleaseNotice() {
    KartJoystick::OnPointerUpCallback.Unsubscribe(_releaseToken);
    SteerButtons::OnPointerUpCallback.Unsubscribe(_releaseToken);
    _releaseToken = 0;
}

// Decides between brake and drift. A tap at a steering of 0.2 or less, during a drift or in a full
// stop brakes at once. At 0.3 the hold starts instead, and its outcome is open until the 0.15 s
// delay has passed: if the brake is still on by then, HoldContinues is false and EndHold turns the
// press into ordinary braking.
void BrakesDrifting::CheckBrakingOrDrift() {
    auto* braking = _autoController != nullptr ? _autoController->brakingOption.Get() : nullptr;
    if (braking == nullptr) return;
    // Claims the tap: the brake option's own first-tap handler runs next and ignores it.
    braking->SetIsBraking(true);
    if (_isDrifting || Steering() <= kStartDriftSteerLimit || braking->FullStop()) {
        braking->Braking();
        return;
    }
    DriftingCrt();
    // A second tap can arrive before the first has become a drift; dropping the earlier listener
    // keeps a single one waiting.
    LeaveReleaseNotice();
    // Held weakly, unlike in SwipeDrifting: the pending notice does not keep a replaced option
    // alive, and UnsubscribeEvents cancels it.
    std::weak_ptr<DriftOptionBase> weak = weak_from_this();
    auto stop = [weak] {
        if (auto self = weak.lock()) std::static_pointer_cast<BrakesDrifting>(self)->StopDrifting();
    };
    _releaseToken = _isSteerBtns ? SteerButtons::OnPointerUpCallback.Subscribe(stop)
                                 : KartJoystick::OnPointerUpCallback.Subscribe(stop);
    // Recorded for StopDrifting, which calls UseLastMobileAccelToTarget when the drift is over.
    ControllerType::lastMobileAccel = Target().accelInput;
}

bool BrakesDrifting::HoldContinues() {
    const auto* braking = _autoController != nullptr ? _autoController->brakingOption.Get() : nullptr;
    const bool brakes = braking != nullptr && (braking->IsBraking() || braking->FullStop());
    return !brakes && _isDrifting;
}

// The drift is cleared first, so that braking, if the button is still down, starts with the drift
// button already off.
void BrakesDrifting::EndHold() {
    StopDrifting();
    auto* braking = _autoController != nullptr ? _autoController->brakingOption.Get() : nullptr;
    if (braking != nullptr && braking->IsBraking()) braking->Braking();
}

void BrakesDrifting::StopDrifting() {
    _isDrifting = false;
    LeaveReleaseNotice();
    Target().driftButton = false;
    ControllerType::UseLastMobileAccelToTarget();
}

// ---- ButtonDrifting --------------------------------------------------------------------------

ButtonDrifting::ButtonDrifting(DriftBtn* driftBtn) : _driftBtn(driftBtn) {}

void ButtonDrifting::SubscribeEvents(const ::Model::StaticDatas::ControlsData&) {
    auto* button = _driftBtn.Get();
    // Without a button nothing can start this option, and it simply stays idle.
    if (button == nullptr) return;
    _downToken = button->OnBtnDown.Subscribe([this] { StartDrifting(); });
    _upToken = button->OnBtnUp.Subscribe([this] { StopDrifting(); });
}

void ButtonDrifting::UnsubscribeEvents() {
    if (auto* button = _driftBtn.Get()) {
        button->OnBtnDown.Unsubscribe(_downToken);
        button->OnBtnUp.Unsubscribe(_upToken);
    }
    _downToken = _upToken = 0;
}

void ButtonDrifting::StartDrifting() {
    if (_isDrifting) return;
    // Steering must be above 0.2 and the brake target exactly 0. This is checked only at the
    // start: a drift begun at 0.3 goes on when the steering falls to 0.1, since HoldContinues
    // looks only at the brake and the flag.
    if (!(Steering() > kStartDriftSteerLimit && Target().brakeInput == 0)) return;
    _isDrifting = true;
    DriftingCrt();
    ControllerType::lastMobileAccel = Target().accelInput;
}

bool ButtonDrifting::HoldContinues() { return Target().brakeInput == 0 && _isDrifting; }

// Runs on every release of the button, even if the press started no drift; the accelerator record
// is applied in that case too.
void ButtonDrifting::StopDrifting() {
    _isDrifting = false;
    Target().driftButton = false;
    ControllerType::UseLastMobileAccelToTarget();
}

}  // namespace TarnwellKartPhysics
