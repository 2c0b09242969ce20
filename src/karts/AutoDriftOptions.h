#pragma once

#include <memory>

#include "karts/DriftOptions.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {

class AutoAccelScheme;
class AutoController;
class DriftBtn;
struct SwipeData;

// The swipe scheme's option: a sideways swipe drifts, an upward or downward one cancels, a brake
// tap brakes. Its stop waits on the stick's release notice even after the option is released,
// so the notice keeps the option alive until it has run.
class SwipeDrifting : public DriftOptionBase {
public:
    AutoController* autoController = nullptr;

    void Init(ControllerType* controller) override;
    // Not part of this option: nothing calls them.
    void CheckDrift() override;
    void StartDrifting() override;
    void CheckDrift(const SwipeData& data);
    void SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) override;
    void UnsubscribeEvents() override;
    void StopDrifting() override;
    void OnBrakeBtnClik();

protected:
    bool HoldContinues() override;
    void EndHold() override;

private:
    Engine::EventToken _firstClickToken = 0, _swipeToken = 0, _releaseToken = 0;
};

// The brake button doubles as a drift button: a tap shorter than the hold delay while steering
// drifts until the steering is let go; a longer press is an ordinary brake.
class BrakesDrifting : public DriftOptionBase {
public:
    static constexpr float kStartDriftSteerLimit = 0.2f;
    static constexpr float kDriftDelay = 0.15f;

    void Init(ControllerType* controller) override;
    void CheckDrift() override {}
    void StartDrifting() override {}
    void SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) override;
    void UnsubscribeEvents() override;
    void CheckBrakingOrDrift();
    void StopDrifting() override;

protected:
    bool HoldContinues() override;
    float HoldDelay() const override { return kDriftDelay; }
    void AfterHoldDelay() override { _isDrifting = true; }
    void EndHold() override;

private:
    void LeaveReleaseNotice();

    AutoAccelScheme* _autoController = nullptr;
    bool _isSteerBtns = false;
    Engine::EventToken _firstClickToken = 0, _releaseToken = 0;
};

// The drift button held while steering drifts; any brake ends it.
class ButtonDrifting : public DriftOptionBase {
public:
    static constexpr float kStartDriftSteerLimit = 0.2f;

    explicit ButtonDrifting(DriftBtn* driftBtn);

    void Init(ControllerType* controller) override { _controller = controller; }
    void CheckDrift() override {}
    void SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) override;
    void UnsubscribeEvents() override;
    void StartDrifting() override;
    void StopDrifting() override;

protected:
    bool HoldContinues() override;

private:
    Engine::Ref<DriftBtn> _driftBtn;
    Engine::EventToken _downToken = 0, _upToken = 0;
};

}  // namespace TarnwellKartPhysics
