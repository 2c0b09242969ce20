#pragma once

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class CanvasGroup;
class Graphic;
}  // namespace Engine::UI

namespace Marvane::UI::Map {

class MapTarget;

// How a blip shows and hides itself. The base does nothing.
class ActiveBehavior {
public:
    virtual ~ActiveBehavior() = default;
    // Shows (true) or hides (false) the blip; `force` redoes a change to the state it is in.
    virtual void SetActive(bool value, bool force) {}
    // Stops its tweens; the blip is going.
    virtual void Dispose() {}
};

// Another kart's blip: a ping fades it in over 0.3 s with a red flash, then it fades out over 2 s
// and switches its object off. Hiding an already hidden blip does nothing.
class PlayerActiveBehavior : public ActiveBehavior {
public:
    static constexpr float ENABLE_DURATION = 0.3f;
    static constexpr float DISABLE_DURATION = 2.0f;

    PlayerActiveBehavior(MapTarget* target, Engine::UI::CanvasGroup* group, Engine::UI::Graphic* image,
                         Engine::Color initialColor, Engine::Color pingColor);

    // `force` is ignored.
    void SetActive(bool value, bool force) override;
    void Dispose() override;

private:
    void Disable();

    MapTarget* _target;
    Engine::UI::CanvasGroup* _group;
    Engine::UI::Graphic* _image;
    Engine::Color _initialColor;
    Engine::Color _pingColor;
    Tweening::TweenHandle _enableTween, _disableTween, _pingColorTween, _initialColorTween;
};

// Any other blip: fades in over 1 s (out-bounce) or out over 1 s (in-out-sine); a shown blip holds
// for 2 s more and then hides itself, so it stays up only while something shows it again.
class CommonActiveBehavior : public ActiveBehavior {
public:
    static constexpr float FADE_DURATION = 1.0f;
    static constexpr float HOLD_DURATION = 2.0f;

    CommonActiveBehavior(MapTarget* target, Engine::UI::CanvasGroup* group);

    void SetActive(bool value, bool force) override;
    void Dispose() override;

private:
    MapTarget* _target;
    Engine::UI::CanvasGroup* _group;
    Tweening::TweenHandle _fadeTween;
};

}  // namespace Marvane::UI::Map
