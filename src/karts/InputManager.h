#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {

// The gameplay scene's input hub. The weapon and booster presses are process-wide notices: the
// on-screen buttons and the schemes raise them, the own kart's weapon and booster slots listen.
class InputManager : public Engine::Component {
public:
    static inline Engine::Event<> OnWeaponPressCallback;
    static inline Engine::Event<> OnBoosterPressCallback;

    static void PressWeaponMobile() { OnWeaponPressCallback.Raise(); }
    static void PressBoosterMobile() { OnBoosterPressCallback.Raise(); }

    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
