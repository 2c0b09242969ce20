#pragma once

#include <memory>

#include "platform/engine/Event.h"

namespace Marvane {

class GameplayManager;

// Lightens the dedicated match server's scene once the round starts: it never draws, so meshes,
// particle renderers and small decorations go, then the assets nothing uses any more. Colliders,
// rigid bodies and gameplay components stay, so physics and the rules run as on a client.
// Owned by the host session; stripping happens once, at the first round start it sees.
class ServerOptimizer {
public:
    // `gameplayManager`: the match service whose round start triggers the stripping; none does nothing.
    explicit ServerOptimizer(GameplayManager* gameplayManager);
    ~ServerOptimizer();
    ServerOptimizer(const ServerOptimizer&) = delete;
    ServerOptimizer& operator=(const ServerOptimizer&) = delete;

    // Strips now when the round is already running, else at its start.
    void Init();
    // Strips the loaded scenes (dedicated match server only; the in-app host keeps its scene).
    void Optimize();
    // Stops waiting for the round start.
    void Dispose();

private:
    void Unsubscribe();

    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _roundStartedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
