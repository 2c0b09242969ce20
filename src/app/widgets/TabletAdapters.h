#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace Engine::UI {
class CanvasScaler;
}

namespace Marvane {

class SafeArea;
class BackGroundScaller;

// Lets an object inside the safe area reach the screen edge on chosen sides again.
class IgnoreSafeAreaObject : public Engine::Component {
public:
    Engine::RectTransform* rectTran = nullptr;
    bool stretchItLeft = false, stretchItRight = false, stretchItUp = false, stretchItDown = false;

    void Awake() override;
    // Grows the rectangle by the given offsets on the chosen sides (the safe area is not used).
    void StrethByOffset(Engine::Vector2 maxOffset, Engine::Vector2 minOffset, SafeArea* safeArea);
    void ResetToInitial();
    bool WantsUpdate() const override { return false; }

private:
    Engine::Vector2 _initialPivot;
    Engine::Vector3 _initialWorldPosition;
    Engine::Vector2 _initialOffsetMax, _initialOffsetMin;
};

// A screen's set of objects that ignore the safe area; driven by the screen (the pass screens).
class IgnoreSafeAreaPool : public Engine::Component {
public:
    BackGroundScaller* backGroundScaller = nullptr;
    std::vector<IgnoreSafeAreaObject*> ignoreObjects;
    std::vector<IgnoreSafeAreaObject*> specificObjects;

    void Init(SafeArea* safeArea);
    void StretchObjects();
    void StretchSpecificObjects();
    void ResetToInitial();
    bool WantsUpdate() const override { return false; }

private:
    Engine::RectTransform* _rect = nullptr;
    SafeArea* _safeArea = nullptr;
};

// On screens narrower than the 1920 x 1080 reference, matches the canvas scaler to the height.
class UICanvasAdapter : public Engine::Component {
public:
    // The scaler's reference height (the screen height without a scaler).
    float SetupCanvasScaler();
    void Awake() override { SetupCanvasScaler(); }
    bool WantsUpdate() const override { return false; }

private:
    Engine::UI::CanvasScaler* _scaler = nullptr;
    bool _done = false;
};

// On tablets: scales its rectangle (z scale 0) and optionally moves it.
class RectTabsScaler : public Engine::Component {
public:
    Engine::Vector2 _scales{1, 1};
    bool _defaultPosition = false;
    bool _offsetNeeded = false;

    void Awake() override;
    void Upscale();
    void SetupPos();
    void SetOffsetPosition();
    bool WantsUpdate() const override { return false; }

private:
    Engine::RectTransform* _rect = nullptr;
    Engine::Vector2 _startPosition;
};

// On tablets narrower than the reference aspect: swaps and scales the rectangle's size.
class RectSizeTabletsAdapter : public Engine::Component {
public:
    float _scalerCoeficient = 1;
    void Awake() override;
    void SetSize();
    bool WantsUpdate() const override { return false; }
};

// On tablets: sets the aspect-ratio fitter's ratio to the clamping value.
class AspectRatioFitterTabletsAdapter : public Engine::Component {
public:
    float _clampingValue = 1;
    void Awake() override { Adapt(); }
    void Adapt();
    bool WantsUpdate() const override { return false; }
};

// Moves its image by positionFix when the screen's height / width lies within [minRatio, maxRatio].
class AdaptiveImage : public Engine::Component {
public:
    float minRatio = 0, maxRatio = 0;
    Engine::Vector2 positionFix;
    float currentRatio = 0;
    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

// Scales its grid's cells, margins and spacing by the main camera's aspect against 16:9.
class FlexibleGridLayout : public Engine::Component {
public:
    float defaultRatio16_9 = 1.777133f;
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
