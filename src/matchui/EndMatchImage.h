#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace Engine {
class RectTransform;
}

namespace Marvane::Contexts {

// An image of the end screens that pops in, shakes, holds and shrinks away; the view decides
// when and for how long.
class EndMatchImage : public Engine::Component {
public:
    // Seconds of the shake.
    float shakeDuration = 0.15f;
    float shakeStrength = 1;
    // Shakes per second.
    int shakeVibro = 10;

    // Scale to 1 over `duration` seconds, the shake, a pause of `duration`, then scale to 0 over
    // `duration` less the shake's time. Replaces a running animation.
    void StartAnimation(float duration);
    bool IsAnimating() const { return _sequence && _sequence->IsActive(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::RectTransform* _transform = nullptr;
    Tweening::SequenceHandle _sequence;
};

// The view's cue for the image on the same object: each time the object is shown, the image
// starts from nothing and plays its animation over `duration` seconds.
class EndMatchImageOnEnable : public Engine::Component {
public:
    float duration = 0.5f;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane::Contexts
