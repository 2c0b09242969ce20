#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class SceneSystem;
class Transform;
}

namespace Marvane {

class GameplayManager;
class TrainMovement;

// Where a map's train runs: the host creates the train entity at round start, turned as this
// object, and starts its first run from `startPoint` to `targetPoint`.
class TrainSetup : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> startPoint;
    Engine::Ref<Engine::Transform> targetPoint;
    // The network template of the train.
    std::string trainTemplate = "Train";

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void SpawnTrain();
    // The game's train entity template "Train": a kinematic body with its box, steam at both
    // ends, the grid obstacle and the train's behaviour; kept when one is registered already.
    static void RegisterTemplate(Engine::SceneSystem& scenes);
    // The train this setup created; none before the round.
    TrainMovement* Train() const { return _train.Get(); }

private:
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _roundStartedToken = 0;
    Engine::Ref<TrainMovement> _train;
};

// Creates a train object from its template as a child, locally and after a delay: a train for
// show that no run drives.
class TrainCreator : public Engine::Component {
public:
    std::string trainTemplate = "Train";
    // Seconds.
    float creationDelay = 5.0f;

    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine CreateAfterDelay();
};

}  // namespace Marvane
