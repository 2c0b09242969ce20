/*
 * Puts the on-screen widget of the player's control type in place and hands its scheme to the
 * input hub. Start subscribes to the controls event and then applies the record that already
 * exists; later changes arrive through the same handler. Each pass hides the four widgets, shows
 * one at most and then sets the scheme.
 */
#include "karts/ControllerTypeManager.h"

#include <exception>
#include <string>

#include "app/ServiceLocator.h"
#include "karts/ControlsSubscription.h"
#include "karts/ControlWidgets.h"
#include "karts/InputManager.h"
#include "karts/KartJoysticks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace TarnwellKartPhysics {

namespace {
void SetShown(Engine::Component* widget, bool shown) {
    // Switch passes its pointers unchecked, so an unset widget is skipped here.
    if (widget != nullptr && widget->gameObject() != nullptr) widget->gameObject()->SetActive(shown);
}
}  // namespace

void ControllerTypeManager::Start() {
    _controlsToken = InputManager::OnControlsChanged.Subscribe([this](const ControlsData& data) { OnControlsChangedHandler(data); });
    // Without a signed-in player there is no record, and the widgets stay as they are until the
    // first notice.
    if (const ControlsData* current = ControlsSubscription::CurrentControls()) OnControlsChangedHandler(*current);
}

void ControllerTypeManager::OnDestroy() {
    // The handler captures this, so it must leave the static event before the component goes.
    InputManager::OnControlsChanged.Unsubscribe(_controlsToken);
    _controlsToken = 0;
}

void ControllerTypeManager::OnControlsChangedHandler(const ControlsData& data) {
    Engine::Debug::Log("<color=green>ControllerTypeManager OnControlsChangedHandler</color>");
    try {
        Switch(data);
    } catch (const std::exception& e) {
        // A standard exception ends here as a log line and does not reach whoever raised the
        // event.
        Engine::Debug::LogError(std::string("Error during switching controls: ") + e.what());
    }
}

void ControllerTypeManager::Switch(const ControlsData& data) {
    _controlType = data.controlType;
    // Hiding comes before the choice, so the previous type's widget cannot stay on screen
    // whichever case follows, the default one included.
    SetShown(fixedJoystick, false);
    SetShown(dynamicJoystick, false);
    SetShown(dynamicInvisiblyJoystick, false);
    SetShown(steerButtons, false);
    ControllerType* scheme = nullptr;
    bool changeScheme = true;
    switch (data.controlType) {
        case Marvane::ControlType::Joystick: {
            KartJoystick* shown = data.fixedJoystick ? fixedJoystick : dynamicJoystick;
            SetShown(shown, true);
            scheme = shown ? shown->GetControllerType() : nullptr;
            break;
        }
        case Marvane::ControlType::Swipes:
            SetShown(dynamicInvisiblyJoystick, true);
            scheme = dynamicInvisiblyJoystick ? dynamicInvisiblyJoystick->GetControllerType() : nullptr;
            break;
        case Marvane::ControlType::SteerButtons:
            SetShown(steerButtons, true);
            scheme = steerButtons ? steerButtons->controllerType : nullptr;
            break;
        default:  // DynamicJoystick and Gyroscope show nothing and keep the scheme
            changeScheme = false;
            // The flag matters only here: it tells a type that keeps the scheme on purpose from a
            // widget that has none to give.
            break;
    }
    // A widget without a scheme leaves the active one.
    if (changeScheme && inputManager != nullptr && scheme != nullptr) inputManager->SetControllerType(scheme);
}

}  // namespace TarnwellKartPhysics
