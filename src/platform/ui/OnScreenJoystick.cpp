/*
 * Turns a pointer's place over the background into a stick direction and moves the handle to
 * match. Press and drag share one path: OnDrag writes the raw direction to _input, HandleInput
 * corrects it in place, and the handle is then placed from the result. Release clears both, except
 * on snapped axes.
 */
#include "platform/ui/OnScreenJoystick.h"

#include "platform/engine/RectTransform.h"

namespace Engine::UI {

void OnScreenJoystick::OnPointerDown(PointerEventData& data) { OnDrag(data); }

void OnScreenJoystick::OnDrag(PointerEventData& data) {
    if (background == nullptr) return;
    background->SyncLayoutUpwards();
    Vector3 centre = background->position();
    Vector2 radius{background->sizeDelta.x * 0.5f, background->sizeDelta.y * 0.5f};
    if (radius.x <= 0 || radius.y <= 0) return;
    // Measured in half-sizes of the background: on one 200 wide, a finger 50 right of the centre
    // gives x = 0.5.
    _input = Vector2{(data.position.x - centre.x) / radius.x, (data.position.y - centre.y) / radius.y};
    HandleInput(_input.Magnitude(), _input.Normalized(), radius, nullptr);
    // Uses _input as HandleInput left it, so the handle obeys the dead zone and the length limit
    // too.
    if (handle != nullptr) handle->SetAnchoredPosition({_input.x * radius.x * handleRange, _input.y * radius.y * handleRange});
}

void OnScreenJoystick::OnPointerUp(PointerEventData&) {
    Vector2 kept = handle != nullptr ? handle->anchoredPosition : Vector2{};
    _input = Vector2{snapX ? _input.x : 0.0f, snapY ? _input.y : 0.0f};
    if (handle != nullptr) handle->SetAnchoredPosition({snapX ? kept.x : 0.0f, snapY ? kept.y : 0.0f});
}

void OnScreenJoystick::HandleInput(float magnitude, Vector2 normalised, Vector2, Camera*) {
    if (magnitude > deadZone) {
        if (magnitude > 1) _input = normalised;
    } else {
        _input = Vector2{};
    }
}

Vector2 OnScreenJoystick::ScreenPointToAnchoredPosition(Vector2 screenPosition) const {
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (own == nullptr || background == nullptr) return screenPosition;
    own->SyncLayoutUpwards();
    Vector3 local = own->InverseTransformPoint({screenPosition.x, screenPosition.y, 0});
    Vector2 reference = background->AnchorReference();
    return Vector2{local.x - reference.x, local.y - reference.y};
}

}  // namespace Engine::UI
