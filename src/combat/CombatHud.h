#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::UI {
class CanvasScaler;
}

namespace Marvane {

class BoosterButton;
class BuffPanel;
class WeaponAimUI;
class WeaponButton;

// The combat part of the match HUD on the gameplay canvas: the weapon and booster buttons, the
// aim marker and the buff panel. It is hidden and shown as a whole, which stops its widgets' routines and starts
// them again. On the match server it builds no widget and switches every canvas renderer of the
// scene off.
class CombatHud : public Engine::Component {
public:
    Engine::UI::CanvasScaler* canvasScaler = nullptr;
    WeaponButton* weaponButton = nullptr;
    BoosterButton* boosterButton = nullptr;
    WeaponAimUI* weaponAim = nullptr;
    BuffPanel* buffPanel = nullptr;

    // The gameplay canvas with the HUD under it; built before the own kart spawns.
    static CombatHud* Build(Engine::Transform* parent = nullptr);

    void Show();
    void Hide();
    bool IsShown() const;

    bool WantsUpdate() const override { return false; }

private:
    Engine::GameObject* _root = nullptr;
};

}  // namespace Marvane
