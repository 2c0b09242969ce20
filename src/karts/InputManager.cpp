/*
 * Turns raw stick and button values from the widgets into ControllerType::MobileInputTarget, the
 * input record shared with the control schemes, and raises events for what does not fit in it. A
 * stick move sets the steering first and then passes through StickRule, which picks throttle or
 * brake and tells the active scheme to take the new values. The player's controls record supplies
 * the steering multiplier and the dead zone, so it is applied on wake and again on every settings
 * notice. Only one hub holds Instance at a time.
 */
#include "karts/InputManager.h"

#include <algorithm>
#include <cmath>

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "karts/ControllerType.h"
#include "karts/KeyboardController.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace TarnwellKartPhysics {

// A live hub already in Instance wins: the newcomer returns before it joins the settings or
// touches a scheme. A destroyed hub left in Instance does not block a new one.
void InputManager::Awake() {
    if (Engine::IsAlive(Instance) && Instance.Get() != this) {
        Engine::Debug::LogError("InputManager extra instance destroyed!");
        Engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    _kartManager = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    // With no record available yet, the multipliers and dead zone keep their declared defaults
    // until the first notice.
    if (const ControlsData* current = ControlsSubscription::CurrentControls()) ApplyControlsData(*current);
    _settings.Join([this](const ControlsData& data) { ApplyControlsData(data); });
    if (controller != nullptr && controller->gameObject() != nullptr) controller->gameObject()->SetActive(enableMobileInput);
}

// The handler joined in Awake captures this, so it has to be dropped before the hub is gone.
void InputManager::OnDestroy() { _settings.Leave(); }

// The multipliers are rewritten on every call, while the events go out only for a real difference,
// so applying the same record twice raises nothing the second time.
void InputManager::ApplyControlsData(const ControlsData& data) {
    InputSteerMultiplier = data.steer;
    InputAccelerationMultiplier = 1.5f;
    InputBrakeMultiplier = 1.3f;
    InputXThreshold = data.xThreshold;
    if (!(data == _currentControls)) {
        // Stored before the raise, so a listener that applies the same record again does not start
        // a loop.
        _currentControls = data;
        OnControlsChanged.Raise(data);
    }
    if (data.driftOption != _currentDriftOption) {
        _currentDriftOption = data.driftOption;
        OnDriftChanged.Raise(data.driftOption);
    }
}

// Up to a multiplier of 1 the curve is exponential. With 0.8 the base is 1.7, so a steer of 1
// gives 1, 0.9 gives about 0.59 and 0.5 about 0.07, with the sign kept. Above 1 it is linear and
// clamped: 1.5 turns 0.5 into 0.75 and 0.8 into 1. Zero returns early because the exponential does
// not reach 0 there.
float InputManager::SteerExpo(float steer) const {
    if (steer == 0) return 0;
    const float m = InputSteerMultiplier;
    if (m <= 1) return std::copysign(std::pow(2.5f - m, 10.0f * std::abs(steer) - 10.0f), steer);
    return std::clamp(m * steer, -1.0f, 1.0f);
}

void InputManager::SetMoveDirection(Engine::Vector2 direction) {
    JoystickDirection = direction;
    SetTargetSteerMobile(direction.x);
    StickRule(direction);
}

// Works the pedals only; steering and JoystickDirection stay as they were.
void InputManager::SetDirectionByY(Engine::Vector2 direction) { StickRule(direction); }

void InputManager::SetTargetAccelMobile(Engine::Vector2 direction) {
    ControllerType::MobileInputTarget.accelInput = std::min(1.0f, direction.Magnitude() * InputAccelerationMultiplier);
}

void InputManager::SetTargetBrakeMobile(Engine::Vector2 direction) {
    // No upper bound: the vehicle clamps its brake.
    ControllerType::MobileInputTarget.brakeInput = direction.Magnitude() * InputBrakeMultiplier;
}

// Unlike the vector overload, this one leaves the input target alone and only notifies the
// listeners.
void InputManager::SetTargetBrakeMobile(bool value) { OnBrakeChanged.Raise(value); }

// The threshold itself still counts as dead zone: at 0.15, a steer of 0.15 gives 0.
void InputManager::SetTargetSteerMobile(float steer) {
    ControllerType::MobileInputTarget.steerInput = std::abs(steer) <= InputXThreshold ? 0.0f : SteerExpo(steer);
}

void InputManager::SetDriftMobile(bool value) { ControllerType::MobileInputTarget.driftButton = value; }

void InputManager::SetBoostMobile(bool value) { ControllerType::MobileInputTarget.boostButton = value; }

void InputManager::SetLookBack(bool lookBack) {
    if (lookBack == lookBackButton) return;
    lookBackButton = lookBack;
    OnLookBackChanged.Raise(lookBack);
}

// The old scheme is hidden and disposed before the new one is shown and initialised, so two
// schemes are not active together. Passing null leaves no scheme; passing the current one does
// nothing, so its Init is not repeated.
void InputManager::SetControllerType(ControllerType* scheme) {
    if (scheme == controller) return;
    if (controller != nullptr) {
        if (controller->gameObject() != nullptr) controller->gameObject()->SetActive(false);
        controller->Dispose();
    }
    controller = scheme;
    if (scheme == nullptr) return;
    if (scheme->gameObject() != nullptr) scheme->gameObject()->SetActive(true);
    scheme->Init(this);
}

void InputManager::StickRule(Engine::Vector2 d) {
    auto& target = ControllerType::MobileInputTarget;
    // A released stick clears both pedals in the target before the scheme is told.
    if (d.SqrMagnitude() < 1e-10f) {
        target.accelInput = 0;
        target.brakeInput = 0;
        if (controller != nullptr) {
            controller->SetMobileAccel();
            controller->SetMobileBrake();
        }
        InBrakeAreaChanged.Raise(false);
        return;
    }
    if (d.y > 0) {
        SetTargetAccelMobile(d);
        target.brakeInput = 0;
        if (controller != nullptr) controller->SetMobileAccel();
        InBrakeAreaChanged.Raise(false);
        return;
    }
    // Degrees from +x, 0..180; the brake sector is the 130 degrees around straight down.
    const float magnitude = d.Magnitude();
    const float angle = magnitude < 1e-15f ? 0.0f
                                           : std::acos(std::clamp(d.x / magnitude, -1.0f, 1.0f)) * 180.0f / 3.14159265358979f;
    // The arc cosine ignores the sign of y, which is fine because only y <= 0 gets here. (0.5,
    // -0.5) is 45 degrees and brakes; (1, -0.2) is about 11 degrees and still drives.
    const bool inSector = angle > 25.0f && angle < 155.0f;
    InBrakeAreaChanged.Raise(inSector);
    if (inSector) {
        if (UseJoystickBrake) SetTargetBrakeMobile(d);
        if (target.accelInput != 0) target.accelInput = 0;
        if (controller != nullptr) controller->SetMobileBrake();
    } else {
        // Almost sideways, the throttle follows the horizontal deflection: y is replaced by 0.1,
        // so x = 0.4 with a multiplier of 1.5 gives about 0.62.
        SetTargetAccelMobile({d.x, 0.1f});
        target.brakeInput = 0;
        if (controller != nullptr) controller->SetMobileAccel();
    }
}

#ifdef MARVANE_DEV_TOOLS
void InputManager::SwitchToKeybord() {
    if (_kartManager == nullptr || _kartManager->MyKart() == nullptr) {
        Engine::Debug::LogWarning("MyKart is not spawned yet!!!");
        return;
    }
    if (keyboardController == nullptr) return;
    Engine::GameObject* keyboardObject = keyboardController->gameObject();
    // The keyboard object's own active flag is the toggle's state.
    const bool switchingOn = !keyboardObject->activeSelf();
    Engine::Debug::Log(std::string("Keybord isActive: ") + (switchingOn ? "True" : "False"));
    if (!switchingOn) {
        keyboardObject->SetActive(false);
        SetControllerType(_lastController);
    } else {
        // Remembered before SetControllerType overwrites controller, so that switching off can
        // bring this scheme back.
        _lastController = controller;
        keyboardObject->SetActive(true);
        SetControllerType(keyboardController);
    }
}

void InputManager::RestartLevel() {
    if (auto* scenes = Marvane::ServiceLocator::TryGet<Marvane::SceneManager>()) scenes->RestartCurrentScene();
}

void InputManager::GoToLobby() {
    if (auto* scenes = Marvane::ServiceLocator::TryGet<Marvane::SceneManager>()) scenes->TryLoadMainMenu();
}
#endif

}  // namespace TarnwellKartPhysics
