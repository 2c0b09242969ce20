/*
 * Implements the two fader styles as tweens on their images and texts. Init fills in the
 * translated caption and, for the circle, records the resting position that the later wipes are
 * measured from. A new request first kills the style's running tweens, and follow-up steps hang on
 * tween completion, where the objects are tested again because they may be gone by then.
 */
#include "app/fading/FadeStyles.h"

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane::Contexts::FadingSettings {

using Tweening::Ease;
using Tweening::TweenManager;

namespace {
// Without a localization service the caption falls back to the default string.
std::string Translate(const std::string& key) {
    auto* localization = ServiceLocator::Get<LocalizationManager>();
    return localization ? localization->GetTranslation(key) : LocalizationManager::DEFAULT_STRING;
}
}  // namespace

void SimpleFade::Init() {
    if (_title) _title->text = Translate("gameplay_ui_destroyed_vehicle");
}

void SimpleFade::FadeInFadeOut(float fadeInDelay, float fadeInTime, float fadeOutTime) {
    // This also ends a pending fade-out of an earlier request, which would otherwise pull the
    // alpha down against the new fade-in.
    if (_background) TweenManager::KillByTarget(_background.Get());
    if (_title) TweenManager::KillByTarget(_title.Get());
    Engine::Ref<SimpleFade> self(this);
    if (_background) {
        Engine::Ref<Engine::UI::Image> background(_background);
        Tweening::DOFade(_background.Get(), 1, fadeInTime)
            ->SetEase(Ease::InOutSine)
            .SetDelay(fadeInDelay)
            .OnComplete([self, background, fadeOutTime] {
                if (!self || !background) return;
                // With fadeOutTime 1 the background starts 0.5 s after full cover and is gone at
                // 1.5 s; the caption starts at once and is gone at 0.8 s.
                Tweening::DOFade(background.Get(), 0, fadeOutTime)->SetEase(Ease::InOutSine).SetDelay(0.5f);
            });
    }
    if (_title) {
        Engine::Ref<Engine::UI::Text> title(_title);
        Tweening::DOFade(_title.Get(), 1, fadeInTime)
            ->SetEase(Ease::InOutSine)
            .SetDelay(fadeInDelay)
            .OnComplete([self, title, fadeOutTime] {
                if (!self || !title) return;
                Tweening::DOFade(title.Get(), 0, 0.8f * fadeOutTime)->SetEase(Ease::InOutSine);
            });
    }
}

void SimpleFade::OnDestroy() {
    if (_background) TweenManager::KillByTarget(_background.Get());
    if (_title) TweenManager::KillByTarget(_title.Get());
}

void CircleFade::KillCircleTweens() {
    // Tweens are found by target. The wipe moves the transform, so killing those of the image
    // alone would leave it running.
    if (_circleImage) {
        TweenManager::KillByTarget(_circleImage.Get());
        TweenManager::KillByTarget(_circleImage->transform());
    }
}

void CircleFade::Init() {
    if (_circleImage)
        if (auto* rect = _circleImage->rectTransform()) _defaultAnchorPos = rect->anchoredPosition;
    if (_loaderText) _loaderText->text = Translate("tips_text_loading") + "...";
}

void CircleFade::FadeIn(float time, std::function<void()> onFadeIn) {
    if (!_circleImage) return;
    KillCircleTweens();
    _circleImage->color = Engine::Color::Black();
    gameObject()->SetActive(true);
    _circleImage->gameObject()->SetActive(true);
    Engine::Ref<CircleFade> self(this);
    Tweening::DOAnchorPos(_circleImage->rectTransform(), {0, 0}, time)
        ->SetEase(Ease::InOutSine)
        .OnComplete([self, onFadeIn] {
            // The callback runs even if the style is gone, and the style is looked up only
            // afterwards because the callback may destroy it.
            if (onFadeIn) onFadeIn();
            if (CircleFade* fade = self.Get(); fade && fade->_loaderGroup) fade->_loaderGroup->SetActive(true);
        });
}

void CircleFade::FadeOut(float time) {
    KillCircleTweens();
    if (_loaderGroup) _loaderGroup->SetActive(false);
    if (!_circleImage) return;
    Engine::Ref<CircleFade> self(this);
    // The circle leaves on the side opposite its entry: from a resting place of (1200, 0) it exits
    // to (-1200, 0). Once hidden it is put back at (1200, 0), so the next FadeIn enters from the
    // same side.
    Tweening::DOAnchorPos(_circleImage->rectTransform(), -_defaultAnchorPos, time)
        ->SetEase(Ease::InOutSine)
        .OnComplete([self] {
            CircleFade* fade = self.Get();
            if (!fade || !fade->_circleImage) return;
            fade->gameObject()->SetActive(false);
            fade->_circleImage->gameObject()->SetActive(false);
            fade->_circleImage->rectTransform()->SetAnchoredPosition(fade->_defaultAnchorPos);
        });
}

void CircleFade::OnDestroy() { KillCircleTweens(); }

}  // namespace Marvane::Contexts::FadingSettings
