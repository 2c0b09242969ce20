// What a client pays per frame to present 20 driving karts: their audio (engine load and pitch,
// the boost and tyre loops, the rolling sound), their effects (exhaust, boost flames, drift
// sparks) and the match camera (the rig's brain moving the follow and map-view cameras on).
//
// The 20 karts come from the kart template with their audio and effects containers handed over
// as the kart creator does, the camera from the gameplay scene's camera content following kart
// 0. The karts' vehicles are switched off and "drive" by their readings, which the benchmark
// writes before each frame: speed around 70 % of the top, a drift to alternating sides every
// second with the drift-boost level climbing, a boost reserve every third second, so that the
// loops fade, the sparks switch and mirror, and the flames start and stop.
//
// Timed: each kart's audio and effects per-frame update, and the camera brain's late update, over
// 3000 frames of 1/60 s, in 8 rounds; left out: the engine's frame loop, physics, the mixer and
// the sound service (not set up: the sources' play and stop calls are the headless layer's).
// Printed: the median per frame of each part and of the three together, in microseconds.
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "karts/KartEffects.h"
#include "karts/KartEffectsController.h"
#include "karts/KartEffectsDataContainer.h"
#include "karts/KartTemplate.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "platform/camera/CameraRig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include "BenchStats.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarnwellKartPhysics::Kart;

constexpr int KartCount = 20;
constexpr int Frames = 3000;
constexpr int Rounds = 8;
constexpr float FrameSeconds = 1.0f / 60.0f;

struct Presented {
    Kart* kart;
    TarnwellKartPhysics::KartAudio* audio;
    TarnwellKartPhysics::KartEffects* effects;
};

struct RoundResult {
    double audio = 0, effects = 0, camera = 0;
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

RoundResult RunWith(Marvane::GameplayManager& gameplay);

RoundResult Run() {
    // Outlives the engine: the karts leave its events when the engine destroys them.
    Marvane::GameplayManager gameplay;
    RoundResult result = RunWith(gameplay);
    if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
    return result;
}

RoundResult RunWith(Marvane::GameplayManager& gameplay) {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(5);
    TarnwellKartPhysics::KartTemplate::Register(engine.Scenes());
    Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
    gameplay.SetSettings(Marvane::GameplaySettings{});
    gameplay.SetRoundStarted(true);

    Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraContent::Build(*cameraObject);
    auto* brain = cameraObject->GetComponent<Engine::CameraRigBrain>();

    std::vector<Presented> karts;
    for (int i = 0; i < KartCount; ++i) {
        Engine::GameObject* go = engine.Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->transform()->SetPosition(Engine::Vector3(4.0f * (i % 5), 0.7f, 6.0f * (i / 5)));
        Kart* kart = go->GetComponent<Kart>();
        kart->Initialize();
        kart->IsOwner = true;
        kart->IsMyVehicle = i == 0;
        kart->maxSpeed = 30;
        kart->grounded = true;
        kart->SetEnabled(false);
        kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
        kart->EffectsController = std::make_unique<Marvane::KartEffectsController>(kart);
        auto* audio = go->GetComponent<TarnwellKartPhysics::KartAudio>();
        audio->DataContainer = go->GetComponentInChildren<TarnwellKartPhysics::KartAudioDataContainer>(true);
        audio->Init(kart);
        audio->SetEnabled(false);  // driven by the benchmark, not the frame loop
        auto* effects = go->GetComponent<TarnwellKartPhysics::KartEffects>();
        effects->DataContainer = go->GetComponentInChildren<TarnwellKartPhysics::KartEffectsDataContainer>(true);
        effects->Init(kart);
        effects->SetEnabled(false);
        karts.push_back({kart, audio, effects});
    }
    camera->Initialize(karts[0].kart, true);
    gameplay.OnRoundStarted.Raise();
    brain->SetEnabled(false);

    RoundResult result;
    for (int frame = 0; frame < Frames; ++frame) {
        const float t = frame * FrameSeconds;
        const int second = static_cast<int>(t);
        for (size_t i = 0; i < karts.size(); ++i) {
            Kart* kart = karts[i].kart;
            kart->velMag = 21 + static_cast<float>(i % 3);
            kart->velMagBasedOnDirection = kart->velMag;
            kart->localVel = {0, 0, kart->velMag};
            kart->drifting = true;
            kart->driftDir = second % 2 ? 1 : -1;
            kart->boostCount = (frame / 20) % 4;
            kart->boostReserve = second % 3 == 0 ? 1.0f : 0.0f;
            kart->rotator->SetRotation(Engine::Quaternion::Euler(0, t * 20 + i, 0));
        }
        engine.RunFrame(FrameSeconds);
        const Clock::time_point a = Clock::now();
        for (const Presented& p : karts) p.audio->Update();
        const Clock::time_point b = Clock::now();
        for (const Presented& p : karts) p.effects->Update();
        const Clock::time_point c = Clock::now();
        brain->LateUpdate();
        const Clock::time_point d = Clock::now();
        result.audio += Micros(b - a);
        result.effects += Micros(c - b);
        result.camera += Micros(d - c);
    }
    result.audio /= Frames;
    result.effects /= Frames;
    result.camera /= Frames;
    return result;
}

}  // namespace

int main() {
    std::vector<double> audio, effects, camera, total;
    for (int round = 0; round < Rounds; ++round) {
        const RoundResult r = Run();
        audio.push_back(r.audio);
        effects.push_back(r.effects);
        camera.push_back(r.camera);
        total.push_back(r.audio + r.effects + r.camera);
    }
    std::printf("20 karts presented per frame (median of %d rounds of %d frames):\n", Rounds, Frames);
    std::printf("  audio   %.2f us/frame\n", Bench::Median(audio));
    std::printf("  effects %.2f us/frame\n", Bench::Median(effects));
    std::printf("  camera  %.2f us/frame\n", Bench::Median(camera));
    std::printf("  total   %.2f us/frame (target under 50)\n", Bench::Median(total));
    return 0;
}
