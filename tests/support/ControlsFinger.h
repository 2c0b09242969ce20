#pragma once

#include "karts/ControllerTypeManager.h"
#include "karts/KartJoysticks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/EventSystem.h"

namespace MarvaneTest::Finger {

// A player's finger on the match's touch controls, through the widgets' own pointer steps.
// Points on a stick are given in its background's radii from the background's centre: (0, 1)
// is straight up at the rim, and a point past the rim reads as the rim in its direction.

inline Engine::UI::PointerEventData On(const Engine::UI::OnScreenJoystick& stick, Engine::Vector2 radii) {
    Engine::UI::PointerEventData data;
    if (stick.background == nullptr) return data;
    stick.background->SyncLayoutUpwards();
    const Engine::Vector3 centre = stick.background->position();
    data.position = Engine::Vector2{centre.x + radii.x * stick.background->sizeDelta.x * 0.5f,
                                    centre.y + radii.y * stick.background->sizeDelta.y * 0.5f};
    return data;
}

// Down on the stick's centre (a dynamic stick's background comes to the finger), then across to
// `radii`; the stick holds there until the finger moves or lifts.
inline void Hold(TarnwellKartPhysics::KartJoystick& stick, Engine::Vector2 radii) {
    auto down = On(stick, {0, 0});
    stick.OnPointerDown(down);
    auto to = On(stick, radii);
    stick.OnDrag(to);
}

inline void Move(TarnwellKartPhysics::KartJoystick& stick, Engine::Vector2 radii) {
    auto to = On(stick, radii);
    stick.OnDrag(to);
}

inline void Lift(TarnwellKartPhysics::KartJoystick& stick) {
    auto up = On(stick, stick.Direction());
    stick.OnPointerUp(up);
}

// A button's pointer down and up.
inline void Press(Engine::UI::IPointerDownHandler& button) {
    Engine::UI::PointerEventData data;
    button.OnPointerDown(data);
}
inline void Release(Engine::UI::IPointerUpHandler& button) {
    Engine::UI::PointerEventData data;
    button.OnPointerUp(data);
}

// The stick the widget switch shows for the joystick control type: the fixed one or the
// dynamic one; none when neither is shown.
inline TarnwellKartPhysics::KartJoystick* ShownStick(const TarnwellKartPhysics::ControllerTypeManager& widgets) {
    for (TarnwellKartPhysics::KartJoystick* stick :
         {static_cast<TarnwellKartPhysics::KartJoystick*>(widgets.fixedJoystick),
          static_cast<TarnwellKartPhysics::KartJoystick*>(widgets.dynamicJoystick)})
        if (stick != nullptr && stick->gameObject()->activeInHierarchy()) return stick;
    return nullptr;
}

}  // namespace MarvaneTest::Finger
