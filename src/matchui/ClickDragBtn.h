#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventSystem.h"

namespace Engine::UI {
class Image;
}

namespace Marvane {

// The look-back toggle, which is also the strip the player drags to orbit the camera: a release
// without a drag flips the toggle, a drag reports its horizontal movement instead.
class ClickDragBtn : public Engine::Component,
                     public Engine::UI::IPointerDownHandler,
                     public Engine::UI::IPointerUpHandler,
                     public Engine::UI::IDragHandler,
                     public Engine::UI::IEndDragHandler {
public:
    Engine::UI::Image* bgImg = nullptr;
    Engine::UI::Image* checkmarkImg = nullptr;
    Engine::Color normalClr = Engine::Color::White();
    Engine::Color pressedClr{0.78f, 0.78f, 0.78f, 1};

    // The toggle's new state, at a release that ended no drag (and at Refresh turning it off).
    Engine::Event<bool> onBtnUp;
    // The pointer's horizontal movement since the last event, in pixels.
    Engine::Event<float> onDrag;
    Engine::Event<> onEndDrag;

    bool Toggle() const { return _toggle; }
    bool WasDrag() const { return _wasDrag; }

    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnPointerUp(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnEndDrag(Engine::UI::PointerEventData& data) override;
    // Turns an on toggle off and says so; an off toggle stays as it is, silently.
    void Refresh();

    bool WantsUpdate() const override { return false; }

private:
    void ShowCheckmark();

    bool _toggle = false;
    bool _wasDrag = false;
};

}  // namespace Marvane
