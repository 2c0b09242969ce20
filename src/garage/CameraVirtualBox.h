#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Collider;
}
namespace Engine::UI {
class Camera;
}

namespace Marvane::Contexts {

class Kart3dRendererContext;

// Fits the preview camera to the kart model: four boxes probe around a virtual box whose size
// grows with the field of view, and the view widens by 10 % of its initial value per step (at
// most `maxTries` steps) until no probe touches the model. Runs one frame after each new model.
class CameraVirtualBox : public Engine::Component {
public:
    Engine::Ref<Kart3dRendererContext> rendererContext;
    Engine::Ref<Engine::UI::Camera> Camera;
    Engine::Ref<Engine::UI::Camera> SkinsCamera;
    // Seconds of the refit tween; 0 or less sets the views at once.
    float animationDuration = 0;
    Engine::Vector3 initialSize{7, 7, 7};
    Engine::Vector3 size{7, 7, 7};
    float initialFOV = 60;
    float currentFOV = 60;
    float skinsCurrentFOV = 60;
    float skinsInitialY = 0;
    float skinsCurrentY = 0;
    float stepPercentage = 0.1f;
    int maxTries = 10;
    // Also refit from the physics step while a probe touches something.
    bool realtimeUpdate = false;
    bool startedRecalculating = false;
    bool left = false, right = false, up = false, down = false;

    // Whether any probe finds a collider at the current field of view.
    bool IsOverlaping();
    // Widens the view step by step until the model fits, then applies it.
    void Recalculate();

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    Engine::Routine DelayedRecalculate();
    bool Probe(Engine::Vector3 center, Engine::Vector3 halfExtents);
    void KillTweens();

    std::array<Engine::Collider*, 10> colliders{};
    Engine::Ref<Kart3dRendererContext> _subscribed;
};

}  // namespace Marvane::Contexts
