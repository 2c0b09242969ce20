#pragma once

#include "backend/staticdata/ControlsContainer.h"
#include "karts/ControlsSubscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Marvane {
class KartManager;
}  // namespace Marvane

namespace TarnwellKartPhysics {

class ControllerType;
class KeyboardController;

// The gameplay scene's input hub. The widgets call it with raw stick and button values; it
// shapes them (dead zone, expo, multipliers, brake sector) into the shared input target and tells
// the active control scheme. The weapon and booster presses are process-wide notices: the
// on-screen buttons and the schemes raise them, the own kart's weapon and booster slots listen.
class InputManager : public Engine::Component {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    // The request of the controls and what the kart gets: the two shared input records.
    struct MobileInputStruct {
        float accelInput = 0;
        float brakeInput = 0;
        float steerInput = 0;
        bool driftButton = false;
        bool boostButton = false;
        bool weaponButtonDown = false;
    };

    // The hub of the current scene; a destroyed hub reads as none.
    static inline Engine::Ref<InputManager> Instance;
    static inline Engine::Vector2 JoystickDirection;
    static inline bool UseJoystickBrake = true;
    static inline bool lookBackButton = false;
    static inline Engine::Vector2 camRotInput;

    static inline Engine::Event<> OnWeaponPressCallback;
    static inline Engine::Event<> OnBoosterPressCallback;
    static inline Engine::Event<const ControlsData&> OnControlsChanged;
    static inline Engine::Event<Marvane::DriftOption> OnDriftChanged;
    static inline Engine::Event<bool> OnLookBackChanged;
    static inline Engine::Event<bool> OnBrakeChanged;
    static inline Engine::Event<bool> InBrakeAreaChanged;

    static void PressWeaponMobile() { OnWeaponPressCallback.Raise(); }
    static void PressBoosterMobile() { OnBoosterPressCallback.Raise(); }

    float InputSteerMultiplier = 0.8f;
    float InputAccelerationMultiplier = 2.5f;
    float InputBrakeMultiplier = 1.3f;
    float InputXThreshold = 0.15f;
    KeyboardController* keyboardController = nullptr;
    // The active scheme; before wake, the initial one.
    ControllerType* controller = nullptr;
    bool enableMobileInput = true;

    void SetMoveDirection(Engine::Vector2 direction);
    void SetDirectionByY(Engine::Vector2 direction);
    void SetTargetAccelMobile(Engine::Vector2 direction);
    void SetTargetBrakeMobile(Engine::Vector2 direction);
    void SetTargetBrakeMobile(bool value);
    void SetTargetSteerMobile(float steer);
    void SetDriftMobile(bool value);
    void SetBoostMobile(bool value);
    void SetLookBack(bool lookBack);
    void SetControllerType(ControllerType* scheme);
#ifdef MARVANE_DEV_TOOLS
    // Developer switches for scene buttons; they change the match, so release builds lack them.
    void SwitchToKeybord();
    void RestartLevel();
    void GoToLobby();
#endif

    // Applies the player's controls record (also fed by the settings' change notice).
    void ApplyControlsData(const ControlsData& data);
    // The expo curve of a steer value outside the dead zone.
    float SteerExpo(float steer) const;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void StickRule(Engine::Vector2 direction);

    ControllerType* _lastController = nullptr;
    Marvane::KartManager* _kartManager = nullptr;
    // All zero until the first record is applied.
    ControlsData _currentControls{Marvane::ControlType::Joystick, Marvane::DriftOption::SwipeDrifting, false, false, false, false, 0.0f, 0.0f};
    Marvane::DriftOption _currentDriftOption = Marvane::DriftOption::SwipeDrifting;
    ControlsSubscription _settings;
};

}  // namespace TarnwellKartPhysics
