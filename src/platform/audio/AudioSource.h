#pragma once

#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/ui/AnimationCurve.h"

namespace Engine {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

// A sound emitter on a game object. Headless, it keeps the playing state and a clock of its
// own, so a non-looping source stops after its clip's length divided by the pitch, and every
// start is recorded by the mixer for tests.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    // 0 is the most important, 256 the least; usually 128.
    int priority = 128;
    // 0 flat .. 1 fully positional.
    float spatialBlend = 0;
    float minDistance = 1;
    // Metres beyond which a positional source is not heard.
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    // 0 turns the pitch shift of relative motion off; 1 is the full effect.
    float dopplerLevel = 1;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // A fire-and-forget play of another clip at a volume scale; it does not change `clip`.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);

    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _paused; }
    // Seconds into the clip; settable to start elsewhere.
    float time() const { return _time; }
    void SetTime(float seconds);

    void SetCustomCurve(AnimationCurve curve) { _rolloff = std::move(curve); }
    const AnimationCurve& customRolloff() const { return _rolloff; }
    // Volume heard by the listener: muted, master volume, positional roll-off by the distance to
    // the listener (the custom curve when set as the roll-off mode).
    float AudibleVolume() const;

private:
    float _time = 0;
    bool _playing = false;
    bool _paused = false;
    struct OneShot {
        AudioClipRef clip;
        float remaining;
    };
    std::vector<OneShot> _oneShots;
    AnimationCurve _rolloff;
};

// The ear of the scene and the master volume.
class AudioListener {
public:
    // 0..1; 0 silences everything.
    static float Volume();
    static void SetVolume(float volume);
    static Vector3 Position();
    static void SetPosition(Vector3 position);
    // Metres per second; its owner updates it in the fixed step (for the Doppler shift).
    static Vector3 Velocity();
    static void SetVelocity(Vector3 velocity);
    static void Reset();
};

// What has been played, for tests and the headless match: every start of a source or one-shot.
class AudioMixer {
public:
    struct Play {
        std::string clip;
        float volume;
        bool oneShot;
        bool muted;
    };
    static const std::vector<Play>& Plays();
    static void Record(Play play);
    static void Clear();
};

}  // namespace Engine
