#pragma once

#include <memory>

#include "karts/ControllerType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Marvane {
class DoubleClickBtn;
}

namespace TarnwellKartPhysics {

class Kart;

// What the drift options share: the drift flag held by a routine on the owning scheme. The
// routine keeps its option alive, so a released option's running hold ends by its own condition.
class DriftOptionBase : public IDriftOption, public std::enable_shared_from_this<DriftOptionBase> {
public:
    bool IsDrifting() const { return _isDrifting; }
    // Starts the hold on the owning scheme's component.
    void DriftingCrt() override;

protected:
    // One frame of the hold: whether it goes on (the flag is then set for the frame).
    virtual bool HoldContinues() = 0;
    // The stop step a hold ends through.
    virtual void StopDrifting() = 0;
    // Scaled seconds the hold waits before its first frame, and what it does then.
    virtual float HoldDelay() const { return 0; }
    virtual void AfterHoldDelay() {}
    // How a hold ends once its condition fails.
    virtual void EndHold() { StopDrifting(); }

    ControllerType* _controller = nullptr;
    bool _isDrifting = false;

private:
    static Engine::Routine Hold(std::shared_ptr<DriftOptionBase> self);
};

// The joystick's brake button held while steering drifts; its release, or letting go of the
// stick, ends the drift.
class ClearDriftingOnBrake : public DriftOptionBase {
public:
    static constexpr float kStartDriftSteerLimit = 0.2f;

    Engine::Ref<Marvane::DoubleClickBtn> brakeBtn;

    void Init(ControllerType* controller) override { _controller = controller; }
    void CheckDrift() override {}
    void SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) override;
    void UnsubscribeEvents() override;
    void StartDrifting() override;
    void TryDrift();
    void StopDrifting() override;

protected:
    bool HoldContinues() override { return _isDrifting; }

private:
    Engine::EventToken _firstClickToken = 0, _btnUpToken = 0, _releaseToken = 0;
};

// Hard stick steering above the kart's drift speed drifts; letting go of the accelerator, or
// steering nearly straight for a while, ends it.
class JoystickDrifting : public DriftOptionBase {
public:
    static constexpr float kStartDriftSteerLimit = 0.9f;
    static constexpr float kEndDriftSteerLimit = 0.35f;
    static constexpr float kEndDriftingTimeLimit = 0.3f;

    explicit JoystickDrifting(Kart* kart);

    void Init(ControllerType* controller) override { _controller = controller; }
    void CheckDrift() override;
    void SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) override;
    void UnsubscribeEvents() override;
    void StartDrifting() override;
    void CheckMinDriftSpeed();
    void StopDrifting() override;

    Engine::Ref<Kart> myKart;

protected:
    bool HoldContinues() override;

private:
    float _straightTime = 0;
    Engine::EventToken _updateToken = 0;
};

}  // namespace TarnwellKartPhysics
