/*
 * Turns horizontal drags into yaw of the current kart and a parallax shift of the background.
 * Awake works out the canvas scale and sizes the background, and ClampX relies on both afterwards.
 * Dragging applies changes directly, while releasing starts tweens that the next drag, Stop or
 * destruction ends.
 */
#include "garage/UIKartRotator.h"

#include <algorithm>
#include <cmath>

#include "app/OptionalService.h"
#include "app/extensions/CanvasExtensions.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"

namespace Marvane::Contexts {

void UIKartRotator::Awake() {
    _tutorialManager = OptionalService<TutorialManager>();
    const int width = Engine::Screen::Width();
    const int height = Engine::Screen::Height();
    if (auto* scaler = GetComponentInParent<Engine::UI::CanvasScaler>())
        _scaleFactor = ::Extensions::CanvasExtensions::GetScaleFactor(width, height, scaler->referenceResolution, scaler->matchWidthOrHeight);
    // The scale is a divisor here and in ClampX, so it must stay above zero.
    if (_scaleFactor <= 0) _scaleFactor = 1;
    if (Engine::RectTransform* background = _background.Get()) {
        background->anchorMin = {0.5f, 0.5f};
        background->anchorMax = {0.5f, 0.5f};
        // Screen pixels are divided by the scale to get canvas units. At 1920 pixels, scale 1 and
        // _backgroundScale 1.3 the background is 2496 wide.
        background->sizeDelta = {_backgroundScale * (static_cast<float>(width) / _scaleFactor),
                                 _backgroundScale * (static_cast<float>(height) / _scaleFactor)};
    }
}

void UIKartRotator::OnDestroy() { Stop(); }

void UIKartRotator::SetKart(Engine::Transform* kart, bool stop) {
    // Stop acts on the stored kart, so it has to run before the new one replaces it.
    if (stop) Stop();
    _kart = kart;
}

// Tweens are found by their target, so no handles to the spin-out are kept.
void UIKartRotator::Stop() {
    if (Engine::Transform* kart = _kart.Get()) Tweening::TweenManager::KillByTarget(kart);
    if (Engine::RectTransform* background = _background.Get()) Tweening::TweenManager::KillByTarget(background);
}

bool UIKartRotator::Ignored() const {
    return !_kart || (_tutorialManager && _tutorialManager->IsTutorial());
}

float UIKartRotator::ClampX(float x) const {
    const Engine::RectTransform* background = _background.Get();
    if (!background) return x;
    // With a 2496 wide background on a 1920 wide screen at scale 1, the limit is 576 / 3.2 = 180.
    const float limit =
        (std::abs(background->sizeDelta.x) - static_cast<float>(Engine::Screen::Width()) / _scaleFactor) / 3.2f;
    // A background no wider than the screen has no room to slide and is held at the centre. This
    // also keeps the bounds given to clamp in order.
    if (limit <= 0) return 0;
    return std::clamp(x, -limit, limit);
}

void UIKartRotator::OnBeginDrag(Engine::UI::PointerEventData&) { Stop(); }

void UIKartRotator::OnDrag(Engine::UI::PointerEventData& data) {
    if (Ignored()) return;
    const float d = data.delta.x * _sensetivity;
    Engine::Transform* kart = _kart.Get();
    // Multiplying on the right turns the kart about its own axis. A move of 10 pixels at 0.3 gives
    // -3 degrees of yaw and shifts the background by -0.75.
    kart->SetLocalRotation(kart->localRotation() * Engine::Quaternion::Euler({0, -d, 0}));
    if (Engine::RectTransform* background = _background.Get())
        background->anchoredPosition = {ClampX(background->anchoredPosition.x - d * _parallax), 0};
}

void UIKartRotator::OnEndDrag(Engine::UI::PointerEventData& data) {
    if (Ignored()) return;
    const float s = data.delta.x * _inertia;
    // A finger at rest on release leaves nothing to spin out, so no tween is started.
    if (s == 0) return;
    // LocalAxisAdd makes the angle relative to the current pose. A last move of 10 pixels with
    // inertia 8 adds -80 degrees and aims the background 40 units to the left, within its limit.
    Tweening::DOLocalRotate(_kart.Get(), {0, -s, 0}, _inertiaDuration, Tweening::RotateMode::LocalAxisAdd)
        ->SetEase(Tweening::Ease::OutSine);
    if (Engine::RectTransform* background = _background.Get())
        Tweening::DOAnchorPos(background, {ClampX(background->anchoredPosition.x - s * _inertiaParallax), 0},
                              _inertiaDuration)
            ->SetEase(Tweening::Ease::OutSine);
}

}  // namespace Marvane::Contexts
