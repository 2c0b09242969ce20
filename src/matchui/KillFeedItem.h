#pragma once

#include "matchui/KillFeedInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// One kill-feed row: it drops 15 units into its place while fading in over 0.3 s, stays fully
// visible for SCREEN_TIME seconds, fades out over 1 s and removes itself (5.3 s in all).
class KillFeedItem : public Engine::Component {
public:
    // Seconds a row stays fully visible.
    static constexpr float SCREEN_TIME = 4.0f;

    // Raised with the row just before it destroys itself.
    Engine::Event<KillFeedItem*> OnDispose;

    Engine::UI::Text* killerName = nullptr;
    Engine::UI::Text* victimName = nullptr;
    // Its parent object is the trophies block, shown only for the own kart's kills.
    Engine::UI::Text* trophiesAmount = nullptr;
    Engine::UI::Image* icon = nullptr;

    // Fills the row and starts its life at vertical position `yPosition` (UI units).
    void Init(const KillFeedInfo& info, float yPosition);
    // Moves the resting place up by `offset` units in 0.3 s (out-sine).
    void ShiftY(float offset);
    void Dispose();
    void KillAnimations();
    // The resting vertical position.
    float TargetY() const { return _targetY; }

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void FadeOut();

    Engine::UI::CanvasGroup* _canvasGroup = nullptr;
    Engine::RectTransform* _rectTransform = nullptr;
    Tweening::TweenHandle _fadeTween;
    Tweening::TweenHandle _positionTween;
    float _targetY = 0;
    bool _disposed = false;
};

}  // namespace Marvane
