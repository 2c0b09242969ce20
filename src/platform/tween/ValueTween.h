#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Tweening {

// Arithmetic the value tweens need, for every tweenable value type.
inline float TweenAdd(float a, float b) { return a + b; }
inline float TweenSub(float a, float b) { return a - b; }
inline float TweenScale(float a, float s) { return a * s; }
inline Engine::Vector2 TweenAdd(Engine::Vector2 a, Engine::Vector2 b) { return a + b; }
inline Engine::Vector2 TweenSub(Engine::Vector2 a, Engine::Vector2 b) { return a - b; }
inline Engine::Vector2 TweenScale(Engine::Vector2 a, float s) { return a * s; }
inline Engine::Vector3 TweenAdd(Engine::Vector3 a, Engine::Vector3 b) { return a + b; }
inline Engine::Vector3 TweenSub(Engine::Vector3 a, Engine::Vector3 b) { return a - b; }
inline Engine::Vector3 TweenScale(Engine::Vector3 a, float s) { return a * s; }
inline Engine::Color TweenAdd(Engine::Color a, Engine::Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Engine::Color TweenSub(Engine::Color a, Engine::Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Engine::Color TweenScale(Engine::Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// A tween of one value read and written through a getter and a setter: from the value it finds
// when it starts (after its delay) to `end`, along its ease. Yoyo loops play back and forth;
// incremental loops go on by the whole change each loop.
template <typename T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter get, Setter set, T end, float duration)
        : _get(std::move(get)), _set(std::move(set)), _end(end), _duration(duration) {}

    // Starts from `start` instead of the value found at the start.
    ValueTween& From(T start) {
        _start = start;
        _hasFrom = true;
        return *this;
    }
    // `end` is an offset from the start value.
    ValueTween& SetRelative(bool relative = true) {
        _relative = relative;
        return *this;
    }
    // Ties the tween to an engine object: once that is destroyed the tween is killed without
    // completing, so nothing writes into a dead object.
    ValueTween& SetLink(const Engine::Object* object) {
        _link = object ? object->Life() : nullptr;
        _linked = object != nullptr;
        return *this;
    }

    float Duration() const override { return _duration; }
    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }
    // The value the tween wrote last.
    const T& Value() const { return _value; }

protected:
    bool TargetAlive() const override {
        if (!_linked) return true;
        auto life = _link.lock();
        return life && life->alive;
    }

    void Goto(float time) override {
        if (!_captured) {
            if (!_hasFrom && _get) _start = _get();
            if (_relative) _end = TweenAdd(_start, _end);
            _change = TweenSub(_end, _start);
            _captured = true;
        }
        float t = _duration > 0 ? time / _duration : 1.0f;
        if (t > 1) t = 1;
        T base = _start;
        switch (GetLoopType()) {
            case LoopType::Yoyo:
                if (CompletedLoops() % 2 == 1) t = 1 - t;
                break;
            case LoopType::Incremental:
                base = TweenAdd(_start, TweenScale(_change, static_cast<float>(CompletedLoops())));
                break;
            case LoopType::Restart: break;
        }
        // A yoyo loop on its way back plays the way out backwards, eased curve and all.
        float eased = Evaluate(GetEase(), t);
        _value = TweenAdd(base, TweenScale(_change, eased));
        if (_set) _set(_value);
    }

private:
    Getter _get;
    Setter _set;
    T _start{};
    T _end{};
    T _change{};
    T _value{};
    float _duration = 0;
    bool _hasFrom = false;
    bool _relative = false;
    bool _captured = false;
    bool _linked = false;
    std::weak_ptr<Engine::ObjectLife> _link;
};

template <typename T>
using ValueTweenHandle = std::shared_ptr<ValueTween<T>>;

// A playing tween of a value through a getter and a setter. A non-positive duration jumps to the
// end in the tween's first update.
template <typename T>
ValueTweenHandle<T> To(typename ValueTween<T>::Getter get, typename ValueTween<T>::Setter set, T end, float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    TweenManager::Register(tween);
    return tween;
}

}  // namespace Tweening
