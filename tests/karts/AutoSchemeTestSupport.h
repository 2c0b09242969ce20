#pragma once

#include <type_traits>

#include "karts/AutoController.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/ControlsTestSupport.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "karts/KartTestSupport.h"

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
class Fixture : public ControlsTest::BrakeButtonFixture {
protected:
    void SetUp() override {
        BrakeButtonFixture::SetUp();
        hub = AddOn<InputManager>("Hub");
        driftBtn = AddOn<TarnwellKartPhysics::DriftBtn>("Drift", true);
    }
    void TearDown() override {
        // A released swipe option waits on the stick's release notice: let it end here.
        TarnwellKartPhysics::KartJoystick::OnPointerUpCallback.Raise();
        BrakeButtonFixture::TearDown();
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
    static ControllerType::MobileInputStruct& T() { return ControllerType::MobileInputTarget; }
    static ControllerType::MobileInputStruct& M() { return ControllerType::MobileInput; }

    InputManager* hub = nullptr;
    BrakingOption* braking = nullptr;
    TarnwellKartPhysics::DriftBtn* driftBtn = nullptr;
    // The swipe scheme's speed slider when a test gives it one.
    TarnwellKartPhysics::KartDynamicInvisiblySlider* slider = nullptr;
};


}  // namespace AutoSchemeSupport
