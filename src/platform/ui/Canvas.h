#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace Engine::UI {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Extra vertex data a canvas passes to its shaders; a flag set.
enum class AdditionalCanvasShaderChannels : std::uint32_t {
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16,
};
constexpr AdditionalCanvasShaderChannels operator|(AdditionalCanvasShaderChannels a, AdditionalCanvasShaderChannels b) {
    return static_cast<AdditionalCanvasShaderChannels>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasChannel(AdditionalCanvasShaderChannels set, AdditionalCanvasShaderChannels c) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(c)) != 0;
}

// The root of a drawn widget tree, or a nested canvas that sorts on its own when it overrides
// the sorting. Drawing order: canvases by sorting order, then widgets in hierarchy order.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    AdditionalCanvasShaderChannels additionalShaderChannels = AdditionalCanvasShaderChannels::None;
    Camera* worldCamera = nullptr;
    // Set by a canvas scaler; 1 otherwise.
    float scaleFactor = 1;

    // A canvas with no canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sorting order applies to this one: itself when root or overriding.
    Canvas* SortingCanvas();
    RectTransform* rectTransform() const;

    bool WantsUpdate() const override { return false; }
};

// Fades and disables a whole subtree: alpha multiplies down the tree, and a group that is not
// interactable or does not block raycasts switches that off for everything under it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool WantsUpdate() const override { return false; }

    // The combined effect of the enabled groups at and above `object`.
    static float CombinedAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);
};

// Scales a root canvas to the screen: constant pixel size, or the reference resolution matched
// by width (0) or height (1) or between, the rule (w/rw)^(1-m) * (h/rh)^m.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // the constant-pixel-size factor

    // The factor the rule gives for the current screen.
    float CurrentScaleFactor() const;
    // Applies the factor to the canvas's root rectangle now (also done every frame).
    void Handle();

    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }
};

}  // namespace Engine::UI
