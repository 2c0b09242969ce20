/*
 * Plays the loading look as a chain: enabling starts a fill tween on the frame, its completion
 * calls Shake, and Shake starts the pulses. A pulse is two tweens, the second started when the
 * first completes, and a handle is kept just for the first. Enabling, disabling and destroying all
 * go through Stop, which clears tweens by target as well as by handle.
 */
#include "netsession/matchmaking/MatchmakingLobbyItemAnimation.h"

#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

namespace {

// Up to `scale` over half the time, back to one over the other half.
Tweening::TweenHandle Pulse(Engine::Transform* target, float scale, float duration) {
    // The target may be destroyed while it grows, so the completion looks it up again. With a
    // scale of 1.2 and 0.3 s, it grows for 0.15 s and shrinks for 0.15 s.
    Engine::Ref<Engine::Transform> ref(target);
    auto up = Tweening::DOScale(target, scale, duration / 2);
    up->SetEase(Tweening::Ease::InOutSine);
    up->OnComplete([ref, duration] {
        if (Engine::Transform* t = ref.Get()) Tweening::DOScale(t, 1.0f, duration / 2)->SetEase(Tweening::Ease::InOutSine);
    });
    return up;
}

}  // namespace

bool MatchmakingLobbyItemAnimation::IsAnimating() const {
    auto active = [](const Tweening::TweenHandle& tween) { return tween && tween->IsActive(); };
    return active(_fill) || active(_helmetTween) || active(_carTween);
}

void MatchmakingLobbyItemAnimation::OnEnable() {
    Stop();
    // Without a frame there is no fill to complete, so the pulses do not play either.
    if (!_frame) return;
    _frame->SetFillAmount(1);
    Engine::Ref<MatchmakingLobbyItemAnimation> self(this);
    _fill = Tweening::DOFillAmount(_frame, 0, Engine::Random::Range(_loadingDurationMin, _loadingDurationMax));
    _fill->OnComplete([self] {
        if (MatchmakingLobbyItemAnimation* animation = self.Get()) animation->Shake();
    });
}

void MatchmakingLobbyItemAnimation::Shake() {
    if (_helmet) _helmetTween = Pulse(_helmet, _scale, _shakeScaleDuration);
    if (_car) _carTween = Pulse(_car, _scale, _shakeScaleDuration);
}

void MatchmakingLobbyItemAnimation::OnDisable() { Stop(); }

void MatchmakingLobbyItemAnimation::OnDestroy() { Stop(); }

void MatchmakingLobbyItemAnimation::Stop() {
    // Ended without completing, so that stopping does not set off Shake.
    if (_fill) _fill->Kill(false);
    _fill.reset();
    // The pulse's way down runs on the target itself.
    if (_helmet) Tweening::TweenManager::KillByTarget(_helmet);
    if (_car) Tweening::TweenManager::KillByTarget(_car);
    _helmetTween.reset();
    _carTween.reset();
}

}  // namespace Marvane
