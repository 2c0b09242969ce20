/*
 * Turns brake button events, or direct calls to Braking, into writes to the static mobile input
 * structs. A press sets _isBraking and starts a coroutine that ramps the brake and then holds it;
 * the coroutines poll that flag, so StopBraking ends them by clearing it. A full stop is a
 * separate flag that sends the next braking straight to the hold and lasts until a reset notice
 * arrives. Event tokens double as state: 0 means not subscribed.
 */
#include "karts/BrakingOption.h"

#include <algorithm>
#include <cmath>

#include "app/ServiceLocator.h"
#include "karts/ControlWidgets.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"
#include "platform/engine/Time.h"

namespace TarnwellKartPhysics {

namespace {
ControllerType::MobileInputStruct& Target() { return ControllerType::MobileInputTarget; }
ControllerType::MobileInputStruct& Mobile() { return ControllerType::MobileInput; }
}  // namespace

void BrakingOption::Awake() {
    _kartManager = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    if (_kartManager == nullptr) return;
    _spawnToken = _kartManager->OnMyKartSpawned.Subscribe([this](Kart* kart) { MyKartsSpawnedHandler(kart); });
    // A kart that spawned before this point raises no further notice, so the current one is
    // fetched here; the subscription covers later spawns.
    _myKart = _kartManager->MyKart();
}

// Nothing in this class subscribes again on enable, so the button stays silent until
// SubscribeBtnEvents is called.
void BrakingOption::OnDisable() { UnsubscribeBtnEvents(); }

void BrakingOption::OnDestroy() {
    UnsubscribeBtnEvents();
    // The press notices are static: a full stop still armed must not reach a destroyed option.
    KartJoystick::OnPointerDownCallback.Unsubscribe(_stickResetToken);
    SteerButtons::OnPointerDownCallback.Unsubscribe(_steerResetToken);
    _stickResetToken = _steerResetToken = 0;
    // The stored pointer is used only while the locator still hands out the same manager, so one
    // that has gone or been replaced is not touched.
    if (_kartManager != nullptr && Marvane::ServiceLocator::TryGet<Marvane::KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.Unsubscribe(_spawnToken);
    _spawnToken = 0;
}

void BrakingOption::MyKartsSpawnedHandler(Kart* kart) { _myKart = kart; }

void BrakingOption::SubscribeBtnEvents() {
    auto* button = brakeBtn.Get();
    if (button == nullptr) return;
    // Dropping the old tokens first keeps a repeated call from running each handler twice per
    // click.
    UnsubscribeBtnEvents();
    _firstToken = button->onFirstClick.Subscribe([this] { OnFirstClickHandler(); });
    _secondToken = button->onSecondClick.Subscribe([this] { OnSecondBrakeClickHandler(); });
    _upToken = button->onBtnUp.Subscribe([this] { StopBraking(); });
}

void BrakingOption::UnsubscribeBtnEvents() {
    if (auto* button = brakeBtn.Get()) {
        button->onFirstClick.Unsubscribe(_firstToken);
        button->onSecondClick.Unsubscribe(_secondToken);
        button->onBtnUp.Unsubscribe(_upToken);
        button->onBtnUp.Unsubscribe(_upResetToken);
    }
    _firstToken = _secondToken = _upToken = _upResetToken = 0;
}

void BrakingOption::ArmReleaseReset() {
    auto* button = brakeBtn.Get();
    // Braking can run several times within one full stop; a token that is already set keeps it to
    // one reset per release.
    if (button == nullptr || _upResetToken != 0) return;
    _upResetToken = button->onBtnUp.Subscribe([this] { ResetFullStop(); });
}

void BrakingOption::DisarmReleaseReset() {
    if (auto* button = brakeBtn.Get()) button->onBtnUp.Unsubscribe(_upResetToken);
    _upResetToken = 0;
}

void BrakingOption::OnFirstClickHandler() {
    // A press during braking started from code is ignored, so it does not restart the ramp.
    // Braking itself has no such check and does restart it.
    if (_isBraking) return;
    _isBraking = true;
    Braking();
}

void BrakingOption::Braking() {
    _isBraking = true;
    // Subscribed after the release's stop: a release first stops braking, then ends the stop.
    if (_fullStop) ArmReleaseReset();
    SetMobileBrake();
}

void BrakingOption::SetMobileBrake() {
    // Saved before the coroutines lower the accelerator. Stopping them all first leaves a single
    // ramp or hold writing the inputs.
    ControllerType::lastMobileAccel = Target().accelInput;
    StopAllCoroutines();
    if (!_isBraking) return;
    if (_fullStop)
        StartCoroutine(GoingBackCrt());
    else
        StartCoroutine(BrakingCrt(0));
}

// Prefers the assigned hub, then the global instance; without an active scheme the accelerator
// counts as fully on.
float BrakingOption::AutoAccel() const {
    auto* hub = inputManager.Get();
    if (hub == nullptr) hub = InputManager::Instance.Get();
    ControllerType* scheme = hub != nullptr ? hub->controller : nullptr;
    return scheme != nullptr ? scheme->mobileAutoAccel : 1.0f;
}

Engine::Routine BrakingOption::BrakingCrt(float brakeDuration) {
    OnStartBraking.Raise();
    if (_isBraking && !_fullStop) {
        // Before the own kart is known there are no speed figures: a press counts as at standstill.
        float rampTime = 0;
        const Kart* kart = _myKart.Get();
        // The ramp time is fixed at the start: half of top speed with the default 1.5 s gives 0.75
        // s, and the brake reaches 0.5 after about 0.375 s. A brakeDuration of 0 selects
        // maxBrakeDuration. At standstill rampTime is 0, which skips the loop and the division by
        // it.
        if (kart != nullptr && kart->maxSpeed > 0)
            rampTime = kart->velMag / kart->maxSpeed * (brakeDuration == 0 ? maxBrakeDuration : brakeDuration);
        float elapsed = 0;
        while (rampTime != 0 && Target().brakeInput < 1 && _isBraking) {
            Target().brakeInput = std::lerp(0.0f, 1.0f, std::clamp(elapsed / rampTime, 0.0f, 1.0f));
            elapsed += Engine::Time::DeltaTime();
            // The accelerator gives way as the brake in MobileInput rises: automatic 1 with brake
            // 0.4 leaves 0.6.
            const float accel = std::clamp(AutoAccel() - Mobile().brakeInput, 0.0f, 1.0f);
            Target().accelInput = Mobile().accelInput = accel;
            co_await Engine::NextFrame();
        }
    }
    // A release during the ramp ends here. With the hill flag set the hold is not started either,
    // so the kart is not driven backwards.
    if (_isBraking && !_brakingOnHill) StartCoroutine(GoingBackCrt());
}

Engine::Routine BrakingOption::GoingBackCrt() {
    while (_isBraking) {
        _isGoingBack = true;
        Target().brakeInput = 1;
        Target().accelInput = 0;
        Mobile().accelInput = 0;
        // Writing again at each end of frame keeps the hold in force over values set earlier in
        // the frame. The loop leaves _isGoingBack set when it ends; StopBraking clears it.
        co_await Engine::WaitForEndOfFrame();
    }
}

void BrakingOption::StopBraking() {
    _isGoingBack = false;
    _isBraking = false;
    OnStopBraking.Raise();
}

void BrakingOption::OnSecondBrakeClickHandler() {
    // The flag stays set after the button is let go, so a later press brakes without a ramp. The
    // token checks keep repeated double taps from subscribing again to the static notices.
    _fullStop = true;
    FullStopping();
    if (_stickResetToken == 0)
        _stickResetToken = KartJoystick::OnPointerDownCallback.Subscribe([this] { ResetFullStop(); });
    if (_steerResetToken == 0)
        _steerResetToken = SteerButtons::OnPointerDownCallback.Subscribe([this] { ResetFullStop(); });
}

void BrakingOption::FullStopping() {
    ControllerType::lastMobileAccel = Target().accelInput;
    Target().brakeInput = 0;
    Target().accelInput = 0;
    Mobile().accelInput = 0;
}

void BrakingOption::TriggerFullStop() { FullStopping(); }

void BrakingOption::ResetFullStop() {
    // Touching the stick or a steer button while the brake is held does not end the full stop. On
    // a release StopBraking has already cleared this flag, so the reset goes through. All three
    // triggers are then dropped together, and whichever fires first ends the stop once.
    if (_isGoingBack) return;
    _fullStop = false;
    KartJoystick::OnPointerDownCallback.Unsubscribe(_stickResetToken);
    SteerButtons::OnPointerDownCallback.Unsubscribe(_steerResetToken);
    _stickResetToken = _steerResetToken = 0;
    OnResetFullStoping.Raise();
    DisarmReleaseReset();
}

}  // namespace TarnwellKartPhysics
