#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Image;
}

namespace Marvane {

// A lobby slot's loading look, each time its object is shown: the frame empties over a random
// time, then the helmet and the kart pulse once together. Hidden, the tweens stop where they stand.
class MatchmakingLobbyItemAnimation : public Engine::Component {
public:
    Engine::UI::Image* _frame = nullptr;
    Engine::Transform* _helmet = nullptr;
    Engine::Transform* _car = nullptr;
    // Seconds; the frame's emptying takes a time drawn from this range.
    float _loadingDurationMin = 0.2f;
    float _loadingDurationMax = 3.5f;
    // Seconds of the whole pulse, half up and half down.
    float _shakeScaleDuration = 0.3f;
    float _scale = 1.2f;

    bool IsAnimating() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Shake();
    void Stop();

    Tweening::TweenHandle _fill;
    Tweening::TweenHandle _helmetTween;
    Tweening::TweenHandle _carTween;
};

}  // namespace Marvane
