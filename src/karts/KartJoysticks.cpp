/*
 * Turns presses, drags and releases on the match's sticks into events for their listeners. Drags
 * and releases go to the base stick first and only then raise the stick's own event, so
 * Direction() is read after the base has processed the pointer. The moving kinds also place their
 * background at the press, and the slider mirrors a UI slider's value in two fill images.
 */
#include "karts/KartJoysticks.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace TarnwellKartPhysics {

using Engine::UI::OnScreenJoystick;
using Engine::UI::PointerEventData;

void KartFixedJoystick::OnPointerDown(PointerEventData& data) {
    if (!IsEnabled) return;
    OnPointerDownCallback.Raise();
    OnScreenJoystick::OnPointerDown(data);
}

void KartFixedJoystick::OnDrag(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnDrag(data);
    OnPointerDrag.Raise(Direction());
}

void KartFixedJoystick::OnPointerUp(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnPointerUp(data);
    OnPointerUP.Raise(Direction());
}

void KartMovingJoystick::SetMoveThreshold(float value) { moveThreshold = std::abs(value); }

// A negative threshold set on the widget is made positive here, as SetMoveThreshold does for later
// changes.
void KartMovingJoystick::Start() { moveThreshold = std::abs(moveThreshold); }

void KartMovingJoystick::MoveBackgroundTo(Engine::Vector2 screenPosition) {
    if (background == nullptr) return;
    background->SetAnchoredPosition(ScreenPointToAnchoredPosition(screenPosition));
}

void KartMovingJoystick::HandleInput(float magnitude, Engine::Vector2 normalised, Engine::Vector2 radius,
                                     Engine::UI::Camera* camera) {
    if (magnitude > moveThreshold && background != nullptr) {
        // Only the overshoot moves the background: with threshold 1, magnitude 1.5 and radius 100,
        // a pull to the right shifts it by 50. The base then gets the unchanged magnitude.
        const float beyond = magnitude - moveThreshold;
        background->SetAnchoredPosition(background->anchoredPosition +
                                        Engine::Vector2{radius.x * normalised.x * beyond, radius.y * normalised.y * beyond});
    }
    OnScreenJoystick::HandleInput(magnitude, normalised, radius, camera);
}

void KartDynamicJoystick::OnPointerDown(PointerEventData& data) {
    if (!IsEnabled) return;
    if (background != nullptr) background->gameObject()->SetActive(true);
    MoveBackgroundTo(data.position);
    OnPointerDownCallback.Raise();
    OnScreenJoystick::OnPointerDown(data);
}

void KartDynamicJoystick::OnDrag(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnDrag(data);
    OnPointerDrag.Raise(Direction());
}

void KartDynamicJoystick::OnPointerUp(PointerEventData& data) {
    if (!IsEnabled) return;
    if (background != nullptr) background->gameObject()->SetActive(false);
    OnScreenJoystick::OnPointerUp(data);
    OnPointerUP.Raise(Direction());
}

void KartDynamicInvisiblyJoystick::OnPointerDown(PointerEventData& data) {
    if (!IsEnabled) return;
    MoveBackgroundTo(data.position);
    OnPointerDownCallback.Raise();
    OnScreenJoystick::OnPointerDown(data);
}

void KartDynamicInvisiblyJoystick::OnDrag(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnDrag(data);
    OnPointerDrag.Raise(Direction().x);
}

void KartDynamicInvisiblyJoystick::OnPointerUp(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnPointerUp(data);
    OnPointerUP.Raise(Direction().x);
    // The shared release event comes after this stick's own; the other sticks here do not raise
    // it.
    OnPointerUpCallback.Raise();
}

void KartDynamicInvisiblySlider::Start() {
    KartMovingJoystick::Start();
    if (slider == nullptr) return;
    const float min = slider->minValue(), max = slider->maxValue();
    _midValue = max > 0 ? min + (max - min) * 0.5f : min - (max - min) * 0.5f;
    // _midValue must be set before this call, which fills the images from it so that they match
    // the slider before its first change.
    SliderValueChanged(slider->value());
}

void KartDynamicInvisiblySlider::SliderValueChanged(float value) {
    if (slider == nullptr) return;
    const float min = slider->minValue(), max = slider->maxValue();
    float top = 0, bottom = 0;
    // Each half of the range fills its own image from the middle outwards. With a range of 0 to 10
    // and a middle of 5, a value of 7.5 fills the top by 0.5 and 2.5 fills the bottom by 0.5. The
    // equality checks avoid dividing by an empty half.
    if (value >= _midValue) {
        top = max != _midValue ? (value - _midValue) / (max - _midValue) : 0.0f;
    } else {
        bottom = min != _midValue ? (value - _midValue) / (min - _midValue) : 0.0f;
    }
    if (topFiller != nullptr) topFiller->SetFillAmount(top);
    if (bottomFiller != nullptr) bottomFiller->SetFillAmount(bottom);
}

void KartDynamicInvisiblySlider::OnPointerDown(PointerEventData& data) {
    if (!IsEnabled) return;
    const float handleY = handle != nullptr ? handle->anchoredPosition.y : 0.0f;
    // The background goes lower by the handle's offset, so the handle meets the finger: a press at
    // 400 with the handle at 30 uses 370.
    MoveBackgroundTo({data.position.x, data.position.y - handleY});
    OnPointerDownCallback.Raise();
}

void KartDynamicInvisiblySlider::OnDrag(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnDrag(data);
    OnPointerDrag.Raise(Direction().y);
}

void KartDynamicInvisiblySlider::OnPointerUp(PointerEventData& data) {
    if (!IsEnabled) return;
    OnScreenJoystick::OnPointerUp(data);
    OnPointerUP.Raise(Direction().y);
}

void KartDynamicInvisiblySlider::HandleInput(float magnitude, Engine::Vector2 normalised, Engine::Vector2 radius,
                                             Engine::UI::Camera* camera) {
    // Calls the base stick directly, past KartMovingJoystick's version, so moveThreshold has no
    // effect on the slider.
    OnScreenJoystick::HandleInput(magnitude, normalised, radius, camera);
}

}  // namespace TarnwellKartPhysics
