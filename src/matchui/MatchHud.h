#pragma once

namespace Engine {
class GameObject;
}

namespace Marvane {

// The gameplay scene's HUD object: the ping indicator and the objective HUD (panel, countdown,
// zone info). A client's alone: the match server shows nothing.
class MatchHud {
public:
    static Engine::GameObject* Build();
};

}  // namespace Marvane
