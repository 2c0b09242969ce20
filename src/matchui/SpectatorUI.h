#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Kart;
class KartCameraManager;
}  // namespace TarnwellKartPhysics

namespace Marvane {

class DragArea;
class GameplayManager;
class SpectatorModeController;

// The controls a defeated player watches the match with: previous and next player, the watched
// kart's name, a drag strip that orbits the camera and an exit to the results. Its own object
// stays active so that it hears the spectator; the controls are hidden until spectating starts.
class SpectatorUI : public Engine::Component {
public:
    Engine::UI::Button* _previous = nullptr;
    Engine::UI::Button* _next = nullptr;
    Engine::UI::Button* _exit = nullptr;
    DragArea* rearViewTog = nullptr;
    // Shows a player's chosen name: set as plain text, never as rich text.
    Engine::UI::Text* _playerName = nullptr;

    // Shows or hides the buttons, the name and the drag strip together.
    void SetState(bool visible);

    void OnPreviousClick();
    void OnNextClick();
    // Hides the controls and ends the match for this player, forced (a client may end its own).
    void OnExitClick();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnKartChanged(const TarnwellKartPhysics::Kart* kart);
    TarnwellKartPhysics::KartCameraManager* Camera() const;

    GameplayManager* _gameplayManager = nullptr;
    SpectatorModeController* _spectator = nullptr;
    Engine::Ref<TarnwellKartPhysics::KartCameraManager> _camera;
    Engine::EventToken _spectateToken = 0, _kartChangedToken = 0, _cameraToken = 0;
};

}  // namespace Marvane
