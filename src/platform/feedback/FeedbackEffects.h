#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}

namespace Engine::UI {
class Camera;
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

// Spawns a floating number under a UI parent showing the set's intensity, rounded; each lives
// for the effect's duration.
class FloatingNumberEffect : public Effect {
public:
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
        float remaining = 0;
    };
    std::vector<Number> _numbers;
    int _spawned = 0;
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
