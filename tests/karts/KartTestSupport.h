#pragma once

#include <string>
#include <vector>

#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "karts/KartWheel.h"
#include "karts/MapLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace KartTest {

using TarnwellKartPhysics::Kart;

// A manual-clock engine with the kart template registered; karts are spawned the way the kart
// creator sets them up (initialised, owned here, with their game-kart set-up marked done).
class KartFixture : public MarvaneTest::EngineFixture {
protected:
    static constexpr float kStep = 0.02f;

    // What the kart input bridge would set every frame.
    struct Inputs {
        float accel = 0, brake = 0, steer = 0;
        bool drift = false;
    };

    void SetUp() override {
        EngineFixture::SetUp();
        TarnwellKartPhysics::KartTemplate::Register(engine->Scenes());
        Engine::Random::InitState(7);
        _inputToken = Engine::Engine::BeforeFrame().Subscribe([this] {
            for (auto& [kart, in] : _held) {
                if (!kart) continue;
                kart->SetAccel(in.accel);
                kart->SetBrake(in.brake);
                kart->SetSteer(in.steer);
                kart->SetDrift(in.drift);
            }
        });
    }
    void TearDown() override {
        Engine::Engine::BeforeFrame().Unsubscribe(_inputToken);
        _held.clear();
        EngineFixture::TearDown();
    }

    // From the next frame on, the kart gets these inputs at the start of every frame.
    void Hold(Kart* kart, Inputs inputs) {
        for (auto& [k, in] : _held)
            if (k == kart) {
                in = inputs;
                return;
            }
        _held.emplace_back(kart, inputs);
    }

    Engine::GameObject* LoadMap(const std::string& name) {
        Engine::GameObject* root = TarnwellKartPhysics::MapLoader::LoadAndBuild(name);
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

    Engine::Vector3 MarkerPosition(const std::string& name) {
        Engine::GameObject* marker = Engine::GameObject::Find(name);
        EXPECT_NE(marker, nullptr) << name;
        return marker ? marker->transform()->position() : Engine::Vector3{};
    }

    Kart* SpawnKart(Engine::Vector3 position, float headingDegrees = 0.0f) {
        Engine::GameObject* go = engine->Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->transform()->SetPosition(position);
        Kart* kart = go->GetComponent<Kart>();
        kart->rotator->SetRotation(Engine::Quaternion::Euler(0, headingDegrees, 0));
        kart->Initialize();
        kart->IsOwner = true;
        kart->IsInitialized = true;
        return kart;
    }

    // Runs frames of exactly one fixed step each.
    void Steps(int steps) { Frames(steps, kStep); }
    // Steps until `done` holds or `maxSteps` ran; returns whether it held.
    template <typename Fn>
    bool StepUntil(Fn&& done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Frame(kStep);
        }
        return done();
    }

private:
    std::vector<std::pair<Engine::Ref<Kart>, Inputs>> _held;
    Engine::EventToken _inputToken = 0;
};

}  // namespace KartTest
