/*
 * Feeds the joystick's throttle and brake into the kart's input and keeps the drift option that
 * matches the player's controls. The option is rebuilt on every controls change and released with
 * the controller. The own kart is tracked through the kart manager because a drift option may need
 * it when it is built. A pause clears the pedals and stops the per-frame step, including the
 * OnUpdate notice.
 */
#include "karts/JoystickController.h"

#include "app/ServiceLocator.h"
#include "karts/ControlsSubscription.h"
#include "karts/DriftOptions.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"

namespace TarnwellKartPhysics {

void JoystickController::Awake() {
    _kartManager = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    _gameplayManager = Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>();
    _controlsToken = InputManager::OnControlsChanged.Subscribe([this](const ControlsData& data) { OnControlsChangedHandler(data); });
    if (_kartManager != nullptr)
        _spawnToken = _kartManager->OnMyKartSpawned.Subscribe([this](Kart* kart) {
            // Karts that are not the player's own are ignored.
            if (kart != nullptr && kart->IsMyVehicle) _myKart = kart;
        });
    mobileAutoAccel = 0;
    SetMobileAccel();
    // Covers a kart that spawned before this controller woke. It has to come before the option is
    // built, since JoystickDrifting takes the kart in its constructor.
    if (_kartManager != nullptr && _kartManager->MyKart() != nullptr) _myKart = _kartManager->MyKart();
    // OnControlsChanged is raised only on a difference, so a controller that wakes after the
    // record was applied has to fetch it itself.
    if (_driftOption == nullptr) {
        if (const ControlsData* current = ControlsSubscription::CurrentControls()) OnControlsChangedHandler(*current);
    }
}

void JoystickController::OnEnable() {
    _pause.Join([this](bool isOnPause) { OnPauseChangedHandler(isOnPause); });
}

void JoystickController::OnDisable() { _pause.Leave(); }

void JoystickController::OnDestroy() {
    InputManager::OnControlsChanged.Unsubscribe(_controlsToken);
    // The stored pointer is used only while the locator still returns the same manager; otherwise
    // the manager may already be gone.
    if (_kartManager != nullptr && Marvane::ServiceLocator::TryGet<Marvane::KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.Unsubscribe(_spawnToken);
    _controlsToken = _spawnToken = 0;
    ReleaseDriftOption();
}

void JoystickController::Update() {
    if (_isOnPause) return;
    ControllerType::Update();
    OnUpdate.Raise();
}

void JoystickController::SetMobileAccel() { MixAccel(AccelMixing::Joystick); }

void JoystickController::SetMobileBrake() {
    MobileInputTarget.accelInput = 0;
    // Braking out of forward motion asks for the negated brake.
    MobileInput.accelInput = MobileInput.accelInput > 0 ? -MobileInput.brakeInput : 0.0f;
}

void JoystickController::ReleaseDriftOption() {
    if (_driftOption != nullptr) _driftOption->OnDestroy();
    _driftOption.reset();
}

// Control types other than the two joysticks end up with no drift option.
void JoystickController::OnControlsChangedHandler(const ControlsData& data) {
    ReleaseDriftOption();
    if (data.controlType == Marvane::ControlType::Joystick || data.controlType == Marvane::ControlType::DynamicJoystick)
        ChangeDriftOptionHandler(data);
}

void JoystickController::ChangeDriftOptionHandler(const ControlsData& data) {
    ReleaseDriftOption();
    std::shared_ptr<IDriftOption> option;
    if (data.driftOption == Marvane::DriftOption::ClearOnBrakeDrifting) {
        auto clear = std::make_shared<ClearDriftingOnBrake>();
        clear->brakeBtn = brakeBtn;
        option = clear;
    } else if (data.driftOption == Marvane::DriftOption::JoystickDrifting) {
        option = std::make_shared<JoystickDrifting>(_myKart.Get());
    } else {
        // The remaining drift choices need no option object here, so _driftOption stays null.
        return;
    }
    // Stored before Init, so DriftOption() already returns it while the option sets itself up.
    _driftOption = option;
    option->Init(this);
    option->SubscribeEvents(data);
}

// Both the requested and the applied record are cleared, or the kart would go on with the pedal
// values held when the pause began. Resuming only lifts the flag; the next stick input fills the
// records again.
void JoystickController::OnPauseChangedHandler(bool isOnPause) {
    _isOnPause = isOnPause;
    if (!isOnPause) return;
    MobileInput.accelInput = MobileInput.brakeInput = 0;
    MobileInputTarget.accelInput = MobileInputTarget.brakeInput = 0;
}

}  // namespace TarnwellKartPhysics
