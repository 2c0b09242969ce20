/*
 * Connects the on-screen controls to the rest of the input code: buttons and swipes become events,
 * and layout rectangles are moved to the chosen side. Steer presses and swipes go out through
 * static events, so listeners need no reference to the widget, while the drift button raises
 * events of its own. Widgets that pass a callback holding this to a longer-lived source drop it
 * again in OnDisable or OnDestroy.
 */
#include "karts/ControlWidgets.h"

#include <cmath>

#include "karts/ControlsSubscription.h"
#include "karts/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEventTrigger.h"

namespace TarnwellKartPhysics::InputControllers {

void JoystickBrakeArea::Awake() {
    if (maskImage == nullptr) return;
    // The mask shows 130/360 of the circle, about 0.36, and is turned by half the sector, 65
    // degrees.
    maskImage->SetFillAmount(SECTOR_ANGLE / 360.0f);
    maskImage->transform()->SetLocalEulerAngles({0, 0, SECTOR_ANGLE * 0.5f});
    if (sectorImage != nullptr) sectorImage->transform()->SetParent(maskImage->transform());
}

void JoystickBrakeArea::OnEnable() {
    // The colour changes only when a notice arrives; enabling alone leaves the sector as it was.
    _token = InputManager::InBrakeAreaChanged.Subscribe([this](bool inArea) {
        if (sectorImage != nullptr) sectorImage->color = inArea ? inAreaClr : outAreaClr;
    });
}

void JoystickBrakeArea::OnDisable() {
    InputManager::InBrakeAreaChanged.Unsubscribe(_token);
    _token = 0;
}

}  // namespace TarnwellKartPhysics::InputControllers

namespace TarnwellKartPhysics {

void SteerButtons::Awake() {
    for (Engine::UI::PointerEventTrigger* trigger : {leftBtnTrigger, rightBtnTrigger}) {
        if (trigger == nullptr) continue;
        // Both buttons raise the same notices, so a listener cannot tell left from right. The
        // lambdas capture nothing and do not depend on this component's lifetime.
        trigger->pointerDown.Subscribe([] { OnPointerDownCallback.Raise(); });
        trigger->pointerUp.Subscribe([] { OnPointerUpCallback.Raise(); });
    }
}

void DriftBtn::Awake() {
    _pause.Join([this](bool isOnPause) { OnPauseChangedHandler(isOnPause); });
}

void DriftBtn::OnDestroy() { _pause.Leave(); }

void DriftBtn::OnPointerDown(Engine::UI::PointerEventData&) {
    // Listeners run before the flag changes: during OnBtnDown IsBtnPressed still has its old
    // value, and the same holds for OnBtnUp in Release.
    OnBtnDown.Raise();
    IsBtnPressed = true;
}

void DriftBtn::OnPointerUp(Engine::UI::PointerEventData&) { Release(); }

// Shared by pointer up, disabling and pausing, with no check that the button was down. Listeners
// must therefore accept an OnBtnUp without a matching OnBtnDown.
void DriftBtn::Release() {
    OnBtnUp.Raise();
    IsBtnPressed = false;
}

void DriftBtn::OnDisable() { Release(); }

void DriftBtn::OnPauseChangedHandler(bool isOnPause) {
    if (isOnPause) Release();
}

Engine::Event<SwipeData>& SwipeDetector::OnSwipe() {
    // Created on first use and not deleted, so it stays valid for code that runs during static
    // destruction. The empty subscriber means there is a listener from the start.
    static Engine::Event<SwipeData>* event = [] {
        auto* e = new Engine::Event<SwipeData>();
        e->Subscribe([](SwipeData) {});
        return e;
    }();
    return *event;
}

void SwipeDetector::Update() {
    using Engine::UI::Input;
    using Engine::UI::TouchPhase;
    if (Input::TouchCount() < 1) return;
    const Engine::UI::Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began && !_swiping) {
        fingerDownPosition = touch.position;
        _swiping = true;
        // Stops the previous refresh loop first, so two loops do not move the start position at
        // once.
        StopCoroutine(_refresh);
        _refresh = StartCoroutine(RefreshDownPosition());
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        fingerUpPosition = touch.position;
        DetectSwipe();
    }
}

