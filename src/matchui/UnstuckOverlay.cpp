/*
 * Turns the unstuck controller's events into a fading overlay with a seconds text. While enabled,
 * the component listens to the controller: a trigger goes to SetState and a cancel to Cancel, and
 * Update rewrites the seconds as long as _isActive is set. The controller is fetched through the
 * match service when needed, and the pointer stored in _subscribed serves to recognise the
 * controller that the tokens belong to.
 */
#include "matchui/UnstuckOverlay.h"

#include <cmath>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "match/GameplayManager.h"
#include "match/UnstuckController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

void UnstuckOverlay::Awake() {
    _group = GetComponent<Engine::UI::CanvasGroup>();
    auto* localization = OptionalService<LocalizationManager>();
    unstuckText = localization != nullptr ? localization->GetTranslation(UnstuckKey) : LocalizationManager::DEFAULT_STRING;
    cancelText = localization != nullptr ? localization->GetTranslation(CancelKey) : LocalizationManager::DEFAULT_STRING;
    SetActive(false);
}

// Asked afresh: the match service may go before the scene does.
UnstuckController* UnstuckOverlay::Controller() const {
    auto* gameplay = OptionalService<GameplayManager>();
    return gameplay != nullptr ? gameplay->UnstuckController() : nullptr;
}

void UnstuckOverlay::OnEnable() {
    // Drops any earlier subscription first, since the new tokens overwrite the old ones.
    Unsubscribe();
    UnstuckController* controller = Controller();
    if (controller == nullptr) return;
    Engine::Ref<UnstuckOverlay> self(this);
    _subscribed = controller;
    _triggeredToken = controller->OnOverlayTriggered.Subscribe([self](bool active) {
        if (UnstuckOverlay* overlay = self.Get()) overlay->SetState(active);
    });
    _cancelledToken = controller->OnCancelled.Subscribe([self] {
        if (UnstuckOverlay* overlay = self.Get()) overlay->Cancel();
    });
}

void UnstuckOverlay::OnDisable() { Unsubscribe(); }

void UnstuckOverlay::Unsubscribe() {
    // The controller goes with the match service, which may be gone at shutdown.
    if (_subscribed != nullptr && Controller() == _subscribed) {
        _subscribed->OnOverlayTriggered.Unsubscribe(_triggeredToken);
        _subscribed->OnCancelled.Unsubscribe(_cancelledToken);
    }
    _subscribed = nullptr;
    _triggeredToken = _cancelledToken = 0;
}

void UnstuckOverlay::Update() {
    if (_isActive) WriteSecondsLeft();
}

void UnstuckOverlay::WriteSecondsLeft() {
    UnstuckController* controller = Controller();
    if (text == nullptr || controller == nullptr) return;
    // Cuts the fraction off: 4.9 shows as 4s and 0.9 as 0s.
    const int seconds = static_cast<int>(std::trunc(controller->UnstuckProgress()));
    text->SetText(unstuckText + std::to_string(seconds) + "s");
}

void UnstuckOverlay::SetState(bool active) {
    _isActive = active;
    if (overlay != nullptr) overlay->gameObject()->SetActive(true);
    if (_group == nullptr) return;
    // An earlier fade-out left running would go on changing the alpha and, on completion, hide the
    // overlay that is being opened.
    Tweening::TweenManager::KillByTarget(_group);
    _fadeTween.reset();
    if (active) {
        _group->alpha = 0;
        _fadeTween = Tweening::DOFade(_group, 1, fadeDuration);
        WriteSecondsLeft();
        return;
    }
    // A close during the fade-in starts from full opacity, not from the alpha reached so far.
    _group->alpha = 1;
    Engine::Ref<UnstuckOverlay> self(this);
    auto fade = Tweening::DOFade(_group, 0, fadeDuration);
    fade->SetEase(Tweening::Ease::InSine);
    fade->OnComplete([self] {
        if (UnstuckOverlay* owner = self.Get())
            if (owner->overlay != nullptr) owner->overlay->gameObject()->SetActive(false);
    });
    _fadeTween = fade;
}

void UnstuckOverlay::Cancel() {
    SetState(false);
    // SetState has cleared _isActive, so Update no longer writes the seconds and this text stays
    // through the fade.
    if (text != nullptr) text->SetText(cancelText);
}

void UnstuckOverlay::SetActive(bool active) {
    _isActive = active;
    if (overlay != nullptr) overlay->gameObject()->SetActive(active);
}

void UnstuckOverlay::OnDestroy() {
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween.reset();
    // Does nothing if OnDisable has already run, as _subscribed is null by then.
    Unsubscribe();
}

}  // namespace Marvane
