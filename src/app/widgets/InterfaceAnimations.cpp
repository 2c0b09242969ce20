/*
 * Runs small endless or one-shot effects on interface elements, mostly by handing tweens to the
 * tween library and ending them by target. Stop finds running tweens through the transform that
 * was animated, so starting and stopping must name the same one. The shaking effect is a coroutine
 * instead, and the fan turns in Update. Callbacks that fire later hold an Engine::Ref and check it
 * first, because the component may be gone by then.
 */
#include "app/widgets/InterfaceAnimations.h"

#include <algorithm>

#include "app/Utilities.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Marvane::UI::Animation {

using Tweening::LoopType;
using Tweening::TweenManager;

void RectScaleAnimation::OnEnable() {
    if (_onEnable) Animate();
}

void RectScaleAnimation::Animate() {
    if (!_rect) return;
    Engine::Vector3 scale = _rect->localScale();
    // A loop count of -1 repeats without end, and Yoyo plays every second pass backwards: a scale
    // of 1 with factor 1.1 grows to 1.1 in scaleDuration seconds, then shrinks back in the same
    // time.
    Tweening::DOScale(_rect, scale * scaleFactor, scaleDuration)->SetEase(textEase).SetLoops(-1, LoopType::Yoyo);
}

void RectScaleAnimation::Stop() {
    TweenManager::KillByTarget(_rect);
}

void RectScaleEndAnimation::StartAgain() {
    if (!_rect) return;
    _rect->SetLocalScale({startScale, startScale, 0});
    if (_onEnable) Animate();
}

// Starts from whatever scale the rectangle has now; StartAgain is what resets it to startScale
// first.
void RectScaleEndAnimation::Animate() {
    if (!_rect) return;
    Engine::Ref<RectScaleEndAnimation> self(this);
    Tweening::DOScale(_rect, endScale, scaleDuration)->SetEase(textEase).OnComplete([self] {
        if (auto* a = self.Get()) a->OnCompleteAnim.Raise();
    });
}

void RectScaleEndAnimation::Stop() {
    TweenManager::KillByTarget(_rect);
}

void RectShakingAnimation::Awake() {
    _target = transform();
    _rotationTargetPoint = {0, 0, 360};
}

void RectShakingAnimation::OnEnable() {
    if (_onEnable) Animate();
}

void RectShakingAnimation::Animate() {
    // A second call while the routine runs changes nothing, so two routines never write the same
    // rotation.
    if (_animationCor.IsRunning()) return;
    _animationCor = StartCoroutine(Shake());
}

void RectShakingAnimation::Stop() {
    if (!_animationCor.IsRunning()) return;
    StopCoroutine(_animationCor);
    if (_target) _target->SetLocalEulerAngles(_rotationTargetPoint);
}

Engine::Routine RectShakingAnimation::Shake() {
    float t = 0;
    for (;;) {
        // The wrap is tested before the frame time is added, so along can pass 1 slightly: with
        // _duration 2, t 1.99 and a 0.02 s frame it is 1.005, and the next frame counts from 0
        // again. A zero _duration holds along at 0.
        if (t >= _duration) t = 0;
        t += Engine::Time::DeltaTime();
        float along = _duration > 0 ? t / _duration : 0;
        // The curve value is a fraction of a full turn about z: 0.05 gives 18 degrees.
        if (_target) _target->SetLocalEulerAngles(_rotationTargetPoint * _rotationCurve.Evaluate(along));
        co_await Engine::NextFrame();
    }
}

void RotateAnimation::OnEnable() {
    if (_onEnable) Animate();
}

void RotateAnimation::Animate() {
    if (!rotateImage) return;
    Tweening::DOLocalRotate(rotateImage->transform(), {0, 0, -360}, rotateDuration, Tweening::RotateMode::LocalAxisAdd)
        ->SetEase(rotateEase)
        .SetLoops(-1, LoopType::Incremental);
}

void RotateAnimation::Stop() {
    if (rotateImage && rotateImage->IsAlive()) TweenManager::KillByTarget(rotateImage->transform());
}

