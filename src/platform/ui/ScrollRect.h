#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/EventSystem.h"

namespace Engine::UI {

class Scrollbar;

// A viewport onto larger content. Normalised positions run 0..1 along each axis, 0 at the
// content's left and bottom edge; a drag moves the content with the pointer, clamped so the
// content never leaves a gap inside the viewport. Content moves (by drag, by the normalised
// setters or by anyone moving the content) are reported once per frame, after the frame's
// updates, through onValueChanged with the normalised position.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    Scrollbar* horizontalScrollbar = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    Event<Vector2> onValueChanged;

    // The viewport, or this object's own rectangle when none is set.
    RectTransform* viewRect() const;

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    // Content bounds in the view's local space, as (min, max) corners; padded to the view's
    // size along an axis where the content is smaller.
    void ContentBounds(Vector2& min, Vector2& max) const;
    void ViewBounds(Vector2& min, Vector2& max) const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    bool IsDragging() const { return _dragging; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    Vector2 PointerInView(Vector2 screen) const;
    void ConnectScrollbars();
    void DisconnectScrollbars();

    bool _dragging = false;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _lastReported;
    bool _hasReported = false;
    EventToken _hToken = 0, _vToken = 0;
    Ref<Scrollbar> _hConnected;
    Ref<Scrollbar> _vConnected;
};

}  // namespace Engine::UI
