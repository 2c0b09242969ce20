/*
 * Computes a canvas scale and rewrites RectTransform layout fields in place. The functions keep no
 * state; those that change a transform leave a null target alone and finish with SyncLayout.
 * SetPivot and SetAnchors also sync first, because they measure the current rectangle before
 * changing it.
 */
#include "app/extensions/CanvasExtensions.h"

#include <cmath>

namespace Extensions {

float CanvasExtensions::GetScaleFactor(int width, int height, Engine::Vector2 ref, float match) {
    // The exponents add up to 1, so this is a geometric blend of the two ratios: 1920x1080 against
    // 960x1080 gives 2 at match 0, 1 at match 1 and about 1.41 at match 0.5.
    return std::pow(static_cast<float>(width) / ref.x, 1 - match) * std::pow(static_cast<float>(height) / ref.y, match);
}

Engine::RectTransform* CanvasExtensions::MakeSimilarTo(Engine::RectTransform* copyTo, const Engine::RectTransform* copyFrom) {
    if (!copyTo || !copyFrom) return copyTo;
    copyTo->anchorMin = copyFrom->anchorMin;
    copyTo->anchorMax = copyFrom->anchorMax;
    copyTo->anchoredPosition = copyFrom->anchoredPosition;
    copyTo->sizeDelta = copyFrom->sizeDelta;
    copyTo->SyncLayout();
    return copyTo;
}

void CanvasExtensions::SetPivot(Engine::RectTransform* target, Engine::Vector2 pivot) {
    if (!target) return;
    target->SyncLayout();
    Engine::Vector2 size = target->rect().Size();
    Engine::Vector2 delta = pivot - target->pivot;
    // The pivot point moves by size x delta inside the rectangle; seen from the parent that is
    // the rotated and scaled shift, less the change of the anchor reference the pivot causes.
    Engine::Vector3 shift = target->localRotation() * Engine::Vector3::Scale(target->localScale(), {delta.x * size.x, delta.y * size.y, 0});
    // Has to be read before the new pivot is stored, or the difference taken below would be zero.
    Engine::Vector2 oldReference = target->AnchorReference();
    target->pivot = pivot;
    Engine::Vector2 newReference = target->AnchorReference();
    target->anchoredPosition += Engine::Vector2{shift.x, shift.y} - (newReference - oldReference);
    target->SyncLayout();
}

void CanvasExtensions::SetAnchors(Engine::RectTransform* target, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax) {
    if (!target) return;
    target->SyncLayout();
    Engine::Vector3 local = target->localPosition();
    Engine::Vector2 size = target->rect().Size();
    target->anchorMin = anchorMin;
    target->anchorMax = anchorMax;
    target->SetSizeWithCurrentAnchors(0, size.x);
    target->SetSizeWithCurrentAnchors(1, size.y);
    // Read only after the new anchors are stored, since anchoredPosition counts from this point: a
    // saved local x of 30 with the reference at 50 needs -20.
    Engine::Vector2 reference = target->AnchorReference();
    target->anchoredPosition = {local.x - reference.x, local.y - reference.y};
    target->SyncLayout();
}

}  // namespace Extensions
