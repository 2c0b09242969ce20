#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"

namespace Marvane {

// A plain drag strip: reports the pointer's horizontal movement and the drag's end (the spectator
// overlay turns the camera with it).
class DragArea : public Engine::Component, public Engine::UI::IDragHandler, public Engine::UI::IEndDragHandler {
public:
    // The pointer's horizontal movement since the last event, in pixels.
    Engine::Event<float> OnDragEvent;
    Engine::Event<> OnEndDragEvent;

    bool WasDrag() const { return _wasDrag; }

    void OnDrag(Engine::UI::PointerEventData& data) override {
        _wasDrag = true;
        OnDragEvent.Raise(data.delta.x);
    }
    void OnEndDrag(Engine::UI::PointerEventData&) override {
        _wasDrag = false;
        OnEndDragEvent.Raise();
    }
    bool WantsUpdate() const override { return false; }

private:
    bool _wasDrag = false;
};

}  // namespace Marvane
