/*
 * Copies the named axes and buttons into MobileInput once per frame and raises the look-back,
 * weapon and booster events on their edges. The player's kart comes from the kart service, either
 * at Awake or through its spawn event. While enabled, the scheme listens to that kart's angle,
 * which can force the brake. A pause stops the copying altogether.
 */
#include "karts/KeyboardController.h"

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/ui/Input.h"

namespace TarnwellKartPhysics {

using Engine::UI::Input;

void KeyboardController::Awake() {
    _kartManager = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    if (_kartManager == nullptr) return;
    if (_kartManager->MyKart() != nullptr)
        _myKart = _kartManager->MyKart();
    else
        _spawnToken = _kartManager->OnMyKartSpawned.Subscribe([this](Kart* kart) { InitMyKart(kart); });
}

void KeyboardController::InitMyKart(Kart* kart) {
    // The spawn event may report other karts, so only the player's own is kept.
    if (kart != nullptr && kart->IsMyVehicle) _myKart = kart;
}

void KeyboardController::OnEnable() {
    if (Kart* kart = _myKart.Get()) {
        _angleKart = kart;
        _angleToken = kart->OnAngleChanged.Subscribe([this](float value) { CheckIsOnHill(value); });
    }
}

void KeyboardController::OnDisable() {
    // The kart that issued the token is remembered apart from _myKart, so the token goes back to
    // the right event.
    if (Kart* kart = _angleKart.Get()) kart->OnAngleChanged.Unsubscribe(_angleToken);
    _angleKart = nullptr;
    _angleToken = 0;
}

// The saved service pointer is used only while the locator still returns the same object, since it
// would dangle once the service was gone.
void KeyboardController::OnDestroy() {
    // The kart service outlives the scheme: leave its spawn notice with the scheme.
    if (_kartManager != nullptr && Marvane::ServiceLocator::TryGet<Marvane::KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.Unsubscribe(_spawnToken);
    _spawnToken = 0;
}

void KeyboardController::ReadAccelAndBrake() {
    MobileInput.accelInput = Input::GetAxis(accelAxisName);
    MobileInput.brakeInput = Input::GetAxis(brakeAxisName);
}

void KeyboardController::Update() {
    if (_isOnPause) return;
    if (!isOnHill) ReadAccelAndBrake();
    MobileInput.steerInput = Input::GetAxis(steerAxisName);
    MobileInput.driftButton = Input::GetButton(driftButtonName);
    MobileInput.boostButton = Input::GetButton(boostButtonName);
    // True only in the frame of the press, unlike drift and boost, which hold while the button is
    // down.
    MobileInput.weaponButtonDown = Input::GetButtonDown(itemButtonName);
    if (Input::GetButtonDown(lookBackButtonName))
        InputManager::OnLookBackChanged.Raise(true);
    else if (Input::GetButtonUp(lookBackButtonName))
        InputManager::OnLookBackChanged.Raise(false);
    if (Input::GetButtonDown(itemButtonName)) InputManager::OnWeaponPressCallback.Raise();
    if (Input::GetButtonDown(boostButtonName)) InputManager::OnBoosterPressCallback.Raise();
}

// Exactly 1 means level ground; any other value brakes.
void KeyboardController::CheckIsOnHill(float value) { SetBrakingOnHill(value != 1.0f); }

void KeyboardController::SetBrakingOnHill(bool onHill) {
    if (onHill) {
        MobileInput.brakeInput = 1;
        MobileInput.accelInput = 0;
    } else {
        ReadAccelAndBrake();
    }
}

void KeyboardController::OnPauseChangedHandler(bool isOnPause) {
    _isOnPause = isOnPause;
    if (!isOnPause) return;
    // Update writes nothing during a pause, so without this the last throttle would stay applied.
    MobileInput.accelInput = MobileInput.brakeInput = 0;
}

}  // namespace TarnwellKartPhysics
