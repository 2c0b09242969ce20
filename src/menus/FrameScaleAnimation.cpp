/*
 * Runs a fade and a scale tween side by side on one frame. Enabling kills what is left of the last
 * pair before starting a new one, so two pairs never pull at the same frame.
 */
#include "menus/FrameScaleAnimation.h"

#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane::Contexts {

bool FrameScaleAnimation::IsAnimating() const {
    return (_fade && _fade->IsActive()) || (_scale && _scale->IsActive());
}

void FrameScaleAnimation::OnEnable() {
    if (!_frame) return;
    Stop();
    // The start pose is set before the tweens are created. With the default durations the frame is
    // opaque after 0.15 s and still shrinking until 1 s.
    _frame->color.a = 0;
    _frame->transform()->SetLocalScale({_startScale, _startScale, _startScale});
    _fade = Tweening::DOFade(_frame, 1, _alphaDuration);
    _fade->SetEase(Tweening::Ease::InSine);
    _scale = Tweening::DOScale(_frame->transform(), 1, _duration);
    _scale->SetEase(Tweening::Ease::OutSine);
}

void FrameScaleAnimation::OnDisable() { Stop(); }

void FrameScaleAnimation::OnDestroy() { Stop(); }

// Killed where they stand, not completed.
void FrameScaleAnimation::Stop() {
    if (_fade) _fade->Kill(false);
    if (_scale) _scale->Kill(false);
    _fade.reset();
    _scale.reset();
}

}  // namespace Marvane::Contexts
