/*
 * Builds tweens that each drive one property of a widget. Each function hands To a getter, a
 * setter, an end value and a duration, then passes the tween through Linked, which ties it to the
 * widget.
 */
#include "platform/ui/UITweens.h"

namespace Tweening {

namespace {
// The getters and setters capture the widget as a raw pointer, so a tween must not outlive it. The
// link provides for that; the target is what lets it be stopped by widget.
template <typename T, typename W>
ValueTweenHandle<T> Linked(ValueTweenHandle<T> tween, W* widget) {
    tween->SetTarget(widget);
    tween->SetLink(widget);
    return tween;
}
}  // namespace

ValueTweenHandle<float> DOFade(Engine::UI::Graphic* g, float endAlpha, float duration) {
    return Linked(To<float>([g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, endAlpha, duration), g);
}

ValueTweenHandle<float> DOFade(Engine::UI::CanvasGroup* group, float endAlpha, float duration) {
    return Linked(To<float>([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, endAlpha,
                            duration),
                  group);
}

ValueTweenHandle<Engine::Color> DOColor(Engine::UI::Graphic* g, Engine::Color end, float duration) {
    // Drives all of the colour, alpha included, so it competes with a DOFade running on the same
    // graphic.
    return Linked(To<Engine::Color>([g] { return g->color; }, [g](const Engine::Color& c) { g->color = c; }, end, duration),
                  g);
}

ValueTweenHandle<float> DOFillAmount(Engine::UI::Image* image, float end, float duration) {
    return Linked(To<float>([image] { return image->fillAmount(); }, [image](const float& v) { image->SetFillAmount(v); },
                            end, duration),
                  image);
}

}  // namespace Tweening
