/*
 * Runs image fades as tweens. FadeImage keeps its tween handles so that its destruction can kill
 * them, while FadeOutImage starts its flash afresh on each enable.
 */
#include "app/fading/FadeImage.h"

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

void FadeImage::Awake() {
    _background = GetComponent<Engine::UI::Image>();
    if (fadeOutOnStart) FadeOut();
}

void FadeImage::FadeOut() {
    if (!_background) return;
    _fadeOut = Tweening::DOFade(_background, 0, fadeOutDuration);
    _fadeOut->SetEase(Tweening::Ease::InOutSine).SetDelay(0.5f);
}

void FadeImage::FadeIn(float fadeInTime) {
    if (!_background) return;
    // The default argument 1 selects the configured time: with fadeInDuration 3, FadeIn() takes 3
    // s and FadeIn(0.5f) takes 0.5 s.
    float duration = fadeInTime == 1 ? fadeInDuration : fadeInTime;
    _fadeIn = Tweening::DOFade(_background, 1, duration);
    _fadeIn->SetEase(Tweening::Ease::InOutSine);
}

void FadeImage::OnDestroy() {
    if (_fadeIn) _fadeIn->Kill();
    if (_fadeOut) _fadeOut->Kill();
}

namespace Marvane::UI {

void FadeOutImage::Awake() { _image = GetComponent<Engine::UI::Image>(); }

void FadeOutImage::OnEnable() {
    if (!_image) return;
    _image->color.a = 0;
    // The callback holds copies of what it needs. With the default times alpha reaches 1 at 0.2 s,
    // holds until 0.8 s and is 0 at 1 s.
    Engine::Ref<Engine::UI::Image> image(_image);
    float out = fadeOutTime, wait = waitTime;
    _fadeTween = Tweening::DOFade(_image, 1, fadeInTime);
    _fadeTween->OnComplete([image, out, wait] {
        if (auto* i = image.Get()) Tweening::DOFade(i, 0, out)->SetDelay(wait);
    });
}

void FadeOutImage::OnDisable() {
    if (_fadeTween) _fadeTween->Kill();
}

}  // namespace Marvane::UI
