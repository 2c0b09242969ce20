/*
 * Stretches a rect over the whole dialogs canvas while it stays a child of another parent, and
 * separately fits an image to the screen by its aspect ratio. BackGroundScaller needs the canvas:
 * if Awake finds it, Start measures at once; otherwise the safe-area event supplies it later and
 * runs Start again. Both routes then try to subscribe to orientation changes, each of which
 * measures anew. BackgroundAdapter shares no state with this and does its work once, in Awake.
 */
#include "app/widgets/BackGroundScaller.h"

#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/widgets/SafeArea.h"
#include "app/widgets/TabletAdapters.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace Marvane {

void BackGroundScaller::Awake() {
    _dialogManager = ServiceLocator::Get<Dialogs::DialogManager>();
    _rect = dynamic_cast<Engine::RectTransform*>(transform());
    _canvas = _dialogManager ? _dialogManager->Canvas() : nullptr;
    if (!_canvas) {
        if (_dialogManager) {
            Engine::Ref<BackGroundScaller> self(this);
            _foundToken = _dialogManager->OnDialogsSafeAreaFounded.Subscribe([self](SafeArea*) {
                if (auto* s = self.Get()) s->OnDialogsSafeAreaFound();
            });
        }
    } else {
        SubscribeToOrientation();
    }
}

void BackGroundScaller::Start() {
    if (recalculateAnchorsOnStart && _canvas) RecalculateAnchors();
}

// The engine's Start may already have run without a canvas and skipped the measuring, so it is
// repeated once _canvas is set.
void BackGroundScaller::OnDialogsSafeAreaFound() {
    _canvas = _dialogManager->Canvas();
    Start();
    _dialogManager->OnDialogsSafeAreaFounded.Unsubscribe(_foundToken);
    _foundToken = 0;
    SubscribeToOrientation();
}

// Remembers the safe area so that OnDestroy detaches from the same object. Without one, turns of
// the device cause no recalculation.
void BackGroundScaller::SubscribeToOrientation() {
    SafeArea* safeArea = _dialogManager ? _dialogManager->DialogsSafeArea() : nullptr;
    if (!safeArea) return;
    _safeArea = safeArea;
    Engine::Ref<BackGroundScaller> self(this);
    _orientationToken = safeArea->OnChangedOrientation.Subscribe([self] {
        if (auto* s = self.Get()) s->RecalculateAnchors();
    });
}

// Borrows the canvas as a temporary parent: stretched there, the rect has the wanted world
// corners, which are then rebuilt as size and position under the real parent.
void BackGroundScaller::RecalculateAnchors() {
    Engine::UI::Canvas* canvas = _canvas.Get();
    if (!canvas || !_rect) return;
    Engine::Transform* parent = _rect->parent();
    const Engine::Vector3 scale = _rect->localScale();
    // Read before the first SetParent, because leaving the parent loses the place among its
    // children.
    const int sibling = _rect->GetSiblingIndex();

    _rect->SetParent(canvas->transform(), false);
    _rect->pivot = {0.5f, 0.5f};
    _rect->Stretch();
    Engine::Vector3 corners[4];
    _rect->GetWorldCorners(corners);

    // Back under the old parent with the same world rectangle and the old local scale.
    _rect->SetParent(parent, true);
    _rect->SetLocalScale(scale);
    _rect->SyncLayout();
    if (parent) {
        Engine::Vector3 lo = parent->InverseTransformPoint(corners[0]);
        Engine::Vector3 hi = parent->InverseTransformPoint(corners[2]);
        // The local scale multiplies the size again, so it is divided out: a span of 1200 in
        // parent units at scale 2 needs a size of 600. A scale of 0 counts as 1 to avoid dividing
        // by zero.
        Engine::Vector2 size{(hi.x - lo.x) / (scale.x != 0 ? scale.x : 1), (hi.y - lo.y) / (scale.y != 0 ? scale.y : 1)};
        Engine::Vector2 parentSize = _rect->ParentSize();
        // sizeDelta is what the size adds to the span of the anchors: with anchors from 0 to 1, a
        // size of 1200 in a parent 1000 wide gives 200.
        _rect->sizeDelta = size - Engine::Vector2::Scale(parentSize, _rect->anchorMax - _rect->anchorMin);
        _rect->SyncLayout();
        _rect->SetLocalPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, _rect->localPosition().z});
        _rect->SyncLayout();
    }
    // Reparenting has changed the order, so it is set explicitly; setAsFirstInHierarchy wins when
    // both flags are set.
    if (setAsFirstInHierarchy)
        _rect->SetAsFirstSibling();
    else if (setAtTheSamePosInHierarchy)
        _rect->SetSiblingIndex(sibling);
    else
        _rect->SetAsLastSibling();
}

void BackGroundScaller::OnDestroy() {
    if (!_dialogManager || !ServiceLocator::Exists()) return;
    if (SafeArea* safeArea = _safeArea.Get()) safeArea->OnChangedOrientation.Unsubscribe(_orientationToken);
    _dialogManager->OnDialogsSafeAreaFounded.Unsubscribe(_foundToken);
}

void BackgroundAdapter::Awake() {
    if (!TabletsAdapterHelper::IsTablet() && !upscaleForNonTablets) return;
    auto* image = GetComponent<Engine::UI::Image>();
    if (!image || !image->sprite) {
        Engine::Debug::LogWarning("Failed to Upscale " + gameObject()->name() +
                                  ", Image component with a sprite assigned required!");
        return;
    }
    float height = static_cast<float>(Engine::Screen::Height());
    if (Engine::UI::Canvas* canvas = image->canvas())
        if (canvas->GetComponent<Engine::UI::CanvasScaler>())
            if (auto* adapter = canvas->GetComponent<UICanvasAdapter>()) height = adapter->SetupCanvasScaler();
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform())) {
        rect->SetSizeWithCurrentAnchors(0, static_cast<float>(Engine::Screen::Width()));
        rect->SetSizeWithCurrentAnchors(1, height);
        rect->SyncLayout();
    }
    auto* fitter = GetComponent<Engine::UI::AspectRatioFitter>();
    if (!fitter) fitter = gameObject()->AddComponent<Engine::UI::AspectRatioFitter>();
    // The fitter derives the width from the height set above, so a ratio of 2 at height 1000 ends
    // 2000 wide whatever the screen width.
    fitter->SetAspectRatio(image->sprite->height() > 0 ? image->sprite->width() / image->sprite->height() : 1.0f);
    fitter->SetAspectMode(Engine::UI::AspectRatioFitter::AspectMode::HeightControlsWidth);
}

}  // namespace Marvane
