/*
 * Runs a kill-feed row from its first frame to its own destruction. Init fills the widgets and
 * starts two independent animations: a move to the resting place and a fade that leads through
 * FadeOut to Dispose. ShiftY may replace the move at any moment without touching the fade, so a
 * shifted row does not live longer. The tween callbacks hold a Ref to the row, and OnDestroy stops
 * whatever is still running.
 */
#include "matchui/KillFeedItem.h"

#include "backend/PlayerNameValidation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

namespace {

// Player names are shown as typed: markup in a name must not style the row.
void SetName(Engine::UI::Text* text, const std::string& name) {
    if (text == nullptr) return;
    text->richText = false;
    text->SetText(PlayerNameValidation::Truncate(name));
}

}  // namespace

void KillFeedItem::Init(const KillFeedInfo& info, float yPosition) {
    _canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
    _rectTransform = dynamic_cast<Engine::RectTransform*>(transform());

    if (icon != nullptr) icon->sprite = info.data.icon;
    SetName(killerName, info.killerName);
    SetName(victimName, info.victimName);
    if (trophiesAmount != nullptr) {
        if (Engine::Transform* block = trophiesAmount->transform()->parent()) block->gameObject()->SetActive(info.showTrophies);
        trophiesAmount->SetText("+" + std::to_string(info.trophiesAmount));
    }

    _targetY = yPosition;
    if (_rectTransform != nullptr) {
        // The row starts 15 units below its place and rises: for -50 it moves from -65 to -50.
        _rectTransform->SetAnchoredPosition({0, yPosition - 15});
        _positionTween = Tweening::DOAnchorPos(_rectTransform, {0, _targetY}, 0.3f);
    }
    if (_canvasGroup != nullptr) {
        _canvasGroup->alpha = 0;
        Engine::Ref<KillFeedItem> self(this);
        auto fadeIn = Tweening::DOFade(_canvasGroup, 1, 0.3f);
        fadeIn->OnComplete([self] {
            if (KillFeedItem* item = self.Get()) item->FadeOut();
        });
        _fadeTween = fadeIn;
    } else {
        // Without a group there is nothing to fade; the row keeps its timing all the same.
        Engine::Ref<KillFeedItem> self(this);
        auto wait = Tweening::TweenManager::NewSequence();
        // 0.3 + 4 + 1 = 5.3 s, the same as fade-in, delay and fade-out together, so rows still
        // leave in order.
        wait->AppendInterval(0.3f + SCREEN_TIME + 1.0f).OnComplete([self] {
            if (KillFeedItem* item = self.Get()) item->Dispose();
        });
        _fadeTween = wait;
    }
}

// Reached from the end of the fade-in, which exists only with a canvas group, so _canvasGroup is
// not tested here.
void KillFeedItem::FadeOut() {
    Engine::Ref<KillFeedItem> self(this);
    auto fadeOut = Tweening::DOFade(_canvasGroup, 0, 1.0f);
    fadeOut->SetDelay(SCREEN_TIME);
    fadeOut->OnComplete([self] {
        if (KillFeedItem* item = self.Get()) item->Dispose();
    });
    _fadeTween = fadeOut;
}

void KillFeedItem::ShiftY(float offset) {
    // The shift is added to the resting place, not to the current position, so shifts during a
    // move add up exactly: two of 50 take -150 to -50.
    _targetY += offset;
    if (_rectTransform == nullptr) return;
    // The old move must stop first, or two tweens would write the same position.
    Tweening::TweenManager::KillByTarget(_rectTransform);
    auto move = Tweening::DOAnchorPos(_rectTransform, {0, _targetY}, 0.3f);
    move->SetEase(Tweening::Ease::OutSine);
    _positionTween = move;
}

void KillFeedItem::Dispose() {
    if (_disposed) return;
    // Set before the event is raised, so a listener that calls Dispose again returns at once and
    // the row is reported once.
    _disposed = true;
    OnDispose.Raise(this);
    Engine::Object::Destroy(gameObject());
}

void KillFeedItem::KillAnimations() {
    if (_fadeTween) _fadeTween->Kill();
    if (_positionTween) _positionTween->Kill();
    _fadeTween.reset();
    _positionTween.reset();
}

void KillFeedItem::OnDestroy() { KillAnimations(); }

}  // namespace Marvane
