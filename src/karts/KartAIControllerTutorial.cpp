#include "karts/KartAIControllerTutorial.h"

#include <utility>

#include "app/Utilities.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartInput.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Marvane::AI {

void KartAIControllerTutorial::FollowPath(const std::vector<Engine::Transform*>& waypoints,
                                          std::function<void()> onComplete) {
    _index = 0;
    _waypoints.assign(waypoints.begin(), waypoints.end());
    _followPathCallback = std::move(onComplete);
    Move();
}

void KartAIControllerTutorial::Move() {
    // A waypoint removed from the scene is passed over.
    while (_index < static_cast<int>(_waypoints.size()) && !_waypoints[_index]) ++_index;
    if (_index >= static_cast<int>(_waypoints.size())) return;
    // The tutorial's requests are few and far between: no request gate.
    _movement.SetPathTarget(_waypoints[_index]->position(), MovementType::Patroling);
    ++_index;
}

void KartAIControllerTutorial::Update() {
    if (!CanThink() || _stopped) return;
    _movement.Update();
}

void KartAIControllerTutorial::OnReachedEndOfPathHandler() {
    // The old path's end is still seen every step until the next path arrives; counting those
    // would pass over the waypoints in between.
    if (_movement.PathPending) return;
    if (_index < static_cast<int>(_waypoints.size())) {
        Move();
        return;
    }
    // The end stays reached while the kart waits there: the completion runs once.
    if (auto callback = std::exchange(_followPathCallback, nullptr)) callback();
}

void KartAIControllerTutorial::Stop() {
    _stopped = true;
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    if (kart == nullptr) return;
    if (auto* driver = kart->GetComponent<TarnwellKartPhysics::BasicWaypointFollowerDrift>())
        Engine::Object::Destroy(driver);
    // The kart may be gone by the next frame (a revive replaces it): nothing is added then.
    Engine::Ref<TarnwellKartPhysics::Kart> target(kart);
    Utilities::DoActionNextFrame([target] {
        if (TarnwellKartPhysics::Kart* still = target.Get()) still->gameObject()->AddComponent<TarnwellKartPhysics::KartInput>();
    });
}

}  // namespace Marvane::AI
