#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"

namespace Engine::UI {

// Turns the pointer's down and up on its object into events others add entries to.
class PointerEventTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Event<> pointerDown;
    Event<> pointerUp;

    void OnPointerDown(PointerEventData&) override { pointerDown.Raise(); }
    void OnPointerUp(PointerEventData&) override { pointerUp.Raise(); }
    bool WantsUpdate() const override { return false; }
};

}  // namespace Engine::UI
