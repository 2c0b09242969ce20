#pragma once

#include "karts/ControllerType.h"
#include "karts/PauseSubscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"

namespace Marvane {

// The brake button: tells a first tap from a second one inside a one-second window, reports
// every release, and lets go when the match pauses.
class DoubleClickBtn : public Engine::Component,
                       public Engine::UI::IPointerDownHandler,
                       public Engine::UI::IPointerUpHandler,
                       public Gameplay::Pause::IPauseHandler {
public:
    static constexpr float kTapWindow = 1.0f;

    Engine::Event<> onFirstClick;
    Engine::Event<> onSecondClick;
    Engine::Event<> onBtnUp;
    bool IsBtnPressed = false;

    void OnPointerDown(Engine::UI::PointerEventData& data) override;
    void OnPointerUp(Engine::UI::PointerEventData& data) override;
    void OnPauseChangedHandler(bool isOnPause) override;
    void SetDefaultState();

    int Clicks() const { return _clicks; }
    bool WindowOpen() const { return _window.IsRunning(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void TapCheck();
    Engine::Routine WindowRoutine();

    int _clicks = 0;
    bool _secondClick = false;
    Engine::RoutineHandle _window;
    TarnwellKartPhysics::PauseSubscription _pause;
};

}  // namespace Marvane
