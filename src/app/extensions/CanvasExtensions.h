#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace Extensions {

class CanvasExtensions {
public:
    // The canvas scaler's rule: (width / ref.x)^(1 - match) * (height / ref.y)^match.
    static float GetScaleFactor(int width, int height, Engine::Vector2 referenceResolution, float match);
    // Copies anchors, anchored position and size delta; returns `copyTo`.
    static Engine::RectTransform* MakeSimilarTo(Engine::RectTransform* copyTo, const Engine::RectTransform* copyFrom);
    // Changes the pivot without moving the rectangle on screen. Nothing for none.
    static void SetPivot(Engine::RectTransform* target, Engine::Vector2 pivot);
    // Sets the anchors, then restores the previous size on both axes and the local position.
    static void SetAnchors(Engine::RectTransform* target, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax);
};

}  // namespace Extensions
