/*
 * Models playback as a clock: a source advances a position through its clip each frame and stops
 * or wraps at the clip's length. Starting a clip or a one-shot also appends an entry to the
 * mixer's global log. The listener's volume and position are global too, and the audible volume is
 * worked out from them on request. Engine shutdown resets the listener and empties the log.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
float g_listenerVolume = 1;
Vector3 g_listenerPosition;
Vector3 g_listenerVelocity;
std::vector<AudioMixer::Play> g_plays;
bool g_hooked = false;

void HookReset() {
    // Awake, Play and PlayOneShot all come through here; the flag keeps it to one subscription.
    if (g_hooked) return;
    g_hooked = true;
    Engine::EngineShutdown().Subscribe([] {
        AudioListener::Reset();
        AudioMixer::Clear();
    });
}
}  // namespace

void AudioSource::Awake() {
    HookReset();
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    HookReset();
    // The position is left alone, so playback starts from a time given to SetTime, and a call
    // while playing does not rewind.
    _playing = true;
    _paused = false;
    if (clip) AudioMixer::Record({clip->name, volume, false, mute});
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _time = 0;
}

void AudioSource::Pause() {
    if (_playing) _paused = true;
}

void AudioSource::UnPause() { _paused = false; }

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    HookReset();
    _oneShots.push_back({oneShot, oneShot->length});
    // Logged even when muted, with the mute flag beside it; the volume leaves out the listener's
    // volume and distance.
    AudioMixer::Record({oneShot->name, volume * volumeScale, true, mute});
}

void AudioSource::SetTime(float seconds) {
    float length = clip ? clip->length : 0;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With no
    // clip the result is 0.
    _time = std::clamp(seconds, 0.0f, std::max(0.0f, length));
}

void AudioSource::Update() {
    // Sound plays on in real time: a paused game (time scale 0) still hears its menus.
    const float dt = Time::UnscaledDeltaTime() * std::max(0.0f, pitch);
    // One-shots count down before the early return below, so they run out even while the main clip
    // is paused or stopped.
    if (!_oneShots.empty()) {
        for (auto& s : _oneShots) s.remaining -= dt;
        std::erase_if(_oneShots, [](const OneShot& s) { return s.remaining <= 0; });
    }
    if (!_playing || _paused) return;
    const float length = clip ? clip->length : 0;
    _time += dt;
    if (_time < length) return;
    // The remainder keeps the overshoot: at 5.5 s in a 2 s clip, play goes on from 1.5 s. A zero
    // length must not reach fmod, so such a clip ends instead, as does a source without one.
    if (loop && length > 0) {
        _time = std::fmod(_time, length);
    } else {
        _playing = false;
        _time = 0;
    }
}

void AudioSource::OnDisable() {
    // A disabled source falls silent, as a deactivated object's sound does.
    _playing = false;
    // Unlike Stop, this keeps the position, so a later Play resumes there.
    _paused = false;
}

float AudioSource::AudibleVolume() const {
    if (mute || !isPlaying()) return 0;
    float v = volume * AudioListener::Volume();
    if (spatialBlend <= 0 || !transform()) return v;
    float distance = Vector3::Distance(transform()->position(), AudioListener::Position());
    float attenuation = 1;
    switch (rolloffMode) {
        case AudioRolloffMode::Custom:
            attenuation = _rolloff.length() > 0 ? _rolloff.Evaluate(distance) : 1;
            break;
        case AudioRolloffMode::Linear:
            // With distances 1 to 11, a listener 6 away gets 0.5. The check also avoids dividing
            // by zero when both distances are equal.
            attenuation = maxDistance > minDistance
                              ? Mathf::Clamp01((maxDistance - distance) / (maxDistance - minDistance))
                              : 1;
            break;
        case AudioRolloffMode::Logarithmic:
            attenuation = distance <= minDistance ? 1 : minDistance / distance;
            break;
    }
    // Cuts off the logarithmic and custom curves too, which need not reach 0 by themselves.
    if (distance > maxDistance) attenuation = 0;
    // The blend decides how much distance counts: attenuation 0.5 at blend 0.5 leaves 0.75 of the
    // volume.
    return v * Mathf::LerpUnclamped(1, attenuation, Mathf::Clamp01(spatialBlend));
}

float AudioListener::Volume() { return g_listenerVolume; }
void AudioListener::SetVolume(float volume) { g_listenerVolume = Mathf::Clamp01(volume); }
Vector3 AudioListener::Position() { return g_listenerPosition; }
void AudioListener::SetPosition(Vector3 position) { g_listenerPosition = position; }
Vector3 AudioListener::Velocity() { return g_listenerVelocity; }
void AudioListener::SetVelocity(Vector3 velocity) { g_listenerVelocity = velocity; }
void AudioListener::Reset() {
    g_listenerVolume = 1;
    g_listenerPosition = {};
    g_listenerVelocity = {};
}

const std::vector<AudioMixer::Play>& AudioMixer::Plays() { return g_plays; }
void AudioMixer::Record(Play play) { g_plays.push_back(std::move(play)); }
void AudioMixer::Clear() { g_plays.clear(); }

}  // namespace Engine
