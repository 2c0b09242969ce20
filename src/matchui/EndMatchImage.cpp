/*
 * Builds the pop, shake, hold and shrink of an end screen image as one tween sequence, which the
 * companion component starts each time the object is enabled.
 */
#include "matchui/EndMatchImage.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"

namespace Marvane::Contexts {

void EndMatchImage::Awake() { _transform = dynamic_cast<Engine::RectTransform*>(transform()); }

void EndMatchImage::StartAnimation(float duration) {
    if (_transform == nullptr) return;
    // Two live sequences would both drive the scale, so the earlier one goes first.
    if (_sequence) _sequence->Kill();
    auto shake = Tweening::DOShakeScale(_transform, shakeDuration, shakeStrength, shakeVibro, 90, true);
    shake->SetEase(Tweening::Ease::InOutBounce);
    _sequence = Tweening::TweenManager::NewSequence();
    _sequence->SetTarget(_transform);
    // With duration 0.5 and a 0.15 s shake this runs 0.5 + 0.15 + 0.5 + 0.35 = 1.5 s; the clamp
    // keeps a duration shorter than the shake from going negative.
    _sequence->Append(Tweening::DOScale(_transform, 1.0f, duration))
        .Append(shake)
        .AppendInterval(duration)
        .Append(Tweening::DOScale(_transform, 0.0f, std::max(0.0f, duration - shakeDuration)));
}

void EndMatchImage::OnDestroy() {
    if (_sequence) _sequence->Kill();
    _sequence.reset();
}

void EndMatchImageOnEnable::OnEnable() {
    EndMatchImage* image = gameObject()->GetComponent<EndMatchImage>();
    if (image == nullptr) return;
    // The first tween starts from the current scale, so it must be zero before StartAnimation.
    transform()->SetLocalScale({0, 0, 0});
    image->StartAnimation(duration);
}

}  // namespace Marvane::Contexts
