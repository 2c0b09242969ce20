#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace Engine {
class Transform;
}

namespace Marvane {

class GameplayManager;

// The lifetime countdown over a dropped weapon's pickup, on a world-space canvas inside it. It
// turns to face the kart camera and shows the whole seconds left; the match server switches it
// off.
class PowerupCountdownPanel : public Engine::Component {
public:
    // The seconds label.
    Engine::Ref<Engine::UI::Text> text;

    // Counts `seconds` down from now and shows the label.
    void SetCountdown(float seconds);
    // Seconds left; 0 or less once run out.
    float Countdown() const { return _countdown; }
    // The match's kart camera transform, or none.
    Engine::Transform* CameraTransform() const;

    void Start() override;
    void Update() override;

private:
    float _countdown = 0;
    GameplayManager* _gameplayManager = nullptr;
};

}  // namespace Marvane
