#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace Engine {

// Transform of an interface element: a rectangle placed by anchors (fractions of the parent's
// rectangle), a pivot, an anchored position and a size delta, as a retained UI toolkit lays out.
//
// The layout fields are plain members, so the transform's local position (which every world
// read goes through) follows them lazily: SyncLayout makes the local position agree with the
// fields. When the local position was moved through the Transform interface since the last sync
// (a reparent keeping the world pose, a world move) and the placing fields (anchors, pivot,
// anchored position) were not written since, the anchored position is taken from the move
// instead; when both happened, the fields win. The engine syncs every rect transform before and
// after each frame; code that reads world poses right after writing the fields, or moves the
// transform right after writing them, calls SyncLayout (or SyncLayoutUpwards) in between. A root rect transform is laid out against the screen, whose
// rectangle runs from (0, 0) to (width, height), so world units of an unscaled overlay canvas
// are screen pixels.
class RectTransform : public Transform {
public:
    RectTransform();
    ~RectTransform() override;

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
    // The parent's rectangle in the parent's local space (the screen for a root).
    Rect ParentRect() const;
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // axis 0 is horizontal, 1 vertical.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Corners in this transform's local space, same order.
    void GetLocalCorners(Vector3 out[4]) const;
    // True when the screen point (world units of an overlay canvas) lies inside the rectangle.
    bool ContainsScreenPoint(Vector2 point) const;

    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    // Stretches over the parent: anchors (0,0)-(1,1), both offsets zero.
    void Stretch();

    // Where the anchored position is measured from, in the parent's local space.
    Vector2 AnchorReference() const;
    void SyncLayout();
    // Syncs this transform and every rect transform above it, so world reads are current.
    void SyncLayoutUpwards();
    // Syncs every live rect transform (parents first is not needed: each sync is local).
    static void SyncAll();

private:
    Vector3 _syncedLocal;
    Vector2 _syncedAnchorMin, _syncedAnchorMax, _syncedPivot, _syncedAnchored;
    bool _synced = false;
    std::size_t _registryIndex = 0;
};

}  // namespace Engine
