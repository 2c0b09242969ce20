#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}

namespace Marvane {

class GameplayManager;
class ObjectivesController;
class TutorialManager;
struct Objective;

// The 3D arrow in front of the camera that points at the current zone (in the tutorial: at the
// current step's target). It turns only about the vertical; whether it shows is decided by the
// objectives and the objective panel.
class ObjectiveArrow : public Engine::Component {
public:
    // The template the gameplay settings name for it.
    static constexpr const char* TemplateName = "ObjectiveArrow";

    // Euler degrees added after aiming.
    Engine::Vector3 _angleOffset{};

    bool IsTracking() const { return _isTracking; }
    void SetTracking(bool tracking) { _isTracking = tracking; }
    Engine::Transform* Target() const { return _target.Get(); }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void PlaceForCamera();
    void Bind();

    bool _isTracking = false;
    Engine::Ref<Engine::Transform> _target;
    GameplayManager* _gameplayManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    ObjectivesController* _objectives = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
