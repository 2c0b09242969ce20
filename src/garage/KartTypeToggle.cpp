/*
 * Switches the look of two kinds of kart-type toggle between on and off. Both share ShowPictures
 * for the sprites and skip parts that aren't set. KartTypeToggle changes at once, while
 * KartTypeToggleInGarage changes through a tween sequence whose completion turns input back on.
 */
#include "garage/KartTypeToggle.h"

#include "platform/engine/Object.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Selectable.h"

namespace Marvane::UI {

void KartTypeToggleBase::ShowPictures(bool isOn) {
    if (backgroundImage) backgroundImage->sprite = isOn ? backgroundActiveSprite : backgroundDefaultSprite;
    if (kartImage) kartImage->sprite = isOn ? kartActiveSprite : kartDefaultSprite;
}

void KartTypeToggle::OnSwitch(bool isOn) {
    VisualizeToggleChanges(isOn);
    // Padding and image type change only for a toggle held by a layout group; without one, just
    // the pictures and the text change.
    if (!horizontalGroup) return;
    horizontalGroup->padding = isOn ? Engine::UI::RectOffset{60, 60, 0, 0} : Engine::UI::RectOffset{};
    if (backgroundImage) backgroundImage->type = isOn ? Engine::UI::Image::Type::Sliced : Engine::UI::Image::Type::Simple;
}

void KartTypeToggle::VisualizeToggleChanges(bool isOn) {
    if (kartText) kartText->gameObject()->SetActive(isOn);
    ShowPictures(isOn);
}

void KartTypeToggleInGarage::OnSwitch(bool isOn) {
    if (_toggle) _toggle->SetInteractable(false);
    if (_sequence) _sequence->Kill(true);
    _sequence = Tweening::TweenManager::NewSequence();
    if (isOn && uiHandleRectTran) {
        auto bounce = Tweening::DOScale(uiHandleRectTran, 1.1f, 0.15f);
        bounce->SetLoops(2, Tweening::LoopType::Yoyo);
        _sequence->Append(bounce);
    }
    Engine::Ref<KartTypeToggleInGarage> self(this);
    // The bounce has two legs of 0.15 s, 0.3 s in all, so the look switches during the first. When
    // switching off there is no bounce and the sequence holds just this callback.
    _sequence->InsertCallback(0.07f, [self, isOn] {
        if (auto* toggle = self.Get()) toggle->VisualizeToggleChanges(isOn);
    });
    _sequence->OnComplete([self] {
        if (auto* toggle = self.Get(); toggle && toggle->_toggle) toggle->_toggle->SetInteractable(true);
    });
}

// A hidden toggle ends its bounce at once, so its look and input are settled.
void KartTypeToggleInGarage::OnDisable() {
    if (_sequence) _sequence->Kill(true);
    _sequence.reset();
}

void KartTypeToggleInGarage::VisualizeToggleChanges(bool isOn) {
    ShowPictures(isOn);
    if (kartText) kartText->color = isOn ? kartActiveTextColor : kartDefaultTextColor;
}

}  // namespace Marvane::UI
