#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/ValueTween.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::UI {
class Camera;
class Image;
class Text;
}  // namespace Engine::UI

namespace Feedback {

class EffectSet;

// One effect of a set, started and stopped with it. Headless: each keeps what it did.
class Effect : public Engine::Component {
public:
    // Seconds it runs at a duration multiplier of 1.
    float duration = 0.5f;

    virtual void Play(const EffectSet& set) = 0;
    virtual void Stop() {}
    bool WantsUpdate() const override { return false; }
};

// A named set of effects played together, with an intensity the effects may show and a duration
// multiplier; it counts as playing until its longest effect's time (scaled game time) is over.
class EffectSet : public Engine::Component {
public:
    float Intensity = 0;
    float DurationMultiplier = 1;
    // Its effects, the set's own children's by default (found at the first play).
    std::vector<Effect*> effects;

    void Play();
    void Stop();
    bool IsPlaying() const { return _remaining > 0; }
    // Seconds: the longest effect's duration times the multiplier.
    float TotalDuration() const;

    // Every play so far, with its intensity.
    int PlayCount() const { return static_cast<int>(_played.size()); }
    const std::vector<float>& PlayedIntensities() const { return _played; }

    void Update() override;

private:
    void FindEffects();

    float _remaining = 0;
    bool _searched = false;
    std::vector<float> _played;
};

// A pool of floating-number texts under its own (UI) object: a spawn takes a hidden text or makes
// a new one, a release hides it again. Pools announce themselves, so a match can gather them.
class FloatingNumberPool : public Engine::Component {
public:
    static inline Engine::Event<FloatingNumberPool*> OnPoolAwake;
    static inline Engine::Event<FloatingNumberPool*> OnPoolDestroyed;

    // Runs on each new text's object, as a template would carry its parts.
    std::function<void(Engine::GameObject&)> makeNumber;

    // A shown text reading `value`, at that anchored position under the pool.
    Engine::UI::Text* Spawn(const std::string& value, Engine::Vector2 anchoredPosition);
    void Release(Engine::UI::Text* text);
    // Texts made so far (shown or hidden) and texts shown now.
    int Size() const { return static_cast<int>(_texts.size()); }
    int ShownCount() const;
    int SpawnCount() const { return _spawned; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    std::vector<Engine::Ref<Engine::UI::Text>> _texts;
    int _spawned = 0;
};

// Spawns a floating number showing the set's intensity, rounded, from its pool (or, without one,
// as a new text under a UI parent), at `anchoredPosition` from the set's own rectangle; each
// lives for the effect's duration.
class FloatingNumberEffect : public Effect {
public:
    FloatingNumberPool* pool = nullptr;
    Engine::Transform* parent = nullptr;
    Engine::Vector2 anchoredPosition{};

    void Play(const EffectSet& set) override;
    // The numbers spawned and still shown.
    std::vector<Engine::UI::Text*> Shown() const;
    int SpawnCount() const { return _spawned; }

    void Update() override;
    bool WantsUpdate() const override { return true; }

private:
    struct Number {
        Engine::Ref<Engine::UI::Text> text;
        Engine::Ref<FloatingNumberPool> pool;
        float remaining = 0;
    };
    std::vector<Number> _numbers;
    int _spawned = 0;
};

// A bar whose value 0..1 is the fill of its image, set at once or moved there by a tween.
class ProgressBar : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> fill;

    // The value shown now (the fill), 0 without an image.
    float Value() const;
    // The value the bar shows or moves to.
    float Target() const { return _target; }
    bool IsMoving() const;
    // At once; a running move stops.
    void SetBarValue(float value);
    // Over `duration` seconds of game time from the value shown now.
    void UpdateBar(float value, float duration);
    // Every value asked for, set or moved to, in order.
    const std::vector<float>& Requested() const { return _requested; }

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void StopMove();

    float _target = 0;
    Tweening::ValueTweenHandle<float> _tween;
    std::vector<float> _requested;
};

// Narrows the camera's field of view to `zoomFieldOfView` for the effect's duration, then back
// to `initialFieldOfView`.
class CameraZoomEffect : public Effect {
public:
    Engine::UI::Camera* camera = nullptr;
    float initialFieldOfView = 60;
    float zoomFieldOfView = 45;

    void Play(const EffectSet& set) override;
    void Stop() override;
    int PlayCount() const { return _plays; }

private:
    int _plays = 0;
};

// Shakes the camera with an amplitude, for the effect's duration.
class CameraShakeEffect : public Effect {
public:
    float amplitude = 0.3f;

    void Play(const EffectSet& set) override;
    int PlayCount() const { return _plays; }

private:
    int _plays = 0;
};

}  // namespace Feedback
