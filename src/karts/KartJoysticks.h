#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/ui/OnScreenJoystick.h"

namespace Engine::UI {
class Image;
class Slider;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {

class ControllerType;

// The match's on-screen sticks. While IsEnabled is false (the tutorial holds it) every stick
// and the slider ignore the pointer.
class KartJoystick : public Engine::UI::OnScreenJoystick {
public:
    static inline bool IsEnabled = true;
    static inline Engine::Event<> OnPointerDownCallback;
    static inline Engine::Event<> OnPointerUpCallback;

    // The scheme this widget drives.
    ControllerType* controllerType = nullptr;
    ControllerType* GetControllerType() const { return controllerType; }
};

// The stick that stays where it was placed.
class KartFixedJoystick : public KartJoystick {
public:
    Engine::Event<Engine::Vector2> OnPointerDrag;
    Engine::Event<Engine::Vector2> OnPointerUP;

    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnPointerUp(Engine::UI::PointerEventData& data) override;
};

// The kinds whose background starts under the finger and follows it past moveThreshold.
class KartMovingJoystick : public KartJoystick {
public:
    float MoveThreshold() const { return moveThreshold; }
    void SetMoveThreshold(float value);

    void Start() override;

protected:
    // Moves the background under the screen point.
    void MoveBackgroundTo(Engine::Vector2 screenPosition);
    // Drags the background after the finger once it is past moveThreshold, then the pack's rule.
    void HandleInput(float magnitude, Engine::Vector2 normalised, Engine::Vector2 radius,
                     Engine::UI::Camera* camera) override;

    float moveThreshold = 1.0f;
};

class KartDynamicJoystick : public KartMovingJoystick {
public:
    Engine::Event<Engine::Vector2> OnPointerDrag;
    Engine::Event<Engine::Vector2> OnPointerUP;

    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnPointerUp(Engine::UI::PointerEventData& data) override;
};

// The swipe control's stick: never drawn, reports the horizontal axis only.
class KartDynamicInvisiblyJoystick : public KartMovingJoystick {
public:
    Engine::Event<float> OnPointerDrag;
    Engine::Event<float> OnPointerUP;

    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnPointerUp(Engine::UI::PointerEventData& data) override;
};

// The vertical speed slider: reports the vertical axis; its fillers mirror the UI slider.
class KartDynamicInvisiblySlider : public KartMovingJoystick {
public:
    Engine::Event<> OnReset;
    Engine::Event<float> OnPointerDrag;
    Engine::Event<float> OnPointerUP;
    Engine::UI::Slider* slider = nullptr;
    Engine::UI::Image* topFiller = nullptr;
    Engine::UI::Image* bottomFiller = nullptr;
    bool Interactable = true;

    float MidValue() const { return _midValue; }
    void Reset() { OnReset.Raise(); }
    void SliderValueChanged(float value);

    void Start() override;
    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnPointerUp(Engine::UI::PointerEventData& data) override;

protected:
    // The background stays put: the pack's rule alone.
    void HandleInput(float magnitude, Engine::Vector2 normalised, Engine::Vector2 radius,
                     Engine::UI::Camera* camera) override;

private:
    float _midValue = 0;
};

}  // namespace TarnwellKartPhysics