Engine::Routine SwipeDetector::RefreshDownPosition() {
    using Engine::UI::Input;
    while (true) {
        if (Input::TouchCount() > 0 && _swiping && !detectSwipeOnlyAfterRelease) {
            const Engine::UI::Touch touch = Input::GetTouch(0);
            // Moving the start along with the finger filters out slow drags. At 100 units per
            // second a finger covers about 15 in one 0.15 s period, under the default minimum of
            // 20, while a flick at 400 covers up to 60. With detectSwipeOnlyAfterRelease set, the
            // start stays where the touch began.
            if (touch.phase == Engine::UI::TouchPhase::Moved) fingerDownPosition = touch.position;
        }
        co_await Engine::WaitForSeconds(kRefreshPeriod);
    }
}

void SwipeDetector::DetectSwipe() {
    _swiping = false;
    StopCoroutine(_refresh);
    const float dx = std::abs(fingerUpPosition.x - fingerDownPosition.x);
    const float dy = std::abs(fingerUpPosition.y - fingerDownPosition.y);
    // One axis past the minimum is enough, and the longer one gives the direction. A move of 30
    // across and 25 up is Right; equal distances count as horizontal.
    if (!(dy > minDistanceForSwipe || dx > minDistanceForSwipe)) return;
    SwipeDirection direction;
    if (dy > dx)
        direction = fingerUpPosition.y - fingerDownPosition.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    else
        direction = fingerUpPosition.x - fingerDownPosition.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    OnSwipe().Raise(SwipeData{fingerUpPosition, fingerDownPosition, direction});
    fingerDownPosition = fingerUpPosition;
}

std::vector<Engine::RectTransform*>& SchemeControl::ObjectsToChange() {
    // The order is the contract for SetScheme, which pairs rectangles by index. Unassigned ones
    // stay in the list as null so that the later entries keep their places.
    if (_objectsToChange.empty())
        _objectsToChange = {fixedJoystickRect, dynamicJoystickZoneRect, dynamicJoystickRect, steerButtonsRect, actionButtonsRect};
    return _objectsToChange;
}

void SchemeControl::SetScheme(SchemeControl* source) {
    if (source == nullptr) return;
    auto& mine = ObjectsToChange();
    auto& theirs = source->ObjectsToChange();
    // Callers can change either list through the returned reference, so the lengths are compared
    // before pairing; on a mismatch nothing is moved.
    if (mine.size() != theirs.size()) {
        Engine::Debug::LogError("Error in schemeControl");
        return;
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // A rectangle missing on either side is skipped and keeps its present placing.
        if (mine[i] == nullptr || theirs[i] == nullptr) continue;
        mine[i]->anchorMax = theirs[i]->anchorMax;
        mine[i]->anchorMin = theirs[i]->anchorMin;
        mine[i]->anchoredPosition = theirs[i]->anchoredPosition;
        mine[i]->pivot = theirs[i]->pivot;
    }
}

void MobileSchemeControlBase::ChangeCurrentSheme(bool isLeft) {
    if (currentSchemeControl != nullptr) currentSchemeControl->SetScheme(isLeft ? leftScheme : rightScheme);
}

void MobileSchemeControlBase::Awake() {
    // Join gives back the current settings if there are any, and they are applied at once;
    // otherwise the layout waits for the first change notice.
    if (const ControlsData* current = _settings.Join([this](const ControlsData& data) { ApplyControlsData(data); }))
        ApplyControlsData(*current);
}

// The callback holds this, so it must be withdrawn before the component goes away.
void MobileSchemeControlBase::OnDestroy() { _settings.Leave(); }

}  // namespace TarnwellKartPhysics
