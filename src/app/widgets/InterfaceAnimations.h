#pragma once

#include <memory>

#include "app/dialogs/DialogTypeId.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/AnimationCurve.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Canvas;
class Image;
}  // namespace Engine::UI

namespace Marvane::UI::Animation {

// Base of the animations other code starts and stops through one type.
class CustomAnimation : public Engine::Component {
public:
    Engine::Event<> OnCompleteAnim;
    virtual void Animate() {}
    virtual void Stop() {}
    virtual void StartAgain() {}
    bool WantsUpdate() const override { return false; }
};

// Pulses its rectangle between its scale at the start and that scale x scaleFactor, forever.
class RectScaleAnimation : public Engine::Component {
public:
    Engine::RectTransform* _rect = nullptr;
    float scaleFactor = 1.1f;
    float scaleDuration = 1;
    Tweening::Ease textEase = Tweening::Ease::InOutSine;
    bool _onEnable = false;

    void Animate();
    void Stop();
    void OnEnable() override;
    void OnDisable() override { Stop(); }
    bool WantsUpdate() const override { return false; }
};

// Scales from startScale to endScale once at every enable (when _onEnable), then reports.
class RectScaleEndAnimation : public CustomAnimation {
public:
    Engine::RectTransform* _rect = nullptr;
    float startScale = 0;
    float endScale = 1;
    float scaleDuration = 1;
    Tweening::Ease textEase = Tweening::Ease::InOutSine;
    bool _onEnable = false;

    void Animate() override;
    void Stop() override;
    void StartAgain() override;
    void OnEnable() override { StartAgain(); }
    void OnDisable() override { Stop(); }
};

// Wiggles its rectangle's rotation along a curve that repeats every _duration seconds.
class RectShakingAnimation : public CustomAnimation {
public:
    Engine::AnimationCurve _rotationCurve;
    float _duration = 2;
    bool _onEnable = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Animate() override;
    // Stops the routine and stands the element upright; nothing when no routine runs.
    void Stop() override;

private:
    Engine::Routine Shake();
    Engine::Transform* _target = nullptr;
    Engine::Vector3 _rotationTargetPoint;
    Engine::RoutineHandle _animationCor;
};

// Turns its image clockwise, one whole turn every rotateDuration seconds, forever.
class RotateAnimation : public Engine::Component {
public:
    Engine::UI::Image* rotateImage = nullptr;
    float rotateDuration = 10;
    Tweening::Ease rotateEase = Tweening::Ease::Linear;
    bool _onEnable = false;

    void Animate();
    void Stop();
    void OnEnable() override;
    void OnDisable() override { Stop(); }
    bool WantsUpdate() const override { return false; }
};

// A hint finger that shows a gesture until the user makes it.
class FingerAnimation : public Engine::Component {
public:
    // The drag handle's dialog-opened event; when set, opening the dialog ends the hint.
    Engine::Event<Dialogs::DialogsTypes::DialogTypeId>* dialogDragOnOpen = nullptr;
    Engine::UI::Image* fingerImage = nullptr;
    float animInterval = 3;
    float rotateDuration = 0.5f;
    float scaleDuration = 0.5f;
    float moveDuration = 1;
    Tweening::Ease easeState = Tweening::Ease::InOutSine;
    Engine::Vector3 endValue{0, 0, 20};
    float _riseMultiplierMax = 35;

    float RiseMultiplier() const { return _riseMultiplier; }
    bool IsPlaying() const { return _sequence && _sequence->IsActive(); }

    void Awake() override;
    void OnDestroy() override { Stop(); }
    void StartAnimation();
    void Stop();
    bool WantsUpdate() const override { return false; }

private:
    Tweening::SequenceHandle _sequence, _startAnimSeq;
    float _riseMultiplier = 0;
    Engine::EventToken _openToken = 0;
};

template <typename T>
class IElementShaker {
public:
    virtual ~IElementShaker() = default;
    virtual void Shake(T transform) = 0;
};

// Shakes an element once: 0.5 s at strength 2, then kills every tween of it.
class ElementShaker : public IElementShaker<Engine::Transform*> {
public:
    static constexpr float Duration = 0.5f;
    static constexpr float Strength = 2;
    void Shake(Engine::Transform* transform) override;
};

}  // namespace Marvane::UI::Animation

namespace Marvane {

// Lifts an element above the rest of its screen with a canvas of its own.
class UIHighlightObject {
public:
    virtual ~UIHighlightObject() = default;
    virtual void Hightlight(bool value, Engine::GameObject* target, int order = 102);
    Engine::UI::Canvas* HighlightCanvas() const { return _canvas.Get(); }

private:
    Engine::Ref<Engine::UI::Canvas> _canvas;
};

}  // namespace Marvane

// Turns its object to face the target once, at start.
class LookAtObject : public Engine::Component {
public:
    Engine::Transform* targetObject = nullptr;
    void Start() override { LookAtTarget(); }
    bool LookAtTarget();
    bool WantsUpdate() const override { return false; }
};

// Spins its object about its local z axis at a random 20..44 degrees per second.
class FanRotator : public Engine::Component {
public:
    int _speed = 0;
    void Start() override;
    void Update() override;
};
