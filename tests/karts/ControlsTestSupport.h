#pragma once

#include <string>
#include <vector>

#include "karts/ControllerType.h"
#include "karts/InputManager.h"
#include "karts/KartJoysticks.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Input.h"

namespace ControlsTest {

using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::InputManager;

// The process-wide input state back at its start, so one test's touches never reach another.
inline void ResetSharedInput() {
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

// A scheme that records which of its derivation steps the hub asked for.
class RecordingScheme : public ControllerType {
public:
    std::vector<std::string> calls;
    int inits = 0, disposes = 0;
    void Init(InputManager*) override { ++inits; }
    void SetMobileAccel() override { calls.push_back("accel"); }
    void SetMobileBrake() override { calls.push_back("brake"); }
    void Dispose() override { ++disposes; }
};

template <typename T>
T* AddOn(const std::string& name, bool ui = false) {
    return Engine::GameObject::Create(name, nullptr, ui)->AddComponent<T>();
}

}  // namespace ControlsTest
