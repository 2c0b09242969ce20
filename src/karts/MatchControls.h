#pragma once

namespace Engine {
class GameObject;
}

namespace TarnwellKartPhysics {

class AutoController;
class BrakingOption;
class ControllerTypeManager;
class KartDynamicInvisiblySlider;
class SteerButtonsController;
class SwipeDetector;
class InputManager;
class JoystickController;
class KartDynamicInvisiblyJoystick;
class KartDynamicJoystick;
class KartFixedJoystick;
class KeyboardController;
class MobileSchemeControlBase;
class SchemeControl;
class SteerButtons;
class DriftBtn;

// The touch controls of a match on a client: the hub with the joystick scheme as its initial
// scheme, the two auto-accelerate schemes, the widget switch with the three sticks and the steer
// buttons, the swipe detector and the speed slider, the brake area under the fixed stick, the
// drift and brake buttons and the left and right layouts. The tuning is the schemes' own defaults.
struct MatchControls {
    Engine::GameObject* root = nullptr;
    InputManager* hub = nullptr;
    JoystickController* joystickScheme = nullptr;
    KeyboardController* keyboardScheme = nullptr;
    // The two auto-accelerate schemes, each with its brake option on its own object.
    AutoController* autoScheme = nullptr;
    SteerButtonsController* steerButtonsScheme = nullptr;
    BrakingOption* autoBraking = nullptr;
    BrakingOption* steerButtonsBraking = nullptr;
    SwipeDetector* swipeDetector = nullptr;
    KartDynamicInvisiblySlider* speedSlider = nullptr;
    ControllerTypeManager* widgetSwitch = nullptr;
    KartFixedJoystick* fixedJoystick = nullptr;
    KartDynamicJoystick* dynamicJoystick = nullptr;
    KartDynamicInvisiblyJoystick* invisibleJoystick = nullptr;
    SteerButtons* steerButtons = nullptr;
    DriftBtn* driftButton = nullptr;
    MobileSchemeControlBase* layouts = nullptr;

    // Builds the controls in the current scene.
    static MatchControls Build();
};

}  // namespace TarnwellKartPhysics
