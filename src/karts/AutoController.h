#pragma once

#include <memory>

#include "karts/ControllerType.h"
#include "karts/ControlsSubscription.h"
#include "karts/PauseSubscription.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {
class DoubleClickBtn;
class GameplayManager;
class KartManager;
}  // namespace Marvane

namespace TarnwellKartPhysics {

class AutoController;
class BrakingOption;
class DriftBtn;
class Kart;
class KartDynamicInvisiblySlider;
class SwipeDetector;

// The swipe scheme's speed slider: its drag and release move the hub's vertical input, and it
// freezes while the brake button brakes.
class SliderBehavior {
public:
    static inline Engine::Event<bool> OnUseSliderChanged;

    SliderBehavior(AutoController* controller, KartDynamicInvisiblySlider* slider);
    ~SliderBehavior() { Dispose(); }
    SliderBehavior(const SliderBehavior&) = delete;
    SliderBehavior& operator=(const SliderBehavior&) = delete;

    bool useSlider = false;

    KartDynamicInvisiblySlider* Slider() const { return _slider.Get(); }
    void Subscribe(InputManager* hub);
    void Dispose();
    void SetActiveSlider(bool toggle);
    void SetTargetDirectionBySlider(float y);
    // Listeners of the brake option; with the slider off each leaves its event.
    void OnStartBrakingWithSliderHandler();
    void OnStopBrakingWithSliderHandler();
    void JoinBraking(BrakingOption* option);
    void LeaveStartBraking();

private:
    AutoController* _controller = nullptr;
    Engine::Ref<KartDynamicInvisiblySlider> _slider;
    Engine::Ref<InputManager> _hub;
    Engine::Ref<BrakingOption> _braking;
    Engine::EventToken _dragToken = 0, _upToken = 0, _startToken = 0, _stopToken = 0;
};

// What the two auto-accelerate schemes share: the kart drives forward on its own, the player
// steers, brakes with the brake option, drifts with the drift option and boosts.
class AutoAccelScheme : public ControllerType, public IBrakingOnHillOption, public Gameplay::Pause::IPauseHandler {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    Engine::Ref<Marvane::DoubleClickBtn> brakeBtn;
    Engine::Ref<DriftBtn> driftBtn;
    Engine::Ref<BrakingOption> brakingOption;
    float brakeDurationOnHill = 0.1f;

    IDriftOption* DriftOption() const { return _driftOption.get(); }
    Kart* MyKart() const { return _myKart.Get(); }
    bool IsOnPause() const { return _isOnPause; }
    bool IsBraking() const;
    void SetIsBraking(bool value);
    bool FullStop() const;
    void SetFullStop(bool value);

    void OnControlsChangedHandler(const ControlsData& data);
    void ChangeDriftOptionHandler(const ControlsData& data);
    virtual void ApplyControlsData(const ControlsData& data);
    void OnMyKartSpawnedHandler(Kart* kart);
    void OnPauseChangedHandler(bool isOnPause) override;
    virtual void OnStopBrakingWithHandler();
    virtual void OnResetFullStoppingHandler();
    void CheckIsOnHill(float value) override;
    void SetBrakingOnHill(bool isOnHill) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

protected:
    virtual Marvane::ControlType OwnControlType() const = 0;
    // The scheme's option for the choice; none for the choices it has none for.
    virtual std::shared_ptr<IDriftOption> MakeDriftOption(const ControlsData& data) = 0;
    // Step 4 of the frame: what the brake target does while the brake option is idle.
    virtual void SettleBrakeTarget() { MobileInputTarget.brakeInput = 0; }
    virtual void OnCreated() {}
    virtual void OnDestroyed() {}
    virtual void OnDisabled() {}
    void ReleaseDriftOption();
    // The swipe, brake-tap and drift-button options both schemes make.
    std::shared_ptr<IDriftOption> MakeOwnDriftOption(Marvane::DriftOption option);

    std::shared_ptr<IDriftOption> _driftOption;
    Engine::Ref<Kart> _myKart;
    bool _isOnPause = false;
    Marvane::KartManager* _kartManager = nullptr;
    Marvane::GameplayManager* _gameplayManager = nullptr;

private:
    void JoinHill();
    void LeaveHill();

    ControlsSubscription _settings;
    PauseSubscription _pause;
    Engine::Ref<Kart> _hillKart;
    Engine::EventToken _controlsToken = 0, _spawnToken = 0, _hillToken = 0, _stopToken = 0, _resetToken = 0;
};

// The swipe scheme: steering on an invisible stick, an optional speed slider, drifting by swipe,
// brake or drift button.
class AutoController : public AutoAccelScheme {
public:
    Engine::Ref<SwipeDetector> swipeDetector;
    Engine::Ref<KartDynamicInvisiblySlider> kartSlider;

    SliderBehavior* GetSliderBehavior() const { return _sliderBehavior.get(); }
    void CreateAndAssignSwipeController();

    void Init(InputManager* inputManager) override;
    void Dispose() override;
    void SetMobileAccel() override;
    void ApplyControlsData(const ControlsData& data) override;
    void OnStopBrakingWithHandler() override;
    void OnResetFullStoppingHandler() override;

protected:
    Marvane::ControlType OwnControlType() const override { return Marvane::ControlType::Swipes; }
    std::shared_ptr<IDriftOption> MakeDriftOption(const ControlsData& data) override;
    void SettleBrakeTarget() override;
    void OnCreated() override;
    void OnDestroyed() override;
    void OnDisabled() override;

private:
    bool UsesSlider() const { return _sliderBehavior != nullptr && _sliderBehavior->useSlider; }
    void FeedSliderDirection();
    void ShowSwipeDetector(bool show);

    std::unique_ptr<SliderBehavior> _sliderBehavior;
    InputManager* _inputManager = nullptr;
    Engine::EventToken _useSliderToken = 0;
};

// The steer-button scheme: left and right buttons with a steering ramp, drifting by brake or
// drift button.
class SteerButtonsController : public AutoAccelScheme {
public:
    void Init(InputManager* inputManager) override { _inputManager = inputManager; }
    void SetMobileAccel() override { MixAccel(AccelMixing::Auto); }
    void SetMobileSteer() override;

protected:
    Marvane::ControlType OwnControlType() const override { return Marvane::ControlType::SteerButtons; }
    std::shared_ptr<IDriftOption> MakeDriftOption(const ControlsData& data) override;

private:
    InputManager* _inputManager = nullptr;
};

}  // namespace TarnwellKartPhysics
