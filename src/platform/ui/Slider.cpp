/*
 * Turns pointer positions into slider and scrollbar values. NormalizedAlong maps a press or drag
 * to a fraction of the widget's own rectangle, and the fraction goes through SetValue to Set,
 * which clamps, rounds or snaps it and raises onValueChanged on a real change. Pointer input moves
 * the value only while the widget is active and interactable.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

float NormalizedAlong(RectTransform* rect, SliderDirection direction, Vector2 screenPoint) {
    if (!rect) return 0;
    // Layout is brought up to date first, since both the conversion and rect() depend on it.
    rect->SyncLayoutUpwards();
    Vector3 local = rect->InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    Rect r = rect->rect();
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.width > 0 ? (local.x - r.xMin()) / r.width : 0; break;
        // Measured from the edge where the direction starts: in a rectangle from x 0 to 200, local
        // x 50 gives (200 - 50) / 200 = 0.75 here and 0.25 for LeftToRight. An axis without size
        // yields 0 rather than a division by zero.
        case SliderDirection::RightToLeft: t = r.width > 0 ? (r.xMax() - local.x) / r.width : 0; break;
        case SliderDirection::BottomToTop: t = r.height > 0 ? (local.y - r.yMin()) / r.height : 0; break;
        case SliderDirection::TopToBottom: t = r.height > 0 ? (r.yMax() - local.y) / r.height : 0; break;
    }
    return Mathf::Clamp01(t);
}

float Slider::normalizedValue() const { return _max != _min ? (_value - _min) / (_max - _min) : 0.0f; }

void Slider::SetNormalizedValue(float v) { SetValue(_min + (_max - _min) * Mathf::Clamp01(v)); }

void Slider::Set(float v, bool notify) {
    // The ends may be given in reverse, so they are ordered for the clamp. With _min 10 and _max
    // 0, a pointer a quarter of the way along asks for 10 - 10 * 0.25 = 7.5, which is kept.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    float next = Mathf::Clamp(v, lo, hi);
    if (_wholeNumbers) next = std::round(next);
    // Stops a listener that writes the same value back from raising the event again.
    if (next == _value) return;
    _value = next;
    if (notify) onValueChanged.Raise(_value);
}

void Slider::UpdateFromPointer(Vector2 position) {
    float t = NormalizedAlong(dynamic_cast<RectTransform*>(transform()), direction, position);
    SetValue(_min + (_max - _min) * t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(data.position);
}

void Scrollbar::Set(float v, bool notify) {
    float next = Mathf::Clamp01(v);
    if (numberOfSteps > 1) {
        // N steps have N - 1 gaps: with 5 steps, 0.6 becomes 2.4, rounds to 2 and lands on 0.5.
        float steps = static_cast<float>(numberOfSteps - 1);
        next = std::round(next * steps) / steps;
    }
    if (next == _value) return;
    _value = next;
    if (notify) onValueChanged.Raise(_value);
}

void Scrollbar::UpdateFromPointer(Vector2 position) {
    SetValue(NormalizedAlong(dynamic_cast<RectTransform*>(transform()), direction, position));
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(data.position);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(data.position);
}

}  // namespace Engine::UI
