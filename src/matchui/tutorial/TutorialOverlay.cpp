/*
 * Answers the highlight event that TutorialHighlightObject raises for all its instances: fades the
 * overlay layer in or out, switches the source's canvas state, places the arrow, and then tells
 * its own listeners. The subscription lasts while the component is enabled, with the token marking
 * whether one exists. A new event replaces a fade still in progress. The fade's end may come after
 * the overlay or its layer was destroyed, so it checks both before touching them.
 */
#include "matchui/tutorial/TutorialOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/OptionalService.h"
#include "app/dialogs/NotificationManager.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

namespace {
// Destroyed, or about to be at the end of this frame (itself or an object above it).
bool Gone(const Engine::Component* component) {
    // Covers a component destroyed on its own; the loop below covers its object and the parents,
    // whose pending destruction would take it along.
    if (!component || component->IsDestroyPending()) return true;
    for (const Engine::GameObject* go = component->gameObject(); go; go = go->ParentObject())
        if (go->IsDestroyPending()) return true;
    return false;
}
}  // namespace

void TutorialOverlay::Init() {
    if (Engine::UI::CanvasGroup* layer = overlay.Get()) {
        // Starts transparent and inactive, so the first highlight fades in from nothing.
        layer->alpha = 0;
        layer->gameObject()->SetActive(false);
    }
}

void TutorialOverlay::OnEnable() {
    // A nonzero token means already subscribed; a second subscription would handle every event
    // twice.
    if (_triggerToken) return;
    _triggerToken = TutorialHighlightObject::OnTrigger.Subscribe(
        [this](TutorialHighlightObject* source, bool active, float offset, bool recalculate) {
            OnHighlightHandler(source, active, offset, recalculate);
        },
        this);
}

void TutorialOverlay::OnDisable() {
    TutorialHighlightObject::OnTrigger.Unsubscribe(_triggerToken);
    _triggerToken = 0;
}

void TutorialOverlay::OnDestroy() {
    OnDisable();
    if (Engine::UI::CanvasGroup* layer = overlay.Get()) Tweening::TweenManager::KillByTarget(layer);
}

void TutorialOverlay::OnHighlightHandler(TutorialHighlightObject* source, bool active, float offset,
                                         bool recalculateArrowPosition) {
    // Set before the arrow is placed, because PlaceArrow shows or hides the arrow by it.
    IsActive = active;
    if (Engine::UI::CanvasGroup* layer = overlay.Get()) {
        // Activated for a fade-out as well, since the layer has to be active while it fades; the
        // completion handler deactivates it afterwards.
        layer->gameObject()->SetActive(true);
        // A fade-out left running would deactivate the layer at its end, underneath a highlight
        // that had started in the meantime.
        Tweening::TweenManager::KillByTarget(layer);
        // The completion handler holds references and not raw pointers, because either object may
        // be gone when the fade ends.
        Engine::Ref<TutorialOverlay> self(this);
        Engine::Ref<Engine::UI::CanvasGroup> layerRef(layer);
        Tweening::DOFade(layer, active ? OVERLAY_ALPHA : 0.0f, FADE_DURATION)
            ->SetEase(Tweening::Ease::InOutSine)
            .OnComplete([self, layerRef, active] {
                const bool layerGone = Gone(layerRef.Get());
                const bool selfGone = Gone(self.Get());
                if (!layerGone && !selfGone) {
                    layerRef->gameObject()->SetActive(active);
                    return;
                }
                Engine::Debug::LogWarning(std::string("Overlay is null: ") + (layerGone ? "True" : "False") +
                                          ", this is null: " + (selfGone ? "True" : "False"));
            });
    }
    // An event without a source still fades the layer and reaches the listeners, but leaves the
    // arrow where it is.
    if (source) {
        source->SetCanvasState(active);
        if (arrow) PlaceArrow(*source, offset, recalculateArrowPosition);
    }
    OnStateChanged.Raise(active, source);
}

// Null without a notification manager or when its canvas is not a RectTransform; PlaceArrow then
// stays with its first placement.
Engine::RectTransform* TutorialOverlay::PopupCanvas() const {
    auto* popups = OptionalService<NotificationManager>();
    return popups ? dynamic_cast<Engine::RectTransform*>(popups->Canvas()) : nullptr;
}

// Above the element, pointing down at it; an arrow that would leave the canvas sits between
// the screen's centre and the element instead, pointing at the element.
void TutorialOverlay::PlaceArrow(TutorialHighlightObject& source, float offset, bool recalculateArrowPosition) {
    Engine::RectTransform* arrowRect = arrow.Get();
    auto* sourceRect = dynamic_cast<Engine::RectTransform*>(source.transform());
    if (!arrowRect || !sourceRect) return;
    arrowRect->gameObject()->SetActive(IsActive);

    // Layout is brought up to date before any size or position is read, otherwise the values could
    // be stale.
    sourceRect->SyncLayoutUpwards();
    arrowRect->SyncLayoutUpwards();
    const Engine::Rect sourceBox = sourceRect->rect();
    arrowRect->SetPosition(sourceRect->position());
    arrowRect->SyncLayout();
    // Moves up from the element's position by half its height plus the offset: a height of 100 and
    // an offset of 20 give 70.
    arrowRect->anchoredPosition.y += sourceBox.height / 2 + offset;
    arrowRect->SyncLayout();
    arrowRect->SetLocalEulerAngles({0, 0, 180});

    Engine::RectTransform* canvas = PopupCanvas();
    if (!recalculateArrowPosition || !canvas) return;
    canvas->SyncLayoutUpwards();
    const Engine::Vector3 at = arrowRect->position();
    // Tests the arrow's position as a single point, not its whole rectangle.
    if (canvas->ContainsScreenPoint({at.x, at.y})) return;

    // With anchors and pivot centred, anchoredPosition measures from the parent's centre, which
    // the pull-back below relies on.
    arrowRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    arrowRect->pivot = {0.5f, 0.5f};
    arrowRect->anchoredPosition = {0, 0};
    arrowRect->SyncLayout();
    const Engine::Vector3 from = arrowRect->position();
    const Engine::Vector3 to = sourceRect->position();
    const float towards = std::atan2(to.y - from.y, to.x - from.x) * 180.0f / 3.14159265358979f;
    // Unrotated, the arrow points up, hence the 90 degrees taken off. An element straight to the
    // right gives 0 - 90 = -90, which turns the arrow to the right.
    arrowRect->SetLocalEulerAngles({0, 0, towards - 90});

    // Placed on the element first, just to read the element's position relative to the centre.
    arrowRect->SetPosition(to);
    arrowRect->SyncLayout();
    Engine::Vector2 fromCentre = arrowRect->anchoredPosition;
    const float length = fromCentre.Magnitude();
    const float distance = OFF_CANVAS_DISTANCE * std::max(sourceBox.width, sourceBox.height) + offset;
    // Pulls the arrow back along the line to the centre by the given distance. From (300, 400) the
    // length is 500, so a distance of 100 subtracts (60, 80) and gives (240, 320). The test avoids
    // dividing by zero when the element sits exactly at the centre.
    if (length > 0) arrowRect->anchoredPosition = fromCentre - fromCentre * (distance / length);
    arrowRect->SyncLayout();
}

}  // namespace Marvane
