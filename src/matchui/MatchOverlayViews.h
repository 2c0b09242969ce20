#pragma once

namespace TarnwellKartPhysics {
class HUDDialogContext;
}

namespace Marvane {

class PlayersCounterContext;
class SpectatorUI;
class UnstuckOverlay;

// The match HUD's overlays (the spectator controls, the unstuck overlay and the players counter)
// and the view templates of the pause screen and the disconnect popup, built in code.
class MatchOverlayViews {
public:
    struct Overlays {
        SpectatorUI* spectator = nullptr;
        UnstuckOverlay* unstuck = nullptr;
        PlayersCounterContext* playersCounter = nullptr;
    };
    // Under the HUD's root ("SpectatorUI", "UnstuckOverlay", "PlayersCounter"); they wake with
    // the HUD's object.
    static Overlays Build(TarnwellKartPhysics::HUDDialogContext* hud);
    // "PauseDialog" and "DisconnectDialog". Once per process; again changes nothing.
    static void RegisterDialogs();
};

}  // namespace Marvane
