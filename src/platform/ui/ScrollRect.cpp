/*
 * Moves a content rectangle behind a view, by dragging or through scrollbars, and expresses its
 * position as a fraction per axis. ViewBounds and ContentBounds give both rectangles in the view's
 * local space, and the normalized position and the clamping of drags are worked out from them.
 * Scrollbar changes come in through the subscriptions ConnectScrollbars makes. LateUpdate watches
 * the content's anchored position, whatever moved it, and passes a change on to the scrollbars and
 * to onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/ui/Slider.h"

namespace Engine::UI {

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport : dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::ViewBounds(Vector2& min, Vector2& max) const {
    Rect r = viewRect()->rect();
    min = {r.xMin(), r.yMin()};
    max = {r.xMax(), r.yMax()};
}

void ScrollRect::ContentBounds(Vector2& min, Vector2& max) const {
    min = max = {};
    if (!content) return;
    RectTransform* view = viewRect();
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    view->SyncLayoutUpwards();
    // Starts inside out so that the first corner replaces both limits. Taking the extremes of all
    // four corners gives an upright box even when the content is rotated against the view.
    Vector3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
    for (auto& c : corners) {
        Vector3 p = view->InverseTransformPoint(c);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    min = {lo.x, lo.y};
    max = {hi.x, hi.y};
    // Content smaller than the view is treated as view-sized around its pivot.
    Vector2 vmin, vmax;
    ViewBounds(vmin, vmax);
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? max.x - min.x : max.y - min.y;
        float viewSize = axis == 0 ? vmax.x - vmin.x : vmax.y - vmin.y;
        if (size >= viewSize) continue;
        float pivot = axis == 0 ? content->pivot.x : content->pivot.y;
        // The missing size is split by the pivot, so the pivot's side stays put: content 60 high
        // in a view of 100 with pivot y = 1 grows 40 downwards and its top does not move.
        float grow = viewSize - size;
        if (axis == 0) {
            min.x -= grow * pivot;
            max.x += grow * (1 - pivot);
        } else {
            min.y -= grow * pivot;
            max.y += grow * (1 - pivot);
        }
    }
}

float ScrollRect::NormalizedPosition(int axis) const {
    if (!content) return 0;
    Vector2 cmin, cmax, vmin, vmax;
    ContentBounds(cmin, cmax);
    ViewBounds(vmin, vmax);
    float contentSize = axis == 0 ? cmax.x - cmin.x : cmax.y - cmin.y;
    float viewSize = axis == 0 ? vmax.x - vmin.x : vmax.y - vmin.y;
    float viewMin = axis == 0 ? vmin.x : vmin.y;
    float contentMin = axis == 0 ? cmin.x : cmin.y;
    // Nothing is hidden, so the division below would be by about zero; the answer is just one end
    // or the other.
    if (contentSize <= viewSize + 1e-4f) return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 shows the content's left or bottom end and 1 its right or top. With content from -50 to
    // 250 and a view from 0 to 100 this is 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    Vector2 cmin, cmax, vmin, vmax;
    ContentBounds(cmin, cmax);
    ViewBounds(vmin, vmax);
    float contentSize = axis == 0 ? cmax.x - cmin.x : cmax.y - cmin.y;
    float viewSize = axis == 0 ? vmax.x - vmin.x : vmax.y - vmin.y;
    float hidden = contentSize - viewSize;
    // The inverse of NormalizedPosition: with 200 hidden and the view starting at 0, a value of
    // 0.25 puts the content's lower edge at -50. The value is not clamped, so one outside 0..1
    // moves the content past its end.
    float wantedMin = (axis == 0 ? vmin.x : vmin.y) - value * hidden;
    float offset = wantedMin - (axis == 0 ? cmin.x : cmin.y);
    if (std::abs(offset) < 1e-5f) return;
    // Offsets are in view space; the content's parent is normally the view itself.
    Vector3 worldOffset = viewRect()->TransformVector(axis == 0 ? Vector3{offset, 0, 0} : Vector3{0, offset, 0});
    // anchoredPosition is in the parent's space, so the offset goes through world space to get
    // there; this matters when scaled or rotated objects lie between view and content.
    Vector3 parentOffset = content->parent() ? content->parent()->InverseTransformVector(worldOffset) : worldOffset;
    content->SetAnchoredPosition(content->anchoredPosition + Vector2{parentOffset.x, parentOffset.y});
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

Vector2 ScrollRect::PointerInView(Vector2 screen) const {
    RectTransform* view = viewRect();
    view->SyncLayoutUpwards();
    Vector3 p = view->InverseTransformPoint({screen.x, screen.y, 0});
    return {p.x, p.y};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    _dragging = true;
    // From where the finger went down, so the content keeps up with it past the drag threshold.
    _pointerStart = PointerInView(data.pressPosition);
    _contentStart = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !content || !isActiveAndEnabled()) return;
    Vector2 delta = PointerInView(data.position) - _pointerStart;
    // Computed from the start of the drag rather than added up per event, so after a clamp the
    // content stays at its edge until the finger has come back by the overshoot.
    Vector2 next = _contentStart + delta;
    if (!horizontal) next.x = content->anchoredPosition.x;
    if (!vertical) next.y = content->anchoredPosition.y;
    // Moved before it is clamped, because ContentBounds measures the content where it actually is.
    content->SetAnchoredPosition(next);
    if (movementType == MovementType::Clamped) {
        Vector2 cmin, cmax, vmin, vmax;
        ContentBounds(cmin, cmax);
        ViewBounds(vmin, vmax);
        Vector2 offset;
        // Closes a gap at either edge: content at 20..220 in a view of 0..100 is moved by -20.
        // ContentBounds is at least as large as the view, so there cannot be a gap on both sides
        // and one branch per axis is enough.
        if (cmin.x > vmin.x) offset.x = vmin.x - cmin.x;
        else if (cmax.x < vmax.x) offset.x = vmax.x - cmax.x;
        if (cmin.y > vmin.y) offset.y = vmin.y - cmin.y;
        else if (cmax.y < vmax.y) offset.y = vmax.y - cmax.y;
        if (!horizontal) offset.x = 0;
        if (!vertical) offset.y = 0;
        if (offset != Vector2{}) content->SetAnchoredPosition(content->anchoredPosition + offset);
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

// Called on enabling and again each LateUpdate, so a scrollbar assigned later is still picked up;
// the remembered bar keeps it from being subscribed twice.
void ScrollRect::ConnectScrollbars() {
    if (horizontalScrollbar && horizontalScrollbar != _hConnected.Get()) {
        _hToken = horizontalScrollbar->onValueChanged.Subscribe([this](float v) { SetHorizontalNormalizedPosition(v); });
        _hConnected = horizontalScrollbar;
    }
    if (verticalScrollbar && verticalScrollbar != _vConnected.Get()) {
        _vToken = verticalScrollbar->onValueChanged.Subscribe([this](float v) { SetVerticalNormalizedPosition(v); });
        _vConnected = verticalScrollbar;
    }
}

// The subscribed callbacks hold this object's pointer, so they are removed from the bars that were
// actually connected, which may differ from the ones now assigned.
void ScrollRect::DisconnectScrollbars() {
    if (Scrollbar* h = _hConnected.Get()) h->onValueChanged.Unsubscribe(_hToken);
    if (Scrollbar* v = _vConnected.Get()) v->onValueChanged.Unsubscribe(_vToken);
    _hConnected.Reset();
    _vConnected.Reset();
    _hToken = _vToken = 0;
}

void ScrollRect::OnEnable() {
    ConnectScrollbars();
    // Makes the next LateUpdate bring the scrollbars up to date without raising onValueChanged.
    _hasReported = false;
}

void ScrollRect::OnDisable() {
    DisconnectScrollbars();
    _dragging = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    ConnectScrollbars();
    Vector2 position = content->anchoredPosition;
    content->SyncLayout();
    // Read after SyncLayout, so the comparison uses the position as it stands once the layout is
    // up to date.
    position = content->anchoredPosition;
    if (_hasReported && position == _lastReported) return;
    bool first = !_hasReported;
    _hasReported = true;
    // Stored before the event is raised, so if a listener moves the content, the next LateUpdate
    // sees the difference and reports it.
    _lastReported = position;
    Vector2 normalized = normalizedPosition();
    // Set silently, since a notification would come back through the subscription and move the
    // content again.
    if (Scrollbar* h = _hConnected.Get()) h->SetValueWithoutNotify(normalized.x);
    if (Scrollbar* v = _vConnected.Get()) v->SetValueWithoutNotify(normalized.y);
    if (!first) onValueChanged.Raise(normalized);
}

}  // namespace Engine::UI
