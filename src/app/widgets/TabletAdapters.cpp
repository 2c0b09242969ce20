#include "app/widgets/TabletAdapters.h"

#include <cmath>

#include "app/extensions/CanvasExtensions.h"
#include "app/widgets/BackGroundScaller.h"
#include "app/widgets/SafeArea.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "backend/Constants.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace Marvane {

using Engine::Vector2;
using Engine::Vector3;

namespace {
float ScreenAspect() {
    float h = static_cast<float>(Engine::Screen::Height());
    return h > 0 ? static_cast<float>(Engine::Screen::Width()) / h : 0.0f;
}
float DefaultAspect() { return Constants::DefaultResolution.x / Constants::DefaultResolution.y; }
}  // namespace

bool TabletsAdapterHelper::IsTablet() {
    float h = static_cast<float>(Engine::Screen::Height());
    if (h <= 0) return false;
    return static_cast<float>(Engine::Screen::Width()) / h < TABLET_THRESHOLD;
}

// ---- IgnoreSafeAreaObject -----------------------------------------------------------------

void IgnoreSafeAreaObject::Awake() {
    if (!rectTran) rectTran = dynamic_cast<Engine::RectTransform*>(transform());
    if (!rectTran) return;
    rectTran->SyncLayoutUpwards();
    _initialPivot = rectTran->pivot;
    _initialWorldPosition = rectTran->position();
    _initialOffsetMax = rectTran->offsetMax();
    _initialOffsetMin = rectTran->offsetMin();
}

void IgnoreSafeAreaObject::StrethByOffset(Vector2 maxOffset, Vector2 minOffset, SafeArea*) {
    if (!rectTran) return;
    if (stretchItLeft) {
        Extensions::CanvasExtensions::SetPivot(rectTran, {1, 1});
        rectTran->SetOffsetMin({rectTran->offsetMin().x + minOffset.x, rectTran->offsetMin().y});
    }
    if (stretchItRight) {
        Extensions::CanvasExtensions::SetPivot(rectTran, {0, 1});
        rectTran->SetOffsetMax({rectTran->offsetMax().x + maxOffset.x, rectTran->offsetMax().y});
    }
    if (stretchItDown) {
        Extensions::CanvasExtensions::SetPivot(rectTran, {0.5f, 1});
        rectTran->SetOffsetMin({rectTran->offsetMin().x, rectTran->offsetMin().y + minOffset.y});
    }
    if (stretchItUp) {
        Extensions::CanvasExtensions::SetPivot(rectTran, {0.5f, 0});
        rectTran->SetOffsetMax({rectTran->offsetMax().x, rectTran->offsetMax().y + maxOffset.y});
    }
}

void IgnoreSafeAreaObject::ResetToInitial() {
    if (!rectTran) return;
    Extensions::CanvasExtensions::SetPivot(rectTran, _initialPivot);
    rectTran->SetOffsetMax(_initialOffsetMax);
    rectTran->SetOffsetMin(_initialOffsetMin);
}

// ---- IgnoreSafeAreaPool -------------------------------------------------------------------

void IgnoreSafeAreaPool::Init(SafeArea* safeArea) {
    _safeArea = safeArea;
    if (backGroundScaller) backGroundScaller->RecalculateAnchors();
    _rect = dynamic_cast<Engine::RectTransform*>(transform());
}

void IgnoreSafeAreaPool::StretchObjects() {
    if (!_rect) return;
    for (auto* o : ignoreObjects)
        if (o) o->StrethByOffset(_rect->offsetMax(), _rect->offsetMin(), _safeArea);
}

void IgnoreSafeAreaPool::StretchSpecificObjects() {
    if (!_rect) return;
    for (auto* o : specificObjects)
        if (o) o->StrethByOffset(_rect->offsetMax(), _rect->offsetMin(), _safeArea);
}

void IgnoreSafeAreaPool::ResetToInitial() {
    for (auto* o : ignoreObjects)
        if (o) o->ResetToInitial();
    for (auto* o : specificObjects)
        if (o) o->ResetToInitial();
}

// ---- UICanvasAdapter ----------------------------------------------------------------------

