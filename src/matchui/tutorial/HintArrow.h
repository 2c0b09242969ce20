#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Marvane {

class KartManager;

// The 3D arrow of the match lesson over its current target: it bobs up and down without end
// and turns to face the own kart.
class HintArrow : public Engine::Component {
public:
    // Metres up and down from where a bob starts.
    float yOffset = 2;
    // Seconds of one way up or down.
    float animationDuration = 2;
    // Euler angles applied in the arrow's own space after it faced the own kart.
    Engine::Vector3 rotation{90, 0, 0};

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

    // Kills the running bob and starts again from the arrow's local height now.
    void StartAnimation();
    // Kills every tween on the arrow's transform.
    void KillTweens();

private:
    void MoveUp();
    void MoveDown();

    KartManager* _kartManager = nullptr;
};

}  // namespace Marvane
