#pragma once

#include "platform/engine/Math.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

// Tweens on widgets. Each targets the widget it drives (KillByTarget of the widget stops it) and
// dies with it.
namespace Tweening {

// The colour's alpha of any graphic (image, raw image, text).
ValueTweenHandle<float> DOFade(Engine::UI::Graphic* graphic, float endAlpha, float duration);
ValueTweenHandle<float> DOFade(Engine::UI::CanvasGroup* group, float endAlpha, float duration);
ValueTweenHandle<Engine::Color> DOColor(Engine::UI::Graphic* graphic, Engine::Color end, float duration);
ValueTweenHandle<float> DOFillAmount(Engine::UI::Image* image, float end, float duration);

}  // namespace Tweening
