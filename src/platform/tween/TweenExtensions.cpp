/*
 * Builds tweens that move, rotate, scale, shake or punch a transform and returns them already
 * registered with TweenManager, so they play without a further call. Moves and scales are value
 * tweens made by To, which reads the start value through the getter on the first Goto; rotations
 * take the same path with plain progress as the value. Shakes and punches are tween classes of
 * their own that lay out a list of offsets on their first Goto and then interpolate along it.
 * Since the starting state is taken that late, a delayed tween starts from wherever the object is
 * once the delay has passed.
 */
#include "platform/tween/TweenExtensions.h"

#include <cmath>
#include <vector>

#include "platform/engine/Random.h"

namespace Tweening {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// SetTarget returns the base Tween&, which has no SetLink, so the calls can't be chained in this
// order. The target lets KillByTarget find the tween; the link ends it when the transform is
// destroyed.
template <typename T>
ValueTweenHandle<T> Linked(ValueTweenHandle<T> tween, Engine::Transform* transform) {
    tween->SetTarget(transform);
    tween->SetLink(transform);
    return tween;
}

// Shifts each end angle by whole turns to the one closest to its start, so that a plain lerp goes
// the short way. From 350 to 10 the difference is 20, giving an end of 370 instead of a swing back
// through 340 degrees.
Vector3 NearestEuler(Vector3 from, Vector3 to) {
    return {from.x + Engine::Mathf::DeltaAngle(from.x, to.x), from.y + Engine::Mathf::DeltaAngle(from.y, to.y),
            from.z + Engine::Mathf::DeltaAngle(from.z, to.z)};
}

// The tweened value is the progress 0..1 (and on, for incremental loops); the start rotation,
// and for Fast the nearest way round to the end, are taken when the tween starts.
TweenHandle Rotate(Engine::Transform* t, Vector3 euler, float duration, RotateMode mode, bool local) {
    struct State {
        Quaternion origin;
        Vector3 from, to;
    };
    // Held by shared pointer because the getter and setter are stored as separate std::function
    // objects and must see the same state. The getter fills it once, before the first setter call
    // reads it.
    auto state = std::make_shared<State>();
    auto tween = To<float>(
        [t, state, euler, local] {
            state->origin = local ? t->localRotation() : t->rotation();
            state->from = state->origin.EulerAngles();
            state->to = NearestEuler(state->from, euler);
            return 0.0f;
        },
        [t, state, euler, mode, local](const float& p) {
            // LocalAxisAdd scales the angles instead of blending two rotations, which keeps whole
            // turns: -360 about z is -90 at p = 0.25, although its end rotation equals its start.
            // Incremental loops take p past 1, hence the unclamped lerp in the other branch.
            Quaternion q = mode == RotateMode::LocalAxisAdd
                               ? state->origin * Quaternion::Euler(euler * p)
                               : Quaternion::Euler(Vector3::LerpUnclamped(state->from, state->to, p));
            if (local)
                t->SetLocalRotation(q);
            else
                t->SetRotation(q);
        },
        1.0f, duration);
    return Linked(tween, t);
}

// Shakes the local position, or the local scale, through random offsets and back.
class ShakeTween : public Tween {
public:
    enum class Property { Position, Scale };

    // The transform must not be null, as its life record is fetched here. Its position or scale is
    // not read until Build.
    ShakeTween(Engine::Transform* transform, Property property, float duration, float strength, int vibrato,
               float randomness, bool snapping, bool fadeOut)
        : _transform(transform), _life(transform->Life()), _property(property), _duration(duration),
          _strength(strength), _vibrato(vibrato), _randomness(randomness), _snapping(snapping), _fadeOut(fadeOut) {}

    float Duration() const override { return _duration; }

protected:
    // The record may outlive the object while something else still owns it, so a successful lock
    // is not enough and the flag is tested too.
    bool TargetAlive() const override {
        auto life = _life.lock();
        return life && life->alive;
    }

