#pragma once

#include <functional>
#include <vector>

#include "karts/KartAIController.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}

namespace Marvane::AI {

// The tutorial's opponent: no state machine, no item use, no zone or crowd checks. It drives the
// waypoints the tutorial hands it, one after the other, and stands still for good once stopped.
class KartAIControllerTutorial : public KartAIController {
public:
    // Drives to each waypoint in turn from the first, then runs `onComplete` once.
    void FollowPath(const std::vector<Engine::Transform*>& waypoints, std::function<void()> onComplete);
    // Ends all driving: the driver goes, and from the next frame a plain input holds the kart's
    // inputs at zero.
    void Stop();

    void Update() override;
    void OnReachedEndOfPathHandler() override;

    int Index() const { return _index; }
    bool Stopped() const { return _stopped; }

protected:
    void InitStates() override {}

private:
    void Move();

    std::function<void()> _followPathCallback;
    std::vector<Engine::Ref<Engine::Transform>> _waypoints;
    int _index = 0;
    bool _stopped = false;
};

}  // namespace Marvane::AI
