#include "matchui/ClickDragBtn.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Marvane {

void ClickDragBtn::OnPointerDown(Engine::UI::PointerEventData&) {
    if (bgImg != nullptr) bgImg->color = pressedClr;
}

void ClickDragBtn::OnDrag(Engine::UI::PointerEventData& data) {
    _wasDrag = true;
    onDrag.Raise(data.delta.x);
}

void ClickDragBtn::OnEndDrag(Engine::UI::PointerEventData&) {
    _wasDrag = false;
    onEndDrag.Raise();
}

// The toolkit reports the release before the end of the drag, so a drag's release sees it still
// going and does not toggle.
void ClickDragBtn::OnPointerUp(Engine::UI::PointerEventData&) {
    if (bgImg != nullptr) bgImg->color = normalClr;
    if (_wasDrag) return;
    _toggle = !_toggle;
    ShowCheckmark();
    onBtnUp.Raise(_toggle);
}

void ClickDragBtn::Refresh() {
    if (!_toggle) return;
    _toggle = false;
    ShowCheckmark();
    onBtnUp.Raise(false);
}

void ClickDragBtn::ShowCheckmark() {
    if (checkmarkImg != nullptr) checkmarkImg->gameObject()->SetActive(_toggle);
}

}  // namespace Marvane
