#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Image;
}

// Fades its own image: out after 0.5 s (at creation when fadeOutOnStart), or in.
class FadeImage : public Engine::Component {
public:
    bool fadeOutOnStart = false;
    float fadeInDuration = 1;
    float fadeOutDuration = 1;

    // A time of exactly 1 means fadeInDuration.
    void FadeIn(float fadeInTime = 1);
    void FadeOut();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::UI::Image* _background = nullptr;
    Tweening::TweenHandle _fadeIn, _fadeOut;
};

namespace Marvane::UI {

// A short flash whenever its object is shown: in, hold, out.
class FadeOutImage : public Engine::Component {
public:
    float fadeInTime = 0.2f;
    float waitTime = 0.6f;
    float fadeOutTime = 0.2f;

    void Awake() override;
    void OnEnable() override;
    // Stops the fade-in; a fade-out already started runs on.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::UI::Image* _image = nullptr;
    Tweening::TweenHandle _fadeTween;
};

}  // namespace Marvane::UI
