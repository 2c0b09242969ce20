#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}
namespace Marvane::Model {
class AppModel;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;
class KartManager;

// Moves a kart stuck against scenery to the nearest free main-road point once it has stayed within
// 1 m for the unstuck duration without being hit. One without an owner watches the local player's
// kart; each bot's movement owns one for its kart.
class UnstuckController {
public:
    static constexpr const char* ROAD_NAME = "CapsuleForMainRoads";
    static constexpr float DISTANCE_THRESHOLD = 1.0f;      // m the kart may move while counting
    static constexpr float NEARBY_KARTS_THRESHOLD = 7.0f;  // m, a road point this close to a kart is taken

    UnstuckController(KartManager* karts, GameplayManager* gameplay);
    UnstuckController(TarnwellKartPhysics::Kart* owner, KartManager* karts, GameplayManager* gameplay);
    ~UnstuckController();
    UnstuckController(const UnstuckController&) = delete;
    UnstuckController& operator=(const UnstuckController&) = delete;

    // True when the local player's countdown starts, false once their kart has been moved.
    Engine::Event<bool> OnOverlayTriggered;
    Engine::Event<> OnCancelled;

    // Seconds left of the running countdown; 0 when none runs.
    float UnstuckProgress() const { return _progress; }
    // The owner kart, or the local player's kart for the watcher without one.
    TarnwellKartPhysics::Kart* Owner() const;
    // Seconds, from the gameplay settings (6 by default).
    int UnstuckDuration() const;

    // Starts, or restarts from the present position, the countdown for Owner.
    void Unstuck();
    void Cancel();

private:
    void Tick();
    void Finish();
    void StopTimer();
    void Collect(Engine::Transform* node);

    Engine::Ref<TarnwellKartPhysics::Kart> _owner;
    bool _hasOwner = false;
    KartManager* _karts;
    GameplayManager* _gameplay;
    Engine::Ref<TarnwellKartPhysics::Kart> _counting;  // the kart of the running countdown
    Engine::Ref<Model::AppModel> _root;
    Engine::Vector3 _startPosition;
    Engine::Vector3 _targetPosition;
    std::vector<Engine::Transform*> _points;
    float _progress = 0.0f;
    Engine::EventToken _tickToken = 0, _roundToken = 0, _damageToken = 0, _dieToken = 0;
};

}  // namespace Marvane
