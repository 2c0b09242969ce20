#pragma once

#include "platform/engine/Event.h"

namespace Marvane {

class GameplayManager;

// The pause dialog's local flag: the match never stops for the others, but this client's controls
// and the service stations wait while it is set. The round's end clears it.
class PauseController {
public:
    explicit PauseController(GameplayManager* gameplayManager);
    ~PauseController();

    bool IsOnPause() const { return _isOnPause; }
    // Raises IsOnPauseChanged with the value, also when it does not change.
    void SetIsOnPause(bool value);
    Engine::Event<bool> IsOnPauseChanged;

    void Init();
    void Dispose();

private:
    bool _isOnPause = false;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _roundFinishedToken = 0;
};

}  // namespace Marvane