    void Goto(float time) override {
        // Runs once, so later loops replay the same offsets around the same origin. It has to come
        // before the zero-duration branch, which already needs both.
        if (_points.empty()) Build();
        if (_duration <= 0) {
            Apply(_points.back());
            return;
        }
        // Through the shakes in even time unless an ease was set.
        float progress = std::min(1.0f, time / _duration);
        // An ease may overshoot 0..1, and without the clamp the index below would leave the list.
        if (GetEase() != Ease::Unset) progress = Engine::Mathf::Clamp01(Evaluate(GetEase(), progress));
        float segments = static_cast<float>(_points.size() - 1);
        float at = progress * segments;
        auto index = static_cast<std::size_t>(std::floor(at));
        // At progress 1 the index is that of the last point, so there is no next point to
        // interpolate towards.
        if (index >= _points.size() - 1) {
            Apply(_points.back());
            return;
        }
        Apply(Vector3::LerpUnclamped(_points[index], _points[index + 1], at - static_cast<float>(index)));
    }

private:
    void Build() {
        _origin = _property == Property::Scale ? _transform->localScale() : _transform->localPosition();
        // Counts segments, with a minimum of 2 so that at least one offset lies between the two
        // zero points. 10 per second over 0.5 s gives 5 shakes: 4 random offsets and 6 points in
        // all.
        int shakes = std::max(2, static_cast<int>(static_cast<float>(_vibrato) * _duration));
        _points.push_back(Vector3{});
        Vector3 direction = Engine::Random::OnUnitSphere();
        float randomness = Engine::Mathf::Clamp(_randomness, 0.0f, 180.0f);
        for (int i = 0; i < shakes - 1; ++i) {
            // With 5 shakes and a strength of 1, fading gives amplitudes of 1, 0.8, 0.6 and 0.4
            // before the closing zero.
            float amplitude = _fadeOut ? _strength * (1.0f - static_cast<float>(i) / static_cast<float>(shakes)) : _strength;
            // The cross product is perpendicular to the direction, so the turn below changes it by
            // exactly the random angle. Parallel vectors give no usable axis, which the length
            // test catches.
            Vector3 axis = Vector3::Cross(direction, Engine::Random::OnUnitSphere()).Normalized();
            if (axis.SqrMagnitude() < 0.5f) axis = Vector3::Up();
            // Starts from the opposite of the last direction; a randomness of 0 therefore swings
            // back and forth along one line.
            direction = Quaternion::AngleAxis(Engine::Random::Range(-randomness, randomness), axis) * -direction;
            _points.push_back(direction * amplitude);
        }
        _points.push_back(Vector3{});
    }

    void Apply(Vector3 offset) {
        Vector3 p = _origin + offset;
        // Rounds the sum, not the offset, so the written value lies on whole units: 2.4 plus 0.3
        // becomes 3.
        if (_snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        if (_property == Property::Scale)
            _transform->SetLocalScale(p);
        else
            _transform->SetLocalPosition(p);
    }

    Engine::Transform* _transform;
    std::weak_ptr<Engine::ObjectLife> _life;
    Property _property;
    float _duration, _strength;
    int _vibrato;
    float _randomness;
    bool _snapping, _fadeOut;
    Vector3 _origin;
    std::vector<Vector3> _points;
};

// The swings of a punch as offsets from the start, taken when it first plays; the last is none.
class PunchScaleTween : public Tween {
public:
    PunchScaleTween(Engine::Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity)
        : _transform(transform), _life(transform->Life()), _punch(punch), _duration(duration), _vibrato(vibrato),
          _elasticity(Engine::Mathf::Clamp01(elasticity)) {}

    float Duration() const override { return _duration; }

protected:
    bool TargetAlive() const override {
        auto life = _life.lock();
        return life && life->alive;
    }

