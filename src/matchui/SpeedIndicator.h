#pragma once

#include <string>
#include <vector>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Image;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class KartManager;
class SpectatorModeController;

// The speed label of the own or watched kart, in the unit the player chose. Refreshed every
// physics step.
class SpeedIndicator : public MonoContext {
public:
    static constexpr float MILES_FACTOR = 0.6214f;

    // "<size=25>{speed}</size> {unit}".
    std::string SpeedLabel() const { return _speedLabel; }
    std::string SpeedType() const { return _speedType; }
    TarnwellKartPhysics::Kart* ShownKart() const { return _kart.Get(); }

    // The label for a speed in km/h: rounded halves to even, mph in single precision.
    static std::string Format(float speedKm, bool useKm);
    void SetUseKm(bool useKm);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

protected:
    void DeclareProperties(::Binding::PropertyTable& table) override;

private:
    void SetSpeedLabel(std::string value);

    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    std::string _speedLabel;
    std::string _speedType = "km/h";
    bool _useKm = true;
    KartManager* _kartManager = nullptr;
    SpectatorModeController* _spectator = nullptr;
    bool _woken = false;
};

// One cell of the speed bar: lit from its signed speed on, forward or backward.
class SpeedCell : public Engine::Component {
public:
    Engine::UI::Image* _image = nullptr;
    bool isMovingForward = true;
    // The signed speed at which it lights.
    float speedLimit = 0;
    Engine::Color speedClr = Engine::Color::Green();
    Engine::Color normalClr = Engine::Color::White();
    Engine::Color reverseSpeedClr = Engine::Color::Red();

    // speedLimit := speed for a forward cell, -speed for a reverse one.
    void SetSpeedLimit(float speed);
    // Forward: lit at and above the limit. Reverse: lit below it, unlit above; exactly at the
    // limit its colour stays.
    void UpdateColor(float speedBasedOnDirection);

    void Start() override;
    bool WantsUpdate() const override { return false; }
};

// The own kart's speed as a bar of cells: the first five for reversing, the rest forward.
class SpeedIndicatorCells : public Engine::Component {
public:
    std::vector<SpeedCell*> speedCells;
    float offset = 0.1f;
    Engine::Ref<TarnwellKartPhysics::Kart> targetKart;

    void SetKart(TarnwellKartPhysics::Kart* kart);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    KartManager* _kartManager = nullptr;
};

}  // namespace Marvane
