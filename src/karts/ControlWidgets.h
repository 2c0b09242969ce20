#pragma once

#include <vector>

#include "backend/staticdata/ControlsContainer.h"
#include "karts/ControllerType.h"
#include "karts/ControlsSubscription.h"
#include "karts/PauseSubscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/EventSystem.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Image;
class PointerEventTrigger;
}  // namespace Engine::UI

namespace TarnwellKartPhysics::InputControllers {

// The coloured sector under the stick showing where it brakes.
class JoystickBrakeArea : public Engine::Component {
public:
    static constexpr float SECTOR_ANGLE = 130.0f;

    Engine::UI::Image* sectorImage = nullptr;
    Engine::UI::Image* maskImage = nullptr;
    Engine::Color inAreaClr = Engine::Color::Red();
    Engine::Color outAreaClr = Engine::Color::White();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::EventToken _token = 0;
};

}  // namespace TarnwellKartPhysics::InputControllers

namespace TarnwellKartPhysics {

// The left and right steer buttons; their steer values reach the hub through scene bindings.
class SteerButtons : public Engine::Component {
public:
    static inline Engine::Event<> OnPointerDownCallback;
    static inline Engine::Event<> OnPointerUpCallback;

    ControllerType* controllerType = nullptr;
    Engine::UI::PointerEventTrigger* leftBtnTrigger = nullptr;
    Engine::UI::PointerEventTrigger* rightBtnTrigger = nullptr;

    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

// The drift button; a pause or disabling lets it go.
class DriftBtn : public Engine::Component,
                 public Engine::UI::IPointerDownHandler,
                 public Engine::UI::IPointerUpHandler,
                 public Gameplay::Pause::IPauseHandler {
public:
    Engine::Event<> OnBtnDown;
    Engine::Event<> OnBtnUp;
    bool IsBtnPressed = false;

    void OnPointerUp(Engine::UI::PointerEventData& data) override;
    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnPauseChangedHandler(bool isOnPause) override;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Release();
    PauseSubscription _pause;
};

enum class SwipeDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

struct SwipeData {
    Engine::Vector2 StartPosition;
    Engine::Vector2 EndPosition;
    SwipeDirection Direction = SwipeDirection::Up;
};

// Full-screen swipes of the first touch. By default a swipe is measured over the last refresh
// period of movement before the release.
class SwipeDetector : public Engine::Component {
public:
    static constexpr float kRefreshPeriod = 0.15f;
    static Engine::Event<SwipeData>& OnSwipe();

    bool detectSwipeOnlyAfterRelease = false;
    float minDistanceForSwipe = 20.0f;
    Engine::Vector2 fingerUpPosition;
    Engine::Vector2 fingerDownPosition;

    bool IsSwiping() const { return _swiping; }
    void Update() override;

private:
    Engine::Routine RefreshDownPosition();
    void DetectSwipe();

    bool _swiping = false;
    Engine::RoutineHandle _refresh;
};

// One placement of the control layout: the rectangles it moves, in a fixed order.
class SchemeControl : public Engine::Component {
public:
    Engine::RectTransform* fixedJoystickRect = nullptr;
    Engine::RectTransform* dynamicJoystickZoneRect = nullptr;
    Engine::RectTransform* dynamicJoystickRect = nullptr;
    Engine::RectTransform* steerButtonsRect = nullptr;
    Engine::RectTransform* actionButtonsRect = nullptr;

    // Filled with the five rectangles when empty.
    std::vector<Engine::RectTransform*>& ObjectsToChange();
    // Copies the source's placing (anchors, anchored position, pivot) rectangle by rectangle.
    void SetScheme(SchemeControl* source);
    bool WantsUpdate() const override { return false; }

private:
    std::vector<Engine::RectTransform*> _objectsToChange;
};

// Puts the controls on the left or the right as the player chose.
class MobileSchemeControlBase : public Engine::Component {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    SchemeControl* currentSchemeControl = nullptr;
    SchemeControl* leftScheme = nullptr;
    SchemeControl* rightScheme = nullptr;

    void ApplyControlsData(const ControlsData& data) { ChangeCurrentSheme(data.joystickIsLeft); }
    void ChangeCurrentSheme(bool isLeft);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    ControlsSubscription _settings;
};

}  // namespace TarnwellKartPhysics
