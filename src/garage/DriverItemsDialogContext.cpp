/*
 * Runs the suit list screen, with its drag-opened slide, and the resizing tabs. The slide moves
 * the screen's anchored position, and each step derives the alpha of the shared dialog layer from
 * the remaining height. A suit focused in the panel closes this screen and hands its type to the
 * customisation screen. Since the layer is shared with other dialogs, both teardown paths go
 * through StopSlide to restore it.
 */
#include "garage/DriverItemsDialogContext.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogStates.h"
#include "garage/DriverCustomizationItem.h"
#include "garage/DriverItemsPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

using Dialogs::DialogsTypes::DialogTypeId;

// The clamp keeps the layer hidden for the upper half of the slide: 800 units up gives 1 - 2 = -1,
// so 0; 400 gives 0, 100 gives 0.75 and the resting place 1.
float DriverItemsDialogContext::FadeAlpha(float height) { return std::clamp(1 - height / FadeHeight, 0.0f, 1.0f); }

void DriverItemsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    auto drag = std::dynamic_pointer_cast<Dialogs::DriverItemsDialogState>(state);
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (drag && drag->OpenFromDrag && rect) {
        Engine::UI::Canvas* canvas = _dialogManager ? _dialogManager->Canvas() : nullptr;
        _dialogsCanvasGroup = Engine::Ref<Engine::UI::CanvasGroup>(
            canvas ? canvas->gameObject()->GetComponent<Engine::UI::CanvasGroup>() : nullptr);
        // Read before the screen is lifted: it is both the slide's end point and the zero from
        // which ShowSlideHeight measures.
        _baseYPosition = rect->anchoredPosition.y;
        rect->anchoredPosition.y = _baseYPosition + SlideHeight;
        _slide = Tweening::DOAnchorPos(rect, {rect->anchoredPosition.x, _baseYPosition}, SlideSeconds);
        // The layer follows the slide at each of its steps and ends fully shown.
        Engine::Ref<DriverItemsDialogContext> self(this);
        _slide->OnUpdate([self] {
            if (DriverItemsDialogContext* screen = self.Get()) screen->ShowSlideHeight();
        });
        _slide->OnComplete([self] {
            if (DriverItemsDialogContext* screen = self.Get()) screen->SetLayerAlpha(1);
        });
        // Applies the alpha for the lifted position at once, here 0, so the layer does not stay
        // visible until the tween's first step.
        ShowSlideHeight();
    }
    if (DriverItemsPanel* panel = itemsPanel.Get()) {
        panel->Init();
        // After Init, so the panel's first focus does not close the screen.
        panel->OnSuitFocused.Subscribe([this](DriverSuitItem* suit) { SuitFocusedHandler(suit); }, this);
    }
}

void DriverItemsDialogContext::ShowSlideHeight() {
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (rect) SetLayerAlpha(FadeAlpha(rect->anchoredPosition.y - _baseYPosition));
}

void DriverItemsDialogContext::SetLayerAlpha(float alpha) {
    if (auto* group = _dialogsCanvasGroup.Get()) group->alpha = alpha;
}

void DriverItemsDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
}

void DriverItemsDialogContext::SuitFocusedHandler(DriverSuitItem* suit) {
    if (!suit) return;
    // The suit travels as its plain enum number, which is what the customisation state takes.
    OpenCustomizeDialog(std::make_shared<Dialogs::CustomizeDriverDialogState>(static_cast<int>(suit->Type())));
}

void DriverItemsDialogContext::OpenCustomizeDialog(Dialogs::DialogStatePtr state) {
    // Works from a local pointer and a by-value state, so nothing after CloseLast reads this
    // object's members, even if closing tears the screen down.
    Dialogs::DialogManager* dialogs = _dialogManager;
    if (!dialogs) return;
    dialogs->CloseLast();
    dialogs->Refresh(DialogTypeId::CustomizeDriverDialog, state);
}

// A screen closed mid-slide leaves the shared dialog layer fully shown, not half faded.
void DriverItemsDialogContext::StopSlide() {
    // Must be read before the handle is reset, as IsSliding looks at _slide. Only an interrupted
    // slide touches the alpha; a screen that was not sliding leaves the layer as it is.
    const bool sliding = IsSliding();
    if (_slide) _slide->Kill();
    _slide.reset();
    Tweening::TweenManager::KillByTarget(transform());
    if (sliding) SetLayerAlpha(1);
}

void DriverItemsDialogContext::Destroy() {
    StopSlide();
    // The panel's handler captures a raw `this`, so it is removed before the base class tears the
    // screen down.
    if (DriverItemsPanel* panel = itemsPanel.Get()) panel->OnSuitFocused.UnsubscribeOwner(this);
    BaseDialogContext::Destroy();
}

void DriverItemsDialogContext::OnDestroy() {
    // Covers destruction without a prior Destroy. After one, _slide is already empty, so the
    // layer's alpha is not set a second time.
    StopSlide();
    BaseDialogContext::OnDestroy();
}

void DriverTabToggle::OnSwitch(bool isOn) {
    if (!_toggle) return;
    _toggle->SetInteractable(false);
    // Sets the value silently, since a notification would lead back into this method.
    _toggle->SetIsOnWithoutNotify(isOn);
    VisualizeToggleChanges(isOn);
    const Engine::UI::SpriteRef& sprite = isOn ? backgroundActiveSprite : backgroundDefaultSprite;
    Engine::RectTransform* handle = uiHandleRectTran;
    Engine::Ref<DriverTabToggle> self(this);
    auto unlock = [self] {
        if (DriverTabToggle* tab = self.Get(); tab && tab->_toggle) tab->_toggle->SetInteractable(true);
    };
    if (_resize) _resize->Kill(true);
    // With nothing to resize no tween would ever call unlock, so the tab is released here.
    if (!handle || !sprite) {
        unlock();
        return;
    }
    // The target is the sprite's own size: a 120 x 48 sprite brings the handle to 120 x 48.
    const Engine::Vector2 size{sprite->width(), sprite->height()};
    auto tween = Tweening::To<Engine::Vector2>([handle] { return handle->sizeDelta; },
                                               [handle](const Engine::Vector2& v) { handle->sizeDelta = v; }, size,
                                               ResizeSeconds);
    // The accessors hold the raw handle, so the link ends the tween with it. The target is what
    // OnDisable uses to find the tween.
    tween->SetTarget(handle);
    tween->SetLink(handle);
    tween->OnComplete(unlock);
    _resize = tween;
}

void DriverTabToggle::VisualizeToggleChanges(bool isOn) {
    if (text) text->gameObject()->SetActive(isOn);
    if (backgroundImage) backgroundImage->sprite = isOn ? backgroundActiveSprite : backgroundDefaultSprite;
    if (icon) icon->color = isOn ? activeColor : defaultColor;
}

void DriverTabToggle::OnDisable() {
    // Killing with completion brings the handle to its final size and runs unlock; otherwise a tab
    // disabled in mid-resize would come back non-interactable.
    if (uiHandleRectTran) Tweening::TweenManager::KillByTarget(uiHandleRectTran, true);
    _resize.reset();
}

}  // namespace Marvane::Contexts
