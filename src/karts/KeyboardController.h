#pragma once

#include <string>

#include "karts/ControllerType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {
class KartManager;
}

namespace TarnwellKartPhysics {

class Kart;

// A developer scheme: the named axes and buttons straight into the kart input, with no mixing,
// drift hold or steering memory.
class KeyboardController : public ControllerType,
                           public Gameplay::Pause::IPauseHandler,
                           public IBrakingOnHillOption {
public:
    std::string accelAxisName = "Accel";
    std::string brakeAxisName = "Brake";
    std::string steerAxisName = "Horizontal";
    std::string driftButtonName = "Drift";
    std::string boostButtonName = "Boost";
    std::string itemButtonName = "Item";
    std::string lookBackButtonName = "Look Back";
    // While set the step leaves the accelerator and the brake alone.
    bool isOnHill = false;

    Kart* MyKart() const { return _myKart.Get(); }

    void CheckIsOnHill(float value) override;
    void SetBrakingOnHill(bool isOnHill) override;
    void OnPauseChangedHandler(bool isOnPause) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitMyKart(Kart* kart);
    void ReadAccelAndBrake();

    Engine::Ref<Kart> _myKart;
    bool _isOnPause = false;
    Marvane::KartManager* _kartManager = nullptr;
    Engine::EventToken _spawnToken = 0, _angleToken = 0;
    Engine::Ref<Kart> _angleKart;
};

}  // namespace TarnwellKartPhysics
