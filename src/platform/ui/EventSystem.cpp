/*
 * Turns pointer positions into handler calls, keeping one PointerEventData per pointer id from
 * PointerDown to PointerUp. Down records which object takes the press and which takes the drag,
 * Move starts and feeds the drag, and Up releases, clicks and ends the drag, in that order. Moves
 * and releases for an id that is not down are ignored.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Engine::UI {

namespace {

// A map's references stay valid when another id is inserted, so a handler may press a second
// pointer while the first one's data is in use.
std::map<int, PointerEventData>& Pointers() {
    static std::map<int, PointerEventData> pointers;
    return pointers;
}

// Sibling indices from the root down, so comparing paths compares places in the hierarchy: {0, 2}
// is greater than {0, 1, 5}, and a child's path is greater than its parent's.
std::vector<int> HierarchyPath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

struct Hit {
    GameObject* object;
    int order;
    std::vector<int> path;
};

// Returns the object that handled the call, not the target it started from; null when nothing at
// or above the target handles H.
template <typename H, typename Fn>
GameObject* Execute(GameObject* target, Fn&& fn) {
    GameObject* handlerObject = EventSystem::GetEventHandler<H>(target);
    if (!handlerObject) return nullptr;
    if (H* h = EventSystem::FindHandler<H>(handlerObject)) fn(*h);
    return handlerObject;
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 point) {
    std::vector<Hit> hits;
    for (Graphic* g : Graphic::All()) {
        // A graphic leaves the registry only in its destructor, so one waiting to be destroyed can
        // still be listed.
        if (!g->IsAlive() || g->IsDestroyPending() || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        Canvas* canvas = g->canvas();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
        RectTransform* rect = g->rectTransform();
        if (!rect || !rect->ContainsScreenPoint(point)) continue;
        hits.push_back(Hit{g->gameObject(), canvas->SortingCanvas()->sortingOrder, HierarchyPath(rect)});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.order != b.order) return a.order > b.order;
        return a.path > b.path;
    });
    std::vector<GameObject*> out;
    // An object with two graphics gives two hits but is listed once.
    for (const Hit& h : hits)
        if (std::find(out.begin(), out.end(), h.object) == out.end()) out.push_back(h.object);
    return out;
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    PointerEventData& data = Pointers()[pointerId];
    // Pressing an id that is already down starts afresh, with no up or end-drag call for the
    // earlier press.
    data = PointerEventData{};
    data.pointerId = pointerId;
    data.position = data.pressPosition = position;
    auto hits = RaycastAll(position);
    GameObject* top = hits.empty() ? nullptr : hits.front();
    data.pointerPressRaycast = top;
    GameObject* pressed = Execute<IPointerDownHandler>(top, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a press handler the nearest click handler counts as pressed, so PointerUp can still
    // click it.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(top);
    data.pointerPress = pressed;
    data.eligibleForClick = true;
    data.pointerDrag = GetEventHandler<IDragHandler>(top);
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    auto it = Pointers().find(pointerId);
    if (it == Pointers().end()) return;
    PointerEventData& data = it->second;
    // Must come before position is overwritten: delta is the move since the last event, not since
    // the press.
    data.delta = position - data.position;
    data.position = position;
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    // Measured straight from the press point: at a threshold of 10, a move of 6 across and 8 down
    // is exactly 10 and starts the drag.
    if (!data.dragging && Vector2::Distance(position, data.pressPosition) >= pixelDragThreshold) {
        if (IBeginDragHandler* h = FindHandler<IBeginDragHandler>(drag)) h->OnBeginDrag(data);
        data.dragging = true;
        // When one object takes both press and drag, it keeps the press and can still be clicked
        // on release.
        if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
            if (IPointerUpHandler* h = FindHandler<IPointerUpHandler>(pressed)) h->OnPointerUp(data);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
        }
    }
    // The move that starts a drag also delivers its first OnDrag. The target is fetched again
    // because the handlers above have run since.
    if (data.dragging)
        if (GameObject* dragNow = data.pointerDrag.Get())
            if (IDragHandler* h = FindHandler<IDragHandler>(dragNow)) h->OnDrag(data);
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    auto it = Pointers().find(pointerId);
    if (it == Pointers().end()) return;
    // A release at a new point counts as a last move, so it can still start a drag and take away a
    // click.
    if (position != it->second.position) PointerMove(pointerId, position);
    // The move may have run handlers that removed this pointer, so the old iterator is not reused.
    it = Pointers().find(pointerId);
    if (it == Pointers().end()) return;
    // Copied and erased before the handlers run, so one of them can press the same id again
    // without losing the new press.
    PointerEventData data = it->second;
    Pointers().erase(it);
    GameObject* pressed = data.pointerPress.Get();
    if (pressed)
        if (IPointerUpHandler* h = FindHandler<IPointerUpHandler>(pressed)) h->OnPointerUp(data);
    auto hits = RaycastAll(position);
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hits.empty() ? nullptr : hits.front());
    // Compares handlers, not hits: pressing a button's label and releasing on its icon still
    // clicks the button.
    if (pressed && pressed == clickHandler && data.eligibleForClick) {
        data.clickCount = 1;
        if (IPointerClickHandler* h = FindHandler<IPointerClickHandler>(pressed)) h->OnPointerClick(data);
    }
    if (data.dragging)
        if (GameObject* drag = data.pointerDrag.Get())
            if (IEndDragHandler* h = FindHandler<IEndDragHandler>(drag)) h->OnEndDrag(data);
}

void EventSystem::Tap(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

void EventSystem::Swipe(Vector2 from, Vector2 to, int steps, int pointerId) {
    PointerDown(pointerId, from);
    // At least one step keeps the division below valid. Four steps from 0 to 100 move to 25, 50,
    // 75 and 100.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        PointerMove(pointerId, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    PointerUp(pointerId, to);
}

PointerEventData* EventSystem::Current(int pointerId) {
    auto it = Pointers().find(pointerId);
    return it == Pointers().end() ? nullptr : &it->second;
}

void EventSystem::Reset() { Pointers().clear(); }

}  // namespace Engine::UI