float UICanvasAdapter::SetupCanvasScaler() {
    _scaler = GetComponent<Engine::UI::CanvasScaler>();
    if (!_scaler || _done) return _scaler ? _scaler->referenceResolution.y : static_cast<float>(Engine::Screen::Height());
    float aspect = ScreenAspect();
    if (aspect < DefaultAspect()) {
        // (screen aspect / default aspect) x 1920 = 1080 x the screen's aspect.
        _scaler->referenceResolution = {static_cast<float>(Engine::Screen::Width()),
                                        aspect / DefaultAspect() * Constants::DefaultResolution.x};
        _scaler->matchWidthOrHeight = 1;
    }
    _done = true;
    return _scaler->referenceResolution.y;
}

// ---- RectTabsScaler -----------------------------------------------------------------------

void RectTabsScaler::Awake() {
    if (!TabletsAdapterHelper::IsTablet()) return;
    _rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (!_rect) return;
    _startPosition = _rect->anchoredPosition;
    Upscale();
    if (!_defaultPosition) SetupPos();
    if (_offsetNeeded) SetOffsetPosition();
}

void RectTabsScaler::Upscale() {
    if (_rect) _rect->SetLocalScale({_scales.x, _scales.y, 0});
}

void RectTabsScaler::SetupPos() {
    if (!_rect) return;
    Engine::Rect r = _rect->rect();
    _rect->SyncLayout();
    _rect->SetLocalPosition(_rect->localPosition() -
                            Vector3{r.width * _rect->pivot.x * 0.5f, r.height * _rect->pivot.y * 0.5f, 0});
    _rect->SyncLayout();
}

void RectTabsScaler::SetOffsetPosition() {
    if (!_rect) return;
    Engine::Rect r = _rect->rect();
    float sx = _rect->localScale().x;
    _rect->SetAnchoredPosition(_startPosition + Vector2{r.width * sx * (0.5f - _rect->pivot.x),
                                                        r.height * sx * (0.5f - _rect->pivot.y)});
}

// ---- RectSizeTabletsAdapter ---------------------------------------------------------------

void RectSizeTabletsAdapter::Awake() {
    if (TabletsAdapterHelper::IsTablet()) SetSize();
}

void RectSizeTabletsAdapter::SetSize() {
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (!rect) return;
    float r = ScreenAspect() / DefaultAspect();
    if (r >= 1) return;
    Vector2 old = rect->rect().Size();
    // The new width comes from the old height and the new height from the old width.
    rect->SetSizeWithCurrentAnchors(0, r * _scalerCoeficient * old.y);
    rect->SetSizeWithCurrentAnchors(1, r * _scalerCoeficient * old.x);
    rect->SyncLayout();
}

// ---- AspectRatioFitterTabletsAdapter ------------------------------------------------------

void AspectRatioFitterTabletsAdapter::Adapt() {
    if (!TabletsAdapterHelper::IsTablet()) return;
    if (auto* fitter = GetComponent<Engine::UI::AspectRatioFitter>()) fitter->SetAspectRatio(_clampingValue);
}

// ---- AdaptiveImage ------------------------------------------------------------------------

void AdaptiveImage::Awake() {
    float w = static_cast<float>(Engine::Screen::Width());
    currentRatio = w > 0 ? static_cast<float>(Engine::Screen::Height()) / w : 0.0f;
    if (currentRatio < minRatio || currentRatio > maxRatio) return;
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform()))
        rect->SetAnchoredPosition(rect->anchoredPosition + positionFix);
}

// ---- FlexibleGridLayout -------------------------------------------------------------------

void FlexibleGridLayout::Start() {
    auto* grid = GetComponent<Engine::UI::GridLayoutGroup>();
    auto* camera = Engine::UI::Camera::main();
    if (!grid || !camera || defaultRatio16_9 <= 0) return;
    float k = camera->aspect() / defaultRatio16_9;
    if (k <= 0) return;
    grid->cellSize = grid->cellSize / k;
    auto shrink = [k](int margin) { return static_cast<int>(std::trunc(static_cast<float>(margin) / k)); };
    grid->padding = {shrink(grid->padding.left), shrink(grid->padding.right), shrink(grid->padding.top),
                     shrink(grid->padding.bottom)};
    grid->spacing = grid->spacing / k;
    grid->SetLayoutDirty();
}

}  // namespace Marvane
