#pragma once

#include <concepts>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/tween/ValueTween.h"

// Tweens on engine objects. Each one targets the object it drives (so KillByTarget of that
// object stops it) and dies with it.
namespace Tweening {

// Fast: to the given Euler angles along the shortest way. LocalAxisAdd: by the given Euler
// angles about the local axes, from wherever the rotation is at the start (so -360 about z is a
// whole clockwise turn).
enum class RotateMode { Fast, LocalAxisAdd };

ValueTweenHandle<Engine::Vector3> DOScale(Engine::Transform* transform, Engine::Vector3 end, float duration);
ValueTweenHandle<Engine::Vector3> DOScale(Engine::Transform* transform, float end, float duration);
// World position.
ValueTweenHandle<Engine::Vector3> DOMove(Engine::Transform* transform, Engine::Vector3 end, float duration);
ValueTweenHandle<Engine::Vector3> DOLocalMove(Engine::Transform* transform, Engine::Vector3 end, float duration);
ValueTweenHandle<Engine::Vector2> DOAnchorPos(Engine::RectTransform* rect, Engine::Vector2 end, float duration);
TweenHandle DOLocalRotate(Engine::Transform* transform, Engine::Vector3 euler, float duration,
                          RotateMode mode = RotateMode::Fast);
TweenHandle DORotate(Engine::Transform* transform, Engine::Vector3 euler, float duration,
                     RotateMode mode = RotateMode::Fast);

// Shakes the local position around where it is at the start and ends there. `strength` is the
// largest offset, `vibrato` the shakes per second, `randomness` (0..180 degrees) how far each
// new direction may turn away from the opposite of the last; `fadeOut` lets the shakes die down.
TweenHandle DOShakePosition(Engine::Transform* transform, float duration, float strength, int vibrato = 10,
                            float randomness = 90, bool snapping = false, bool fadeOut = true);

// The same shake on the local scale. On either shake an ease, when one is set, shapes the
// progress through the shakes; unset, they pass in even time.
TweenHandle DOShakeScale(Engine::Transform* transform, float duration, float strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);

// Punches the local scale by `punch` and springs back to where it was at the start: `vibrato`
// swings per second, each smaller than the last; `elasticity` (0..1) is how far a swing goes
// past the start the other way. The ease shapes the progress through the swings.
TweenHandle DOPunchScale(Engine::Transform* transform, Engine::Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);

// A sound source's volume: any source with a float `volume` member, or with volume() and
// SetVolume(float).
template <typename Source>
    requires requires(Source& s) {
        { s.volume } -> std::convertible_to<float>;
    } || requires(Source& s, float v) {
        { s.volume() } -> std::convertible_to<float>;
        s.SetVolume(v);
    }
ValueTweenHandle<float> DOFade(Source* source, float end, float duration) {
    auto tween = To<float>(
        [source] {
            if constexpr (requires { source->volume(); })
                return static_cast<float>(source->volume());
            else
                return static_cast<float>(source->volume);
        },
        [source](const float& v) {
            if constexpr (requires { source->SetVolume(v); })
                source->SetVolume(v);
            else
                source->volume = v;
        },
        end, duration);
    tween->SetTarget(source);
    if constexpr (std::derived_from<Source, Engine::Object>) tween->SetLink(source);
    return tween;
}

}  // namespace Tweening