void FingerAnimation::Awake() {
    if (fingerImage) fingerImage->transform()->SetLocalScale(Engine::Vector3::Zero());
    float height = static_cast<float>(Engine::Screen::Height());
    // Screens lower than 1080 get a proportionally smaller rise, taller ones keep the maximum:
    // with 35, a height of 720 gives about 23.3 and 2160 gives 35.
    _riseMultiplier = std::min(_riseMultiplierMax, _riseMultiplierMax * height / 1080.0f);
    Engine::Ref<FingerAnimation> self(this);
    _startAnimSeq = Utilities::DoActionDelayed(
        [self] {
            if (auto* f = self.Get()) f->StartAnimation();
        },
        animInterval * 0.5f);
    if (dialogDragOnOpen)
        _openToken = dialogDragOnOpen->Subscribe([self](Dialogs::DialogsTypes::DialogTypeId) {
            if (auto* f = self.Get()) {
                // Stop ends the tweens but does not reset the scale, so the finger is hidden here.
                if (f->fingerImage) f->fingerImage->transform()->SetLocalScale(Engine::Vector3::Zero());
                f->Stop();
            }
        });
}

void FingerAnimation::StartAnimation() {
    if (!fingerImage) return;
    Engine::Transform* finger = fingerImage->transform();
    // Layout is brought up to date first, because risen is computed once from the current position
    // and reused by every pass.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(finger)) rect->SyncLayoutUpwards();
    Engine::Vector3 risen = finger->position() + Engine::Vector3{0, _riseMultiplier, 0};
    auto sequence = TweenManager::NewSequence();
    sequence->Append(Tweening::DOScale(finger, 1.0f, scaleDuration)->SetEase(Tweening::Ease::InOutSine).shared_from_this());
    sequence->Append(Tweening::DOLocalRotate(finger, endValue, rotateDuration, Tweening::RotateMode::LocalAxisAdd)
                         ->SetEase(easeState)
                         .shared_from_this());
    sequence->Append(Tweening::DOMove(finger, risen, moveDuration)->SetEase(Tweening::Ease::InOutSine).shared_from_this());
    sequence->Append(Tweening::DOLocalRotate(finger, -endValue, rotateDuration, Tweening::RotateMode::LocalAxisAdd)
                         ->SetEase(easeState)
                         .shared_from_this());
    sequence->Append(Tweening::DOScale(finger, 0.0f, scaleDuration)->SetEase(Tweening::Ease::InOutSine).shared_from_this());
    sequence->AppendInterval(animInterval);
    // With the default times one pass lasts 6 s: 0.5 + 0.5 + 1 + 0.5 + 0.5 of movement and 3 of
    // waiting. Restart returns the finger to its starting point, as no step moves it down.
    sequence->SetTarget(finger).SetLoops(-1, LoopType::Restart);
    _sequence = sequence;
}

void FingerAnimation::Stop() {
    if (fingerImage && fingerImage->IsAlive()) TweenManager::KillByTarget(fingerImage->transform());
    if (_sequence) _sequence->Kill();
    if (dialogDragOnOpen) dialogDragOnOpen->Unsubscribe(_openToken);
    _openToken = 0;
    // Cancels the delayed start too, so a hint stopped before its first pass does not appear
    // later.
    _startAnimSeq = Utilities::KillSequence(_startAnimSeq);
}

void ElementShaker::Shake(Engine::Transform* transform) {
    if (!transform) return;
    Engine::Ref<Engine::Transform> target(transform);
    Tweening::DOShakePosition(transform, Duration, Strength, 10, 90, false, true)->OnComplete([target] {
        if (auto* t = target.Get()) TweenManager::KillByTarget(t);
    });
}

}  // namespace Marvane::UI::Animation

namespace Marvane {

void UIHighlightObject::Hightlight(bool value, Engine::GameObject* target, int order) {
    if (!target) return;
    if (value) {
        auto* canvas = target->GetComponent<Engine::UI::Canvas>();
        if (!canvas) canvas = target->AddComponent<Engine::UI::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
        using Engine::UI::AdditionalCanvasShaderChannels;
        canvas->additionalShaderChannels = AdditionalCanvasShaderChannels::TexCoord1 | AdditionalCanvasShaderChannels::TexCoord2 |
                                           AdditionalCanvasShaderChannels::TexCoord3 | AdditionalCanvasShaderChannels::Normal |
                                           AdditionalCanvasShaderChannels::Tangent;
        _canvas = canvas;
        return;
    }
    if (Engine::UI::Canvas* canvas = _canvas.Get()) Engine::Object::Destroy(canvas);
    _canvas.Reset();
}

}  // namespace Marvane

bool LookAtObject::LookAtTarget() {
    if (!targetObject) return false;
    transform()->LookAt(targetObject->position());
    return true;
}

void FanRotator::Start() { _speed = Engine::Random::Range(20, 45); }

// Scaling by frame time keeps the speed independent of frame rate: 30 degrees per second at 60
// frames per second is 0.5 degrees a frame.
void FanRotator::Update() { transform()->Rotate({0, 0, Engine::Time::DeltaTime() * static_cast<float>(_speed)}); }
