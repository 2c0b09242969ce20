#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace Engine {

// Transform of an interface element: a rectangle placed by anchors (fractions of the parent's
// rectangle), a pivot, an anchored position and a size delta, as a retained UI toolkit lays out.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle in local space (relative to the pivot). A rect transform without a rect
    // transform parent is laid out against the screen size.
    Rect rect() const;
    // The parent's rectangle size this one is laid out against.
    Vector2 ParentSize() const;
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
};

}  // namespace Engine
