/*
 * Declares a component driven by the controls event, not by frames: the handler receives a record,
 * and the private switch applies it to the widgets and the hub below.
 */
#pragma once

#include "backend/staticdata/ControlsContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {

class InputManager;
class KartJoystick;
class SteerButtons;

// Shows the widgets of the player's control type and makes their scheme the hub's active one.
class ControllerTypeManager : public Engine::Component {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    // Plain pointers, not owned here; each may stay null, and the switch then passes over it.
    InputManager* inputManager = nullptr;
    KartJoystick* fixedJoystick = nullptr;
    KartJoystick* dynamicJoystick = nullptr;
    KartJoystick* dynamicInvisiblyJoystick = nullptr;
    SteerButtons* steerButtons = nullptr;

    Marvane::ControlType CurrentControlType() const { return _controlType; }
    void OnControlsChangedHandler(const ControlsData& data);

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Switch(const ControlsData& data);

    // Reads Joystick until a first record has been applied.
    Marvane::ControlType _controlType = Marvane::ControlType::Joystick;
    // 0 stands for no subscription.
    Engine::EventToken _controlsToken = 0;
};

}  // namespace TarnwellKartPhysics
