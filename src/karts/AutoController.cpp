/*
 * Runs the two auto-accelerate schemes, one with swipes and an optional speed slider, the other
 * with steer buttons. Both inherit one life cycle: waking builds the drift option and joins the
 * long-lived events, enabling joins the hill, pause and settings notices, and each frame writes
 * the shared static MobileInput and its target. While the brake option brakes or holds a full
 * stop, the frame leaves the accelerator alone; the brake option's events then hand control back.
 * A controls change releases the drift option, and only the scheme owning the new control type
 * builds another. Subscriptions capture raw this, so teardown must drop them.
 */
#include "karts/AutoController.h"

#include <algorithm>

#include "app/ServiceLocator.h"
#include "karts/AutoDriftOptions.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/DriftOptions.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/PauseController.h"
#include "matchui/DoubleClickBtn.h"
#include "platform/engine/GameObject.h"

namespace TarnwellKartPhysics {

// ---- SliderBehavior -------------------------------------------------------------------------

SliderBehavior::SliderBehavior(AutoController* controller, KartDynamicInvisiblySlider* slider)
    : _controller(controller), _slider(slider) {}

// Starts by disposing, so a second Init replaces the slider listeners instead of doubling them.
// With no slider the hub is still stored, but nothing is subscribed.
void SliderBehavior::Subscribe(InputManager* hub) {
    Dispose();
    _hub = hub;
    auto* slider = _slider.Get();
    if (slider == nullptr) return;
    _dragToken = slider->OnPointerDrag.Subscribe([this](float y) { SetTargetDirectionBySlider(y); });
    _upToken = slider->OnPointerUP.Subscribe([this](float y) { SetTargetDirectionBySlider(y); });
}

// Also run by the destructor, since the listeners capture this. The slider may already be gone;
// the tokens are zeroed either way, and zero is what JoinBraking reads as "not joined".
void SliderBehavior::Dispose() {
    if (auto* slider = _slider.Get()) {
        slider->OnPointerDrag.Unsubscribe(_dragToken);
        slider->OnPointerUP.Unsubscribe(_upToken);
    }
    _dragToken = _upToken = 0;
    LeaveStartBraking();
    if (auto* braking = _braking.Get()) braking->OnStopBraking.Unsubscribe(_stopToken);
    _stopToken = 0;
}

void SliderBehavior::SetActiveSlider(bool toggle) {
    useSlider = toggle;
    auto* slider = _slider.Get();
    if (slider == nullptr) return;
    slider->gameObject()->SetActive(toggle);
    // Only switching off resets the widget, so an old position does not carry over to the next
    // time it is shown.
    if (!toggle) slider->Reset();
}

// Drag and release both land here. Input is dropped while the slider is frozen by braking, so the
// widget and the hub can disagree until AutoController::FeedSliderDirection sends the position
// again.
void SliderBehavior::SetTargetDirectionBySlider(float y) {
    auto* slider = _slider.Get();
    auto* hub = _hub.Get();
    if (slider != nullptr && slider->Interactable && hub != nullptr) hub->SetDirectionByY({0, y});
}

// Can be called repeatedly: a non-zero token means that event is already joined. When the option
// differs from the current one, both listeners leave the old option before _braking is
// overwritten, because a token is only of use with the event that issued it.
void SliderBehavior::JoinBraking(BrakingOption* option) {
    if (option == nullptr) return;
    if (_braking.Get() != option) {
        LeaveStartBraking();
        if (auto* old = _braking.Get()) old->OnStopBraking.Unsubscribe(_stopToken);
        _stopToken = 0;
        _braking = option;
    }
    if (_startToken == 0) _startToken = option->OnStartBraking.Subscribe([this] { OnStartBrakingWithSliderHandler(); });
    if (_stopToken == 0) _stopToken = option->OnStopBraking.Subscribe([this] { OnStopBrakingWithSliderHandler(); });
}

// Drops the start listener alone. The stop listener stays, so a slider that is frozen at this
// moment can still be released by the next stop event.
void SliderBehavior::LeaveStartBraking() {
    if (auto* braking = _braking.Get()) braking->OnStartBraking.Unsubscribe(_startToken);
    _startToken = 0;
}

// The listener removes itself lazily: after the slider is switched off, the next brake start
// unsubscribes it instead of freezing the widget.
void SliderBehavior::OnStartBrakingWithSliderHandler() {
    if (!useSlider) {
        LeaveStartBraking();
        return;
    }
    if (auto* slider = _slider.Get()) slider->Interactable = false;
}

void SliderBehavior::OnStopBrakingWithSliderHandler() {
    if (!useSlider) {
        if (auto* braking = _braking.Get()) braking->OnStopBraking.Unsubscribe(_stopToken);
        _stopToken = 0;
        return;
    }
    if (auto* slider = _slider.Get()) slider->Interactable = true;
}

// ---- The shared scheme ----------------------------------------------------------------------

bool AutoAccelScheme::IsBraking() const { return brakingOption.Get() != nullptr && brakingOption->IsBraking(); }
void AutoAccelScheme::SetIsBraking(bool value) {
    if (auto* option = brakingOption.Get()) option->SetIsBraking(value);
}
bool AutoAccelScheme::FullStop() const { return brakingOption.Get() != nullptr && brakingOption->FullStop(); }
void AutoAccelScheme::SetFullStop(bool value) {
    if (auto* option = brakingOption.Get()) option->SetFullStop(value);
}

void AutoAccelScheme::Awake() {
    _kartManager = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    _gameplayManager = Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>();
    // Must precede the ApplyControlsData call below: AutoController builds its slider behavior
    // here, and its override ignores the settings while that is null.
    OnCreated();
    _controlsToken = InputManager::OnControlsChanged.Subscribe([this](const ControlsData& data) { OnControlsChangedHandler(data); });
    if (_kartManager != nullptr) {
        _spawnToken = _kartManager->OnMyKartSpawned.Subscribe([this](Kart* kart) { OnMyKartSpawnedHandler(kart); });
        // The kart may have spawned before this subscription existed, so the current one is picked
        // up directly. Its angle event is joined later, in OnEnable.
        if (_kartManager->MyKart() != nullptr) _myKart = _kartManager->MyKart();
    }
    const ControlsData* current = ControlsSubscription::CurrentControls();
    // The option subscribes its brake-button handlers now, before the brake option's at enabling:
    // the drift option sees a tap first.
    if (_driftOption == nullptr && current != nullptr) OnControlsChangedHandler(*current);
    if (auto* option = brakingOption.Get()) {
        _stopToken = option->OnStopBraking.Subscribe([this] { OnStopBrakingWithHandler(); });
        _resetToken = option->OnResetFullStoping.Subscribe([this] { OnResetFullStoppingHandler(); });
    }
    if (current != nullptr) ApplyControlsData(*current);
}

void AutoAccelScheme::OnEnable() {
    JoinHill();
    if (auto* option = brakingOption.Get()) option->SubscribeBtnEvents();
    _pause.Join([this](bool isOnPause) { OnPauseChangedHandler(isOnPause); });
    const ControlsData* current = _settings.Join([this](const ControlsData& data) { ApplyControlsData(data); });
    if (current != nullptr) ApplyControlsData(*current);
}

// The controls and spawn subscriptions outlive disabling and end only in OnDestroy, so a disabled
// scheme still swaps its drift option when the controls change.
void AutoAccelScheme::OnDisable() {
    LeaveHill();
    _pause.Leave();
    _settings.Leave();
    OnDisabled();
}

void AutoAccelScheme::OnDestroy() {
    ReleaseDriftOption();
    OnDestroyed();
    _settings.Leave();
    // _kartManager is a raw pointer, so it is touched only if the locator still returns the same
    // object; a manager that was replaced or removed is not dereferenced.
    if (_kartManager != nullptr && Marvane::ServiceLocator::TryGet<Marvane::KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.Unsubscribe(_spawnToken);
    InputManager::OnControlsChanged.Unsubscribe(_controlsToken);
    _spawnToken = _controlsToken = 0;
    if (auto* option = brakingOption.Get()) {
        option->UnsubscribeBtnEvents();
        option->OnStopBraking.Unsubscribe(_stopToken);
        option->OnResetFullStoping.Unsubscribe(_resetToken);
    }
    _stopToken = _resetToken = 0;
    _pause.Leave();
    LeaveHill();
    OnDisabled();
}

// Leaves first, so that enabling and a later spawn cannot subscribe twice. The kart is remembered
// in _hillKart because _myKart may already point to a new kart when the old subscription has to be
// dropped.
void AutoAccelScheme::JoinHill() {
    LeaveHill();
    if (Kart* kart = _myKart.Get()) {
        _hillKart = kart;
        _hillToken = kart->OnAngleChanged.Subscribe([this](float value) { CheckIsOnHill(value); });
    }
}

void AutoAccelScheme::LeaveHill() {
    if (Kart* kart = _hillKart.Get()) kart->OnAngleChanged.Unsubscribe(_hillToken);
    _hillKart = nullptr;
    _hillToken = 0;
}

void AutoAccelScheme::Update() {
    if (_isOnPause) return;
    ControllerType::Update();
    // The brake logic owns the accelerator and the brake target while it brakes or stops.
    if (IsBraking() || FullStop()) return;
    // The brake target is settled before the mixing, so the mix of this frame already works with
    // the settled value.
    SettleBrakeTarget();
    SetMobileAccel();
}

// Calls the option's OnDestroy but keeps the pointer, so one object can be released several times:
// a controls change releases it here and again in ChangeDriftOptionHandler. An option's teardown
// must therefore tolerate repetition.
void AutoAccelScheme::ReleaseDriftOption() {
    if (_driftOption != nullptr) _driftOption->OnDestroy();
}

// Each scheme hears every change. On a switch from swipes to steer buttons, AutoController only
// releases its option, while SteerButtonsController releases and then builds one.
void AutoAccelScheme::OnControlsChangedHandler(const ControlsData& data) {
    ReleaseDriftOption();
    if (data.controlType == OwnControlType()) ChangeDriftOptionHandler(data);
}

void AutoAccelScheme::ChangeDriftOptionHandler(const ControlsData& data) {
    ReleaseDriftOption();
    std::shared_ptr<IDriftOption> option = MakeDriftOption(data);
    // The released object stays in the field until replaced; a choice without an option clears it.
    _driftOption = option;
    if (option == nullptr) return;
    // Init has to come before SubscribeEvents: the options find the brake button through the
    // controller stored here, and without it they would skip the brake tap.
    option->Init(this);
    option->SubscribeEvents(data);
}

// The settings themselves are not read here. The call refreshes the pause flag, which may have
// changed while the scheme was not listening.
void AutoAccelScheme::ApplyControlsData(const ControlsData&) {
    if (_gameplayManager != nullptr && _gameplayManager->PauseController() != nullptr)
        _isOnPause = _gameplayManager->PauseController()->IsOnPause();
}

void AutoAccelScheme::OnMyKartSpawnedHandler(Kart* kart) {
    if (kart == nullptr || !kart->IsMyVehicle) return;
    _myKart = kart;
    JoinHill();
}

// Pausing zeroes the current inputs but leaves the targets, so after the pause Update goes on from
// the targets that were set before it.
void AutoAccelScheme::OnPauseChangedHandler(bool isOnPause) {
    _isOnPause = isOnPause;
    if (!isOnPause) return;
    MobileInput.accelInput = 0;
    MobileInput.brakeInput = 0;
}

void AutoAccelScheme::OnStopBrakingWithHandler() {
    // A full stop outlasts the brake press. The accelerator then comes back through
    // OnResetFullStoppingHandler instead.
    if (FullStop()) return;
    MobileInputTarget.brakeInput = 0;
    UseLastMobileAccelToTarget();
}

void AutoAccelScheme::OnResetFullStoppingHandler() { UseLastMobileAccelToTarget(); }

// Exactly 1 means off the hill; any other value means on it. With the values 0.97, 0.95, 1 the
// first records the accelerator target and starts the hill brake, the second returns early, and
// the third lifts the brake. Without that early return, 0.95 would overwrite lastMobileAccel with
// the target as it stands during braking.
void AutoAccelScheme::CheckIsOnHill(float value) {
    if (value == 1.0f) {
        SetBrakingOnHill(false);
        return;
    }
    auto* option = brakingOption.Get();
    if (option == nullptr || option->BrakingOnHill()) return;
    lastMobileAccel = MobileInputTarget.accelInput;
    SetBrakingOnHill(true);
}

void AutoAccelScheme::SetBrakingOnHill(bool isOnHill) {
    auto* option = brakingOption.Get();
    if (option == nullptr) return;
    if (isOnHill) {
        option->SetBrakingOnHill(true);
        option->SetIsBraking(true);
        // The flags above are set in any case; only the timed brake depends on the object and the
        // option being active.
        if (gameObject()->activeInHierarchy() && option->isActiveAndEnabled())
            option->StartCoroutine(option->BrakingCrt(brakeDurationOnHill));
        return;
    }
    option->SetBrakingOnHill(false);
    // Leaving the hill must not cancel the player's own braking: while the button is held, only
    // the hill flag is cleared. The scheme's own button takes precedence over the brake option's.
    auto* button = brakeBtn.Get() != nullptr ? brakeBtn.Get() : option->brakeBtn.Get();
    if (button == nullptr || !button->IsBtnPressed) option->StopBraking();
}

// Returns null for a choice outside these three. The drift button may be missing; ButtonDrifting
// then subscribes to nothing.
std::shared_ptr<IDriftOption> AutoAccelScheme::MakeOwnDriftOption(Marvane::DriftOption option) {
    switch (option) {
        case Marvane::DriftOption::SwipeDrifting:
            return std::make_shared<SwipeDrifting>();
        case Marvane::DriftOption::BrakesDrifting:
            return std::make_shared<BrakesDrifting>();
        case Marvane::DriftOption::ButtonDrifting:
            return std::make_shared<ButtonDrifting>(driftBtn.Get());
        default:
            return nullptr;
    }
}

// ---- AutoController -------------------------------------------------------------------------

void AutoController::OnCreated() {
    _sliderBehavior = std::make_unique<SliderBehavior>(this, kartSlider.Get());
    // The event is static and thus shared by all controllers, so OnDestroyed has to unsubscribe,
    // or the handler would run on a dead object.
    _useSliderToken = SliderBehavior::OnUseSliderChanged.Subscribe([this](bool toggle) {
        if (_sliderBehavior != nullptr) _sliderBehavior->SetActiveSlider(toggle);
    });
}

void AutoController::OnDestroyed() {
    SliderBehavior::OnUseSliderChanged.Unsubscribe(_useSliderToken);
    _useSliderToken = 0;
}

void AutoController::OnDisabled() {
    if (_sliderBehavior != nullptr) _sliderBehavior->LeaveStartBraking();
}

void AutoController::Init(InputManager* inputManager) {
    _inputManager = inputManager;
    if (_sliderBehavior != nullptr) _sliderBehavior->Subscribe(inputManager);
}

void AutoController::Dispose() {
    if (_sliderBehavior != nullptr) _sliderBehavior->Dispose();
}

void AutoController::SetMobileAccel() { MixAccel(UsesSlider() ? AccelMixing::AutoSlider : AccelMixing::Auto); }

void AutoController::SettleBrakeTarget() {
    // The slider's brake area sets a brake target of its own.
    if (!UsesSlider()) MobileInputTarget.brakeInput = 0;
}

// Acts only when the slider setting differs from the current one; as useSlider starts out false, a
// first setting of false changes nothing. On a change the flag is set first, then the brake events
// are joined, and the raised event comes back through the handler from OnCreated, which shows or
// hides the widget.
void AutoController::ApplyControlsData(const ControlsData& data) {
    AutoAccelScheme::ApplyControlsData(data);
    if (_sliderBehavior == nullptr || data.useSpeedSlider == _sliderBehavior->useSlider) return;
    _sliderBehavior->useSlider = data.useSpeedSlider;
    _sliderBehavior->JoinBraking(brakingOption.Get());
    if (auto* slider = kartSlider.Get()) slider->Reset();
    SliderBehavior::OnUseSliderChanged.Raise(data.useSpeedSlider);
}

// Sends the slider's present position to the hub, which missed any movement made while the slider
// was frozen. The manager given to Init is preferred, with the global instance as fallback.
void AutoController::FeedSliderDirection() {
    InputManager* hub = _inputManager != nullptr ? _inputManager : InputManager::Instance.Get();
    auto* slider = kartSlider.Get();
    if (hub != nullptr && slider != nullptr) hub->SetDirectionByY(slider->Direction());
}

// With the slider on, its position decides what follows the brake, so the recorded accelerator is
// not restored and the brake target is not cleared here.
void AutoController::OnStopBrakingWithHandler() {
    if (FullStop()) return;
    if (UsesSlider()) {
        FeedSliderDirection();
        return;
    }
    AutoAccelScheme::OnStopBrakingWithHandler();
}

void AutoController::OnResetFullStoppingHandler() {
    if (UsesSlider())
        FeedSliderDirection();
    else
        UseLastMobileAccelToTarget();
}

void AutoController::ShowSwipeDetector(bool show) {
    if (auto* detector = swipeDetector.Get()) detector->gameObject()->SetActive(show);
}

void AutoController::CreateAndAssignSwipeController() { ShowSwipeDetector(true); }

// The detector is shown only for swipe drifting and hidden for the other options built here, so
// that swipes are not detected without an option that uses them.
std::shared_ptr<IDriftOption> AutoController::MakeDriftOption(const ControlsData& data) {
    switch (data.driftOption) {
        case Marvane::DriftOption::ClearOnBrakeDrifting:
        case Marvane::DriftOption::JoystickDrifting:
            // Released once more; the swipe detector is left as it was.
            ReleaseDriftOption();
            return nullptr;
        case Marvane::DriftOption::SwipeDrifting:
            ShowSwipeDetector(true);
            return MakeOwnDriftOption(data.driftOption);
        default:
            ShowSwipeDetector(false);
            return MakeOwnDriftOption(data.driftOption);
    }
}

// ---- SteerButtonsController -----------------------------------------------------------------

void SteerButtonsController::SetMobileSteer() {
    InputManager* hub = _inputManager != nullptr ? _inputManager : InputManager::Instance.Get();
    const float m = hub != nullptr ? hub->InputSteerMultiplier : 1.0f;
    const float target = MobileInputTarget.steerInput;
    // A multiplier of 1.625 or more, or a released button, applies the target at once. Otherwise
    // each call adds a tenth of multiplier times target: with 1 and a target of 1 the input goes
    // 0.1, 0.2, 0.3 and so on up to the clamp at 1; with 1.5 the steps are 0.15.
    if (m >= 1.625f || target == 0)
        MobileInput.steerInput = target;
    else
        MobileInput.steerInput = std::clamp(MobileInput.steerInput + m * target / 10.0f, -1.0f, 1.0f);
    // Zero is not recorded, so the last real steering value survives the release of the button.
    if (MobileInput.steerInput != 0) lastMobileSteer = MobileInput.steerInput;
}

// This scheme has no swipe option, so that choice leaves it without a drift option.
std::shared_ptr<IDriftOption> SteerButtonsController::MakeDriftOption(const ControlsData& data) {
    if (data.driftOption == Marvane::DriftOption::SwipeDrifting) return nullptr;
    return MakeOwnDriftOption(data.driftOption);
}

}  // namespace TarnwellKartPhysics
