#pragma once

namespace Engine {
class GameObject;
}

namespace TarnwellKartPhysics {
class HUDDialogContext;
}

namespace Marvane {

class DamageIndicationController;
class FeedbackController;
class FloatingTextController;

// The gameplay scene's damage feedback, a client's alone: the feedback hub with its sets (the
// hit zoom on the follow camera, the landing shake, the health flashes and the sets the
// countdowns, objective timer, points and round start play), the floating-number controller with
// its five sets, their pools and the two anchors, and the damage arrow on the HUD with one
// position preset per camera view.
class DamageFeedbackViews {
public:
    struct Built {
        Engine::GameObject* root = nullptr;
        FeedbackController* feedback = nullptr;
        FloatingTextController* floatingTexts = nullptr;
        DamageIndicationController* damageIndication = nullptr;
    };
    // The arrow goes on the HUD's canvas (none: under the feedback's own root).
    static Built Build(TarnwellKartPhysics::HUDDialogContext* hud);
};

}  // namespace Marvane
