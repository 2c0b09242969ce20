#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventSystem.h"

namespace Engine {
class RectTransform;
}

namespace Engine::UI {

class Camera;

// A virtual stick: a background rectangle with a handle that follows the finger. The direction
// has each axis in -1..1 and is zero at rest. The background sits in the joystick's own
// rectangle (its parent), on an overlay canvas, so screen points are world units.
class OnScreenJoystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;
    // Lengths (in background radii) at or below which the stick reads zero.
    float deadZone = 0.0f;
    // How far the handle travels, in background radii.
    float handleRange = 1.0f;
    // An axis with its snap flag set keeps its value and handle position on release.
    bool snapX = false;
    bool snapY = false;

    Vector2 Direction() const { return _input; }
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }

    // The pointer-down step runs the drag step.
    void OnPointerDown(PointerEventData& data) override;
    // Direction from the finger relative to the background's centre, handed to HandleInput,
    // then the handle follows.
    void OnDrag(PointerEventData& data) override;
    // Resets the direction and recentres the handle (except the snapped axes).
    void OnPointerUp(PointerEventData& data) override;

    // The screen point as an anchored position of the background inside the joystick's own
    // rectangle.
    Vector2 ScreenPointToAnchoredPosition(Vector2 screenPosition) const;

    bool WantsUpdate() const override { return false; }

protected:
    // Zero when the magnitude is at most the dead zone, the normalised direction when it
    // exceeds 1, else the direction as it is.
    virtual void HandleInput(float magnitude, Vector2 normalised, Vector2 radius, Camera* camera);

    Vector2 _input;
};

}  // namespace Engine::UI
