#pragma once

#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "karts/ControllerType.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Input.h"
#include "support/ControlsFinger.h"
#include "support/SharedControlsInput.h"

namespace ControlsTest {

using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::InputManager;

using MarvaneTest::ResetSharedInput;

// A scheme that records which of its derivation steps the hub asked for.
class RecordingScheme : public ControllerType {
public:
    std::vector<std::string> calls;
    int inits = 0, disposes = 0;
    void Init(InputManager*) override { ++inits; }
    void SetMobileAccel() override { calls.push_back("accel"); }
    void SetMobileBrake() override { calls.push_back("brake"); }
    void Dispose() override { ++disposes; }
};

template <typename T>
T* AddOn(const std::string& name, bool ui = false) {
    return Engine::GameObject::Create(name, nullptr, ui)->AddComponent<T>();
}

// The match services a control scheme looks up, the brake button, and no input left over from
// another test.
class BrakeButtonFixture : public KartTest::KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        ResetSharedInput();
        Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        brake = AddOn<Marvane::DoubleClickBtn>("Brake", true);
    }
    void TearDown() override {
        ResetSharedInput();
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }
    // The own kart moving at a fraction of its top speed; nothing measures its speed again.
    TarnwellKartPhysics::Kart* MyKartAt(float fractionOfTopSpeed) {
        TarnwellKartPhysics::Kart* kart = SpawnKart({0, 1, 0});
        kart->IsMyVehicle = true;
        kart->IsOwner = false;
        kart->maxSpeed = 30;
        kart->velMag = 30 * fractionOfTopSpeed;
        karts.SetMyKart(kart);
        return kart;
    }
    void Press() { MarvaneTest::Finger::Press(*brake); }
    void Release() { MarvaneTest::Finger::Release(*brake); }

    Marvane::GameplayManager gameplay;
    Marvane::KartManager karts;
    Marvane::DoubleClickBtn* brake = nullptr;
};

}  // namespace ControlsTest
