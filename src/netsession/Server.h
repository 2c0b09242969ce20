#pragma once

#include "platform/engine/Event.h"

namespace Marvane {
class SceneManager;
}  // namespace Marvane

namespace Core::Networking {

// The one place where any peer turns the start of the match into the round start of the match
// rules: the host from its start sequence, every client when MatchStarted arrives.
class Server {
public:
    // Created on first use; the match and scene services are those of the registry at each call,
    // so a rebuilt registry (a test's next engine) leaves nothing stale.
    static Server& Instance();
    // Drops the instance (the services it holds are gone with the registry).
    static void Reset();

    // Runs OnPlayersFoundHandler.
    void StartMatch();
    // Starts the round; while a scene is still loading the start waits for that load to
    // complete and then runs once, so no peer is left without a round.
    void OnPlayersFoundHandler();
    // A start is waiting for a scene load.
    bool IsStartDeferred() const { return _deferredToken != 0; }

    ~Server();

private:
    Server() = default;
    void StartRoundNow();

    // The scene service the deferred start waits on, and its subscription.
    Marvane::SceneManager* _deferredOn = nullptr;
    Engine::EventToken _deferredToken = 0;
};

}  // namespace Core::Networking
