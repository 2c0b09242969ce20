#pragma once

#include "karts/ControllerType.h"
#include "karts/InputManager.h"
#include "karts/KartJoysticks.h"
#include "platform/ui/Input.h"

namespace MarvaneTest {

// The process-wide input state back at its start, so one test's touches never reach another.
inline void ResetSharedInput() {
    using TarnwellKartPhysics::ControllerType;
    using TarnwellKartPhysics::InputManager;
    ControllerType::MobileInput = {};
    ControllerType::MobileInputTarget = {};
    ControllerType::lastMobileSteer = 0;
    ControllerType::lastMobileAccel = 0;
    InputManager::Instance = nullptr;
    InputManager::JoystickDirection = {};
    InputManager::UseJoystickBrake = true;
    InputManager::lookBackButton = false;
    TarnwellKartPhysics::KartJoystick::IsEnabled = true;
    Engine::UI::Input::ResetForTests();
}

}  // namespace MarvaneTest
