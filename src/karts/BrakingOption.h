#pragma once

#include "karts/ControllerType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Marvane {
class DoubleClickBtn;
class KartManager;
}  // namespace Marvane

namespace TarnwellKartPhysics {

class Kart;

// The auto-accelerate schemes' brake button: a hold ramps the brake up by the kart's speed and
// then holds a full brake (reverse), a double tap cuts the throttle until a stick or steer
// button is touched, a release hands the accelerator back to the scheme. Also the hill brake.
class BrakingOption : public Engine::Component {
public:
    Engine::Event<> OnStartBraking;
    Engine::Event<> OnStopBraking;
    Engine::Event<> OnResetFullStoping;

    Engine::Ref<Marvane::DoubleClickBtn> brakeBtn;
    // The hub: the ramp reads its active scheme's automatic accelerator.
    Engine::Ref<InputManager> inputManager;
    // The ramp time from top speed.
    float maxBrakeDuration = 1.5f;

    bool IsBraking() const { return _isBraking; }
    void SetIsBraking(bool value) { _isBraking = value; }
    bool FullStop() const { return _fullStop; }
    void SetFullStop(bool value) { _fullStop = value; }
    bool BrakingOnHill() const { return _brakingOnHill; }
    void SetBrakingOnHill(bool value) { _brakingOnHill = value; }
    bool IsGoingBack() const { return _isGoingBack; }
    Kart* MyKart() const { return _myKart.Get(); }

    void SubscribeBtnEvents();
    void UnsubscribeBtnEvents();
    // Braking started from code (the drift options' brake taps, the swipe).
    void Braking();
    void StopBraking();
    // Zeroes the accelerator now without a full stop: the scheme's next frame mixes it again.
    void TriggerFullStop();
    Engine::Routine BrakingCrt(float brakeDuration);
    Engine::Routine GoingBackCrt();
    void OnFirstClickHandler();
    void OnSecondBrakeClickHandler();
    void ResetFullStop();
    void MyKartsSpawnedHandler(Kart* kart);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void SetMobileBrake();
    void FullStopping();
    void ArmReleaseReset();
    void DisarmReleaseReset();
    float AutoAccel() const;

    bool _brakingOnHill = false;
    bool _isBraking = false;
    bool _fullStop = false;
    bool _isGoingBack = false;
    Engine::Ref<Kart> _myKart;
    Marvane::KartManager* _kartManager = nullptr;
    Engine::EventToken _firstToken = 0, _secondToken = 0, _upToken = 0, _upResetToken = 0;
    Engine::EventToken _stickResetToken = 0, _steerResetToken = 0, _spawnToken = 0;
};

}  // namespace TarnwellKartPhysics