    void Goto(float time) override {
        if (_points.empty()) Build();
        // An unset ease is passed on as it is, so the default ease shapes a punch, whereas a shake
        // then runs linearly.
        float progress = _duration > 0 ? Evaluate(GetEase(), std::min(1.0f, time / _duration))
                                       : 1.0f;
        float segments = static_cast<float>(_points.size() - 1);
        float at = Engine::Mathf::Clamp(progress, 0.0f, 1.0f) * segments;
        auto index = static_cast<std::size_t>(std::floor(at));
        if (index >= _points.size() - 1) {
            _transform->SetLocalScale(_origin + _points.back());
            return;
        }
        _transform->SetLocalScale(
            _origin + Vector3::LerpUnclamped(_points[index], _points[index + 1], at - static_cast<float>(index)));
    }

private:
    void Build() {
        _origin = _transform->localScale();
        // The swings sit between two zero points, making one more segment than there are swings.
        // 10 per second over 0.5 s with elasticity 0.5 gives factors of 1, -0.4, 0.6, -0.2 and 0.2
        // of the punch.
        int swings = std::max(1, static_cast<int>(static_cast<float>(_vibrato) * _duration));
        _points.push_back(Vector3{});
        for (int i = 0; i < swings; ++i) {
            float amplitude = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
            float side = i % 2 == 0 ? 1.0f : -_elasticity;
            _points.push_back(_punch * (amplitude * side));
        }
        _points.push_back(Vector3{});
    }

    Engine::Transform* _transform;
    std::weak_ptr<Engine::ObjectLife> _life;
    Vector3 _punch;
    float _duration;
    int _vibrato;
    float _elasticity;
    Vector3 _origin;
    std::vector<Vector3> _points;
};

}  // namespace

ValueTweenHandle<Vector3> DOScale(Engine::Transform* t, Vector3 end, float duration) {
    return Linked(To<Vector3>([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end,
                              duration),
                  t);
}

ValueTweenHandle<Vector3> DOScale(Engine::Transform* t, float end, float duration) {
    return DOScale(t, Vector3{end, end, end}, duration);
}

ValueTweenHandle<Vector3> DOMove(Engine::Transform* t, Vector3 end, float duration) {
    return Linked(To<Vector3>(
                      [t] {
                          // The value returned here stays the start for the whole tween, so the
                          // layout is synced before it is read.
                          if (auto* r = dynamic_cast<Engine::RectTransform*>(t)) r->SyncLayoutUpwards();
                          return t->position();
                      },
                      [t](const Vector3& v) { t->SetPosition(v); }, end, duration),
                  t);
}

ValueTweenHandle<Vector3> DOLocalMove(Engine::Transform* t, Vector3 end, float duration) {
    return Linked(To<Vector3>(
                      [t] {
                          if (auto* r = dynamic_cast<Engine::RectTransform*>(t)) r->SyncLayout();
                          return t->localPosition();
                      },
                      [t](const Vector3& v) { t->SetLocalPosition(v); }, end, duration),
                  t);
}

ValueTweenHandle<Vector2> DOAnchorPos(Engine::RectTransform* r, Vector2 end, float duration) {
    return Linked(To<Vector2>(
                      [r] {
                          r->SyncLayout();
                          return r->anchoredPosition;
                      },
                      [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end, duration),
                  r);
}

TweenHandle DOLocalRotate(Engine::Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return Rotate(t, euler, duration, mode, true);
}

TweenHandle DORotate(Engine::Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return Rotate(t, euler, duration, mode, false);
}

TweenHandle DOShakePosition(Engine::Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    // Made directly instead of through To, so the target and the registration have to be set here.
    // No link is needed, since the class checks the transform's life itself.
    auto tween =
        std::make_shared<ShakeTween>(t, ShakeTween::Property::Position, duration, strength, vibrato, randomness, snapping, fadeOut);
    tween->SetTarget(t);
    TweenManager::Register(tween);
    return tween;
}

TweenHandle DOShakeScale(Engine::Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    auto tween =
        std::make_shared<ShakeTween>(t, ShakeTween::Property::Scale, duration, strength, vibrato, randomness, false, fadeOut);
    tween->SetTarget(t);
    TweenManager::Register(tween);
    return tween;
}

}  // namespace Tweening

namespace Tweening {

TweenHandle DOPunchScale(Engine::Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto tween = std::make_shared<PunchScaleTween>(t, punch, duration, vibrato, elasticity);
    tween->SetTarget(t);
    TweenManager::Register(tween);
    return tween;
}

}  // namespace Tweening
