#pragma once

#include "karts/ConditionalSound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {
class SmartAudioSource;
}

namespace TarnwellKartPhysics {

// The audio sources of a kart's visual model; the kart creator hands it to the kart's audio.
class KartAudioDataContainer : public Engine::Component {
public:
    Engine::Ref<Marvane::SmartAudioSource> engineSnd;
    // Jump, landing, boost-start and boost-fail one-shots.
    Engine::Ref<Marvane::SmartAudioSource> oneShotSource;
    // The low-health loop.
    Engine::Ref<Marvane::SmartAudioSource> smokeSource;
    // The rolling sound of the ground under the first wheel.
    Engine::Ref<Marvane::SmartAudioSource> surfaceSource;
    ConditionalSound boostSnd;
    ConditionalSound tireSnd;

    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
