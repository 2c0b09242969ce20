#pragma once

#include <memory>

#include "karts/ControllerType.h"
#include "karts/PauseSubscription.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {
class DoubleClickBtn;
class GameplayManager;
class KartManager;
}  // namespace Marvane

namespace TarnwellKartPhysics {

class Kart;

// One stick steers and drives, its lower sector brakes, nothing accelerates on its own.
class JoystickController : public ControllerType, public Gameplay::Pause::IPauseHandler {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    // Handed to the clear-on-brake drift option as its trigger.
    Engine::Ref<Marvane::DoubleClickBtn> brakeBtn;
    // Raised at the end of every active per-frame step.
    Engine::Event<> OnUpdate;

    IDriftOption* DriftOption() const { return _driftOption.get(); }
    Kart* MyKart() const { return _myKart.Get(); }
    bool IsOnPause() const { return _isOnPause; }

    void SetMobileAccel() override;
    void SetMobileBrake() override;
    void OnControlsChangedHandler(const ControlsData& data);
    void ChangeDriftOptionHandler(const ControlsData& data);
    void OnPauseChangedHandler(bool isOnPause) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReleaseDriftOption();

    std::shared_ptr<IDriftOption> _driftOption;
    Engine::Ref<Kart> _myKart;
    bool _isOnPause = false;
    Marvane::KartManager* _kartManager = nullptr;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _controlsToken = 0, _spawnToken = 0;
    PauseSubscription _pause;
};

}  // namespace TarnwellKartPhysics
