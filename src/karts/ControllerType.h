#pragma once

#include "backend/staticdata/ControlsContainer.h"
#include "karts/InputManager.h"
#include "platform/engine/Component.h"

namespace Gameplay::Pause {

class IPauseHandler {
public:
    virtual ~IPauseHandler() = default;
    virtual void OnPauseChangedHandler(bool isOnPause) = 0;
};

}  // namespace Gameplay::Pause

namespace TarnwellKartPhysics {

class ControllerType;

// Fed by the kart's pitch readings: a slope too steep brakes the kart.
class IBrakingOnHillOption {
public:
    virtual ~IBrakingOnHillOption() = default;
    virtual void CheckIsOnHill(float value) = 0;
    virtual void SetBrakingOnHill(bool isOnHill) = 0;
};

// Decides when the player's touches mean "drift" and holds the drift flag while it lasts.
class IDriftOption {
public:
    virtual ~IDriftOption() = default;
    virtual void Init(ControllerType* controller) = 0;
    virtual void CheckDrift() = 0;
    virtual void SubscribeEvents(const ::Model::StaticDatas::ControlsData& controlsData) = 0;
    virtual void UnsubscribeEvents() = 0;
    // The release: every option only unsubscribes; a running hold ends by its own condition.
    virtual void OnDestroy() { UnsubscribeEvents(); }
    virtual void StartDrifting() = 0;
    virtual void DriftingCrt() = 0;
};

// A control scheme: turns the shared input target into the shared kart input every frame. One
// is active at a time, chosen by the hub.
class ControllerType : public Engine::Component {
public:
    using MobileInputStruct = InputManager::MobileInputStruct;

    // Shared by every scheme for the whole process; a switch or a scene load keeps them.
    static inline MobileInputStruct MobileInput;
    static inline MobileInputStruct MobileInputTarget;
    // The last non-zero steering that reached the kart.
    static inline float lastMobileSteer = 0;
    // The accelerator request saved when a brake, a stop or a drift begins.
    static inline float lastMobileAccel = 0;

    static void UseLastMobileAccelToTarget() { MobileInputTarget.accelInput = lastMobileAccel; }

    float mobileAutoAccel = 1.0f;
    float mobileSteerAccel = 0.0f;
    float mobileDriftAccel = 0.0f;
    float mobileBoostAccel = 0.0f;
    // 0 switches the drift steering hold off.
    float mobileDriftHoldSteer = 0.0f;

    virtual void Init(InputManager* inputManager) {}
    // The base step: brake, steer, drift, boost and weapon from the target (never the accelerator).
    void Update() override;
    virtual void SetMobileAccel() {}
    virtual void SetMobileBrake() {}
    virtual void SetMobileSteer();
    // The drift flag, with the steering hold while it is set.
    virtual void SetMobileDrift();
    virtual void Dispose() {}

protected:
    // How a touch scheme derives its accelerator.
    enum class AccelMixing {
        // Without a touch: mobileAutoAccel minus the brake; steering adds only while drifting.
        Auto,
        // The speed slider's request in place of mobileAutoAccel.
        AutoSlider,
        // The stick's request; steering adds always, and no request gives 0.
        Joystick,
    };
    static float MixedAccel(AccelMixing mixing, float autoAccel, float steerAccel, float driftAccel, float boostAccel);
    void MixAccel(AccelMixing mixing) {
        MobileInput.accelInput = MixedAccel(mixing, mobileAutoAccel, mobileSteerAccel, mobileDriftAccel, mobileBoostAccel);
    }
};

}  // namespace TarnwellKartPhysics
