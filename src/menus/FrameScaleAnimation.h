#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Image;
}

namespace Marvane::Contexts {

// Pops a frame in whenever its object is shown: from transparent at `_startScale` to opaque at
// scale one. Hidden, the frame stops where it stands; shown again, it starts over.
class FrameScaleAnimation : public Engine::Component {
public:
    Engine::UI::Image* _frame = nullptr;
    // Seconds of the scale-in.
    float _duration = 1;
    float _startScale = 2;
    // Seconds of the fade-in.
    float _alphaDuration = 0.15f;

    bool IsAnimating() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Stop();

    Tweening::TweenHandle _fade;
    Tweening::TweenHandle _scale;
};

}  // namespace Marvane::Contexts
