#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine::UI {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, set from code or by pressing and dragging along it.
class Slider : public Selectable, public IDragHandler {
public:
    Event<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    void SetMinValue(float v) { _min = v; Set(_value, false); }
    void SetMaxValue(float v) { _max = v; Set(_value, false); }
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v) { _wholeNumbers = v; Set(_value, false); }

    float value() const { return _value; }
    // Clamped (and rounded for whole numbers); raises onValueChanged when the value changed.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    void UpdateFromPointer(Vector2 position);
    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
};

// A scroll position 0..1 with a handle `size` (0..1); `numberOfSteps` above 1 snaps the value.
class Scrollbar : public Selectable, public IDragHandler {
public:
    Event<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    RectTransform* handleRect = nullptr;
    int numberOfSteps = 0;

    float value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return _size; }
    void SetSize(float v) { _size = Mathf::Clamp01(v); }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    void UpdateFromPointer(Vector2 position);
    float _value = 0, _size = 0.2f;
};

// Where a screen point falls along a rectangle in a direction, 0..1.
float NormalizedAlong(RectTransform* rect, SliderDirection direction, Vector2 screenPoint);

}  // namespace Engine::UI
