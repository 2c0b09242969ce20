/*
 * Moves a fade level and a pitch by rate times deltaTime according to a condition, then writes
 * both to the audio source and starts or stops it to match. While there is no source, both values
 * stand still.
 */
#include "karts/ConditionalSound.h"

#include <cmath>

#include "app/sound/SmartAudioSource.h"
#include "platform/engine/Math.h"

namespace TarnwellKartPhysics {

ConditionalSound::ConditionalSound(Marvane::SmartAudioSource* source) : snd(source) {}

ConditionalSound::ConditionalSound(Marvane::SmartAudioSource* source, float maxVolume_) : snd(source), maxVolume(maxVolume_) {}

ConditionalSound::ConditionalSound(Marvane::SmartAudioSource* source, float onRate_, float offRate_)
    : snd(source), onRate(onRate_), offRate(offRate_) {}

ConditionalSound::ConditionalSound(Marvane::SmartAudioSource* source, float maxVolume_, float onRate_, float offRate_)
    : snd(source), maxVolume(maxVolume_), onRate(onRate_), offRate(offRate_) {}

void ConditionalSound::Update(float deltaTime) {
    pitchInverted = onPitch < offPitch;
    Marvane::SmartAudioSource* smart = snd.Get();
    Engine::AudioSource* source = smart ? smart->Source() : nullptr;
    if (source == nullptr) return;

    const bool on = condition && condition();
    volume = Engine::Mathf::Clamp(on ? volume + onRate * deltaTime : volume - offRate * deltaTime, 0.0f, maxVolume);
    // The level moves linearly and the power shapes what is heard: with the default 2, level 0.5
    // plays at 0.25.
    source->volume = std::pow(volume, volumePower);

    // Evaluated again, as the pitch step has always done.
    const bool onAgain = condition && condition();
    // Clamp needs its lower bound first, so an on-pitch below the off-pitch swaps both the bounds
    // and the signs. With onPitch 0.8, offPitch 1.2 and rate 1, a 0.1 s step while on goes from
    // 1.2 to 1.1.
    if (!pitchInverted)
        pitch = Engine::Mathf::Clamp(onAgain ? pitch + onPitchRate * deltaTime : pitch - offPitchRate * deltaTime, offPitch, onPitch);
    else
        pitch = Engine::Mathf::Clamp(onAgain ? pitch - onPitchRate * deltaTime : pitch + offPitchRate * deltaTime, onPitch, offPitch);
    source->pitch = pitch;

    // Play is called only on a silent source, so a running loop is not restarted each frame. Stop
    // waits until the fade has reached 0.
    if (volume > 0 && !source->isPlaying())
        smart->Play();
    else if (volume <= 0 && source->isPlaying())
        source->Stop();
}

}  // namespace TarnwellKartPhysics
