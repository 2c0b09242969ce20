/*
 * Walks up the transform parents to find a canvas's root, the canvas whose sorting order counts,
 * and the combined effect of canvas groups. Disabled canvases and groups are passed over on the
 * way. The scaler writes its factor into the root canvas and sizes that canvas's rectangle so that
 * units times factor cover the screen.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

namespace Engine::UI {

namespace {
// Starts at the parent, so a canvas never finds itself; the climbing loops below rely on that to
// move up and end.
Canvas* ParentCanvas(const Canvas* canvas) {
    for (Transform* t = canvas->transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return c;
}

Canvas* Canvas::SortingCanvas() {
    Canvas* c = this;
    // A root that does not override ends the climb by having no parent, so the result is never
    // null.
    while (!c->overrideSorting) {
        Canvas* p = ParentCanvas(c);
        if (!p) break;
        c = p;
    }
    return c;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

float CanvasGroup::CombinedAlpha(const GameObject* object) {
    float alpha = 1;
    for (const GameObject* go = object; go; go = go->ParentObject()) {
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            alpha *= g->alpha;
            // This also skips the later groups on the same object, not only those of its parents.
            if (g->ignoreParentGroups) return alpha;
        }
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* go = object; go; go = go->ParentObject()) {
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Tested before ignoreParentGroups, so a group that is switched off itself still
            // blocks when it cuts off its parents.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    for (const GameObject* go = object; go; go = go->ParentObject()) {
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

float CanvasScaler::CurrentScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (w <= 0 || h <= 0) return 1;
    float m = matchWidthOrHeight;
    // Screen 1600x600 against reference 800x600: m = 0 gives 2, m = 1 gives 1, and m = 0.5 gives
    // about 1.41.
    return std::pow(w / referenceResolution.x, 1 - m) * std::pow(h / referenceResolution.y, m);
}

void CanvasScaler::Handle() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
    auto* rect = canvas->rectTransform();
    if (!rect) return;
    float factor = CurrentScaleFactor();
    // Constant pixel size returns its field unchecked, so zero or less is stopped here, before the
    // divisions below.
    if (factor <= 0) return;
    canvas->scaleFactor = factor;
    // The root canvas covers the screen: centred, and as many units wide as the factor allows.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    // A screen 1600 pixels wide at factor 2 gets 800 units, which the local scale of 2 brings back
    // to 1600.
    rect->sizeDelta = {static_cast<float>(Screen::Width()) / factor, static_cast<float>(Screen::Height()) / factor};
    Vector3 scale{factor, factor, factor};
    if (rect->localScale() != scale) rect->SetLocalScale(scale);
    rect->SyncLayout();
}

}  // namespace Engine::UI
