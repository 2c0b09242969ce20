/*
 * Scales the button with tweens started by pointer events. A press or release first kills the
 * tween that is running and then starts its own; the release takes half the press time, 0.15 s
 * against 0.3 s.
 */
#include "matchui/SteerBtnAnimation.h"

#include "platform/tween/TweenExtensions.h"
#include "platform/ui/PointerEventTrigger.h"

namespace Marvane {

void SteerBtnAnimation::Awake() {
    _trigger = btnEventTrigger;
    if (btnEventTrigger == nullptr) return;
    Engine::Ref<SteerBtnAnimation> self(this);
    btnEventTrigger->pointerDown.Subscribe([self] {
        if (SteerBtnAnimation* animation = self.Get()) {
            animation->KillTweens();
            animation->_scaleIn = Tweening::DOScale(animation->transform(), PressedScale, PressDuration);
            animation->_scaleIn->SetEase(Tweening::Ease::InOutSine);
        }
    }, this);
    btnEventTrigger->pointerUp.Subscribe([self] {
        if (SteerBtnAnimation* animation = self.Get()) {
            animation->KillTweens();
            animation->_scaleOut = Tweening::DOScale(animation->transform(), 1.0f, PressDuration / 2);
            animation->_scaleOut->SetEase(Tweening::Ease::InOutSine);
        }
    }, this);
}

// Two live tweens would both write the same scale, so a quick tap must end the growth before the
// shrink begins. Empty handles are skipped, which lets the first press call this too.
void SteerBtnAnimation::KillTweens() {
    if (_scaleIn) _scaleIn->Kill();
    if (_scaleOut) _scaleOut->Kill();
    _scaleIn.reset();
    _scaleOut.reset();
}

void SteerBtnAnimation::OnDestroy() {
    KillTweens();
    if (auto* trigger = _trigger.Get()) {
        trigger->pointerDown.UnsubscribeOwner(this);
        trigger->pointerUp.UnsubscribeOwner(this);
    }
}

}  // namespace Marvane
