#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine::UI {

// What a pointer handler is told: where the pointer is and what the gesture has reached so far.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> pointerPressRaycast;  // the object first hit when the pointer went down
    Ref<GameObject> pointerPress;         // the object that took the press
    Ref<GameObject> pointerDrag;          // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

// Pointer input for the widget tree, dispatched by hit test. A press goes to the nearest object
// at or above the top-most hit graphic that handles presses (or clicks); a release over the
// object that took the press clicks it. Moving more than `pixelDragThreshold` from the press
// starts a drag on the nearest drag handler above the hit; when that is not the pressed object
// (a button inside a scroll view), the press is released without a click, so drags pass through
// buttons to the list that scrolls.
class EventSystem {
public:
    // Raycast-target graphics under a screen point, top-most first: higher canvas sorting order
    // first, then later in the hierarchy first.
    static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);

    static void PointerDown(int pointerId, Vector2 position);
    static void PointerMove(int pointerId, Vector2 position);
    static void PointerUp(int pointerId, Vector2 position);
    // Down and up at one point.
    static void Tap(Vector2 position, int pointerId = 0);
    // Down at `from`, `steps` moves to `to`, up there.
    static void Swipe(Vector2 from, Vector2 to, int steps = 4, int pointerId = 0);

    // The data of a pointer that is down; none otherwise.
    static PointerEventData* Current(int pointerId);
    static void Reset();

    static inline float pixelDragThreshold = 10;

    // The nearest object at or above `object` with an active, enabled component implementing H.
    template <typename H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* go = object; go; go = go->ParentObject())
            if (FindHandler<H>(go)) return go;
        return nullptr;
    }
    template <typename H>
    static H* FindHandler(GameObject* object) {
        if (!object || !object->IsAlive() || !object->activeInHierarchy()) return nullptr;
        for (auto& c : object->Components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && !c->IsDestroyPending() && c->enabled()) return h;
        return nullptr;
    }
};

}  // namespace Engine::UI
