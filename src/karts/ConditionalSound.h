#pragma once

#include <functional>

#include "platform/engine/Object.h"

namespace Marvane {
class SmartAudioSource;
}

namespace TarnwellKartPhysics {

// A loop that fades in while its condition holds and out when it does not, its pitch moving
// towards `onPitch` or `offPitch` the same way (the boost hiss, the tyre squeal).
struct ConditionalSound {
    std::function<bool()> condition = [] { return false; };
    Engine::Ref<Marvane::SmartAudioSource> snd;
    // Current fade level, 0..maxVolume.
    float volume = 0;
    float maxVolume = 1;
    // The source's volume is `volume` raised to this power.
    float volumePower = 2;
    // Fade level per second.
    float onRate = 1, offRate = 1;
    float pitch = 1;
    float onPitch = 1, offPitch = 1;
    // Pitch per second towards onPitch and towards offPitch.
    float onPitchRate = 1, offPitchRate = 1;
    // onPitch < offPitch; recomputed every update.
    bool pitchInverted = false;

    ConditionalSound() = default;
    explicit ConditionalSound(Marvane::SmartAudioSource* source);
    ConditionalSound(Marvane::SmartAudioSource* source, float maxVolume);
    ConditionalSound(Marvane::SmartAudioSource* source, float onRate, float offRate);
    ConditionalSound(Marvane::SmartAudioSource* source, float maxVolume, float onRate, float offRate);

    // Once per frame, by its owner; `deltaTime` in seconds.
    void Update(float deltaTime);
};

}  // namespace TarnwellKartPhysics
