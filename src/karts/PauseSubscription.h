#pragma once

#include <functional>

#include "platform/engine/Event.h"

namespace Marvane {
class GameplayManager;
class PauseController;
}  // namespace Marvane

namespace TarnwellKartPhysics {

// A listener's place on the match's pause notice. The pause controller belongs to the gameplay
// service and can be replaced with the match, so leaving checks it is still the one joined.
class PauseSubscription {
public:
    PauseSubscription() = default;
    PauseSubscription(const PauseSubscription&) = delete;
    PauseSubscription& operator=(const PauseSubscription&) = delete;
    ~PauseSubscription() { Leave(); }

    // Joins the current match's pause notice (nothing without a match); leaves an earlier one.
    void Join(std::function<void(bool)> handler);
    void Leave();
    bool Joined() const { return _token != 0; }

private:
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Marvane::PauseController* _pause = nullptr;
    Engine::EventToken _token = 0;
};

}  // namespace TarnwellKartPhysics
