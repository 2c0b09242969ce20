#pragma once

#include <type_traits>

#include "app/ServiceLocator.h"
#include "karts/AutoController.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/ControlsTestSupport.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DoubleClickBtn.h"

namespace AutoSchemeSupport {

using Marvane::ControlType;
using Marvane::DriftOption;
using Model::StaticDatas::ControlsData;
using TarnwellKartPhysics::BrakingOption;
using TarnwellKartPhysics::ControllerType;
using TarnwellKartPhysics::InputManager;
using TarnwellKartPhysics::Kart;
using ControlsTest::AddOn;

constexpr float kDt = 1.0f / 64.0f;

inline ControlsData Controls(ControlType type, DriftOption option, bool slider = false) {
    ControlsData data;
    data.controlType = type;
    data.driftOption = option;
    data.useSpeedSlider = slider;
    return data;
}

// The match services, the hub and the brake button; the scheme comes with its brake option.
class Fixture : public KartTest::KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        ControlsTest::ResetSharedInput();
        Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        hub = AddOn<InputManager>("Hub");
        brake = AddOn<Marvane::DoubleClickBtn>("Brake", true);
        driftBtn = AddOn<TarnwellKartPhysics::DriftBtn>("Drift", true);
    }
    void TearDown() override {
        // A released swipe option waits on the stick's release notice: let it end here.
        TarnwellKartPhysics::KartJoystick::OnPointerUpCallback.Raise();
        ControlsTest::ResetSharedInput();
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }
    // The scheme with its brake option on one object, made the hub's active scheme.
    template <typename T>
    T* MakeScheme(const ControlsData& controls) {
        auto* go = Engine::GameObject::Create("Scheme");
        go->SetActive(false);
        braking = go->AddComponent<BrakingOption>();
        braking->brakeBtn = brake;
        braking->inputManager = hub;
        auto* scheme = go->AddComponent<T>();
        scheme->brakeBtn = brake;
        scheme->brakingOption = braking;
        scheme->driftBtn = driftBtn;
        if constexpr (std::is_same_v<T, TarnwellKartPhysics::AutoController>) scheme->kartSlider = slider;
        hub->SetControllerType(scheme);
        InputManager::OnControlsChanged.Raise(controls);
        scheme->ApplyControlsData(controls);
        return scheme;
    }
    Kart* MyKartAtTopSpeed() {
        Kart* kart = SpawnKart({0, 1, 0});
        kart->IsMyVehicle = true;
        kart->IsOwner = false;
        kart->maxSpeed = 30;
        kart->velMag = 30;
        karts.SetMyKart(kart);
        return kart;
    }
    void Press() {
        Engine::UI::PointerEventData data;
        brake->OnPointerDown(data);
    }
    void Release() {
        Engine::UI::PointerEventData data;
        brake->OnPointerUp(data);
    }
    static ControllerType::MobileInputStruct& T() { return ControllerType::MobileInputTarget; }
    static ControllerType::MobileInputStruct& M() { return ControllerType::MobileInput; }

    Marvane::GameplayManager gameplay;
    Marvane::KartManager karts;
    InputManager* hub = nullptr;
    Marvane::DoubleClickBtn* brake = nullptr;
    BrakingOption* braking = nullptr;
    TarnwellKartPhysics::DriftBtn* driftBtn = nullptr;
    // The swipe scheme's speed slider when a test gives it one.
    TarnwellKartPhysics::KartDynamicInvisiblySlider* slider = nullptr;
};


}  // namespace AutoSchemeSupport
