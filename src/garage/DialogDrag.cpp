/*
 * Opens a dialog when a handle is dragged up far enough, fading the canvas on the way. Start
 * records the resting height that all later distances are measured from. Releasing the handle
 * early tweens both handle and alpha back.
 */
#include "garage/DialogDrag.h"

#include <algorithm>
#include <memory>

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "garage/GarageDialogState.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITweens.h"

namespace Marvane::Contexts {

void DialogDrag::Start() {
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    if (Engine::UI::Canvas* canvas = _dialogManager ? _dialogManager->Canvas() : nullptr)
        _canvasGroup = canvas->GetComponent<Engine::UI::CanvasGroup>();
    if (Engine::RectTransform* handle = dragObject.Get()) _baseYPosition = handle->anchoredPosition.y;
}

void DialogDrag::SetAlpha(float alpha) {
    if (Engine::UI::CanvasGroup* group = _canvasGroup.Get()) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void DialogDrag::OnDrag(Engine::UI::PointerEventData& data) {
    Engine::RectTransform* handle = dragObject.Get();
    if (!handle) return;
    const float y = handle->anchoredPosition.y + data.delta.y;
    // The handle never goes below its resting height.
    handle->SetAnchoredPosition({handle->anchoredPosition.x, std::max(_baseYPosition, y)});
    // With openDialogDelta at 200, a handle 50 above rest gives alpha 0.75; a downward drag gives
    // more than 1, which SetAlpha clamps.
    SetAlpha(1 - (y - _baseYPosition) / openDialogDelta);
    if (y - _baseYPosition < openDialogDelta) return;
    if (openManually) {
        OnOpenManually.Raise(dialogTypeId);
    } else if (_dialogManager) {
        _dialogManager->Open(dialogTypeId, std::make_shared<Dialogs::GarageDialogState>(true));
    }
    // The handle is fetched again because opening the dialog or the event's listeners ran in
    // between. Resetting it makes the next drag event start from zero distance.
    if (Engine::RectTransform* still = dragObject.Get())
        still->SetAnchoredPosition({still->anchoredPosition.x, _baseYPosition});
    SetAlpha(1);
    OnOpen.Raise(dialogTypeId);
}

void DialogDrag::OnEndDrag(Engine::UI::PointerEventData&) {
    Engine::RectTransform* handle = dragObject.Get();
    if (handle && handle->anchoredPosition.y != _baseYPosition)
        Tweening::DOAnchorPos(handle, {handle->anchoredPosition.x, _baseYPosition}, ReturnDuration);
    Engine::UI::CanvasGroup* group = _canvasGroup.Get();
    if (group && group->alpha < 1) {
        // Ends an earlier fade first, so that two tweens don't drive the same alpha.
        Tweening::TweenManager::KillByTarget(group, false);
        Tweening::DOFade(group, 1, ReturnDuration);
    }
}

void DialogDrag::OnDisable() {
    if (Engine::UI::CanvasGroup* group = _canvasGroup.Get()) Tweening::TweenManager::KillByTarget(group, true);
    if (Engine::RectTransform* handle = dragObject.Get()) Tweening::TweenManager::KillByTarget(handle, true);
}

}  // namespace Marvane::Contexts
