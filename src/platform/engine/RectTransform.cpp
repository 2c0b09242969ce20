/*
 * Computes interface rectangles from anchors, pivot and sizes, and keeps each transform's local
 * position in step with them. Most setters write the fields and call SyncLayout, which places the
 * transform at AnchorReference plus the anchored position, or reads the anchored position back
 * after an outside move. Live instances sit in a process-wide registry that SyncAll walks around
 * each frame. rect() climbs through the parents, and during such a pass a cache indexed by
 * registry slot shares the results. None of this is locked.
 */
#include "platform/engine/RectTransform.h"

#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace Engine {

namespace {
std::vector<RectTransform*>& Registry() {
    static std::vector<RectTransform*> list;
    return list;
}

// While SyncAll runs no rectangle's inputs change (a sync writes only the local position and the
// anchored position), so each rectangle, which reads every rectangle above it, is worked out once
// per pass instead of once for every rect transform below it.
struct RectMemo {
    bool active = false;
    std::vector<Rect> rects;
    std::vector<unsigned char> known;
};
RectMemo g_rectMemo;

void HookFrame() {
    // One pair of subscriptions serves the whole registry, so only the first instance makes them.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::BeforeFrame().Subscribe([] { RectTransform::SyncAll(); });
    Engine::EndOfFrame().Subscribe([] { RectTransform::SyncAll(); });
}
}  // namespace

RectTransform::RectTransform() {
    HookFrame();
    auto& registry = Registry();
    _registryIndex = registry.size();
    registry.push_back(this);
}

RectTransform::~RectTransform() {
    auto& registry = Registry();
    if (_registryIndex < registry.size() && registry[_registryIndex] == this) {
        // The last entry fills the gap, so removal takes constant time but does not keep the
        // order. With A, B, C registered, removing A puts C in slot 0 and sets its index to 0.
        registry[_registryIndex] = registry.back();
        registry[_registryIndex]->_registryIndex = _registryIndex;
        registry.pop_back();
    }
}

Vector2 RectTransform::ParentSize() const {
    // A parent that is a plain Transform has no rectangle, so the screen is used as if there were
    // no parent.
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect().Size();
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Rect RectTransform::rect() const {
    // A transform created during a pass has a slot beyond the cache's size and is computed without
    // it.
    const bool memo = g_rectMemo.active && _registryIndex < g_rectMemo.known.size() && Registry()[_registryIndex] == this;
    if (memo && g_rectMemo.known[_registryIndex]) return g_rectMemo.rects[_registryIndex];
    Vector2 parentSize = ParentSize();
    // With a parent 800 wide, anchors 0.25 to 0.75 and a delta of -20, the width is 800 * 0.5 - 20
    // = 380. The local origin is the pivot, so a pivot of 0.5 puts the left edge at -190.
    Vector2 size{parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    const Rect r(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    if (memo) {
        g_rectMemo.rects[_registryIndex] = r;
        g_rectMemo.known[_registryIndex] = 1;
    }
    return r;
}

Vector2 RectTransform::offsetMin() const {
    // The distance from the lower-left anchor to the lower-left corner. The anchor span's share of
    // the size cancels out, so the parent size is not needed.
    return anchoredPosition - Vector2::Scale(sizeDelta, pivot);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // Moves the lower-left corner while the opposite one stays. With pivot 0.5, position 0 and
    // delta 100, changing -50 to -30 gives offset 20, delta 80 and position 10, so offsetMax is
    // still 10 + 40 = 50.
    Vector2 offset = value - (anchoredPosition - Vector2::Scale(sizeDelta, pivot));
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2{1 - pivot.x, 1 - pivot.y});
    SyncLayout();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - (anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1 - pivot.x, 1 - pivot.y}));
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
    SyncLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Solves the size formula of rect() for sizeDelta. No sync follows, because sizeDelta does not
    // enter this transform's own position; children laid out against it catch up at their next
    // sync.
    Vector2 parentSize = ParentSize();
    if (axis == 0)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    // The sync may write local positions despite the const method, and it must come first because
    // TransformPoint reads them.
    const_cast<RectTransform*>(this)->SyncLayoutUpwards();
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

bool RectTransform::ContainsScreenPoint(Vector2 point) const {
    const_cast<RectTransform*>(this)->SyncLayoutUpwards();
    Vector3 local = InverseTransformPoint({point.x, point.y, 0});
    Rect r = rect();
    // All four edges count as inside, so a point on a shared border lies in both neighbours.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    anchoredPosition = value;
    SyncLayout();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    sizeDelta = value;
    SyncLayout();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
    SyncLayout();
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    SyncLayout();
}

Vector2 RectTransform::AnchorReference() const {
    Rect parentRect = ParentRect();
    // The pivot picks the point between the anchors: anchors 0.25 and 0.75 with pivot 0.5 give
    // 0.5. In a parent rectangle from -400, 800 wide, that is -400 + 400 = 0.
    Vector2 anchor{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                   anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {parentRect.x + parentRect.width * anchor.x, parentRect.y + parentRect.height * anchor.y};
}

void RectTransform::SyncLayout() {
    Vector3 local = localPosition();
    Vector2 reference = AnchorReference();
    const bool moved = _synced && (local.x != _syncedLocal.x || local.y != _syncedLocal.y);
    // The first sync counts as written, so the fields' initial values win. sizeDelta is left out
    // because it does not affect the position.
    const bool fieldsWritten = !_synced || anchorMin.x != _syncedAnchorMin.x || anchorMin.y != _syncedAnchorMin.y ||
                               anchorMax.x != _syncedAnchorMax.x || anchorMax.y != _syncedAnchorMax.y ||
                               pivot.x != _syncedPivot.x || pivot.y != _syncedPivot.y ||
                               anchoredPosition.x != _syncedAnchored.x || anchoredPosition.y != _syncedAnchored.y;
    // With the reference at 400 and the transform moved to 430, the anchored position becomes 30.
    // If only the parent's rectangle changed, the anchored position stays and the local position
    // follows the new reference.
    if (moved && !fieldsWritten) anchoredPosition = {local.x - reference.x, local.y - reference.y};
    Vector3 wanted{reference.x + anchoredPosition.x, reference.y + anchoredPosition.y, local.z};
    if (wanted.x != local.x || wanted.y != local.y) SetLocalPosition(wanted);
    _syncedLocal = wanted;
    _syncedAnchorMin = anchorMin;
    _syncedAnchorMax = anchorMax;
    _syncedPivot = pivot;
    _syncedAnchored = anchoredPosition;
    _synced = true;
}

void RectTransform::SyncLayoutUpwards() {
    // Going from child to root is fine, since a sync reads the parent's rectangle and not its
    // position.
    for (Transform* t = this; t; t = t->parent())
        if (auto* r = dynamic_cast<RectTransform*>(t)) r->SyncLayout();
}

void RectTransform::SyncAll() {
    auto& registry = Registry();
    if (g_rectMemo.active) {  // a sync inside a sync: nothing to share
        for (std::size_t i = 0; i < registry.size(); ++i) registry[i]->SyncLayout();
        return;
    }
    g_rectMemo.rects.resize(registry.size());
    // Old rectangles may remain in rects from the last pass; clearing these flags keeps them from
    // being used.
    g_rectMemo.known.assign(registry.size(), 0);
    g_rectMemo.active = true;
    for (std::size_t i = 0; i < registry.size(); ++i) registry[i]->SyncLayout();
    // Switched off after the pass, so rect() sees field writes made between passes.
    g_rectMemo.active = false;
}

}  // namespace Engine
