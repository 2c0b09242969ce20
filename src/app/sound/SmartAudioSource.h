#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/AnimationCurve.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class SoundManager;
class GameplayManager;

// A world audio source (a kart's engine, boost, tyre or smoke loop; a one-shot source on a kart)
// that plays only while the round runs and the listener is in range, pauses itself out of range
// (so a loop resumes where it stopped), follows the sound switch, and matters less on other
// players' karts. On the match server it is switched off.
class SmartAudioSource : public Engine::Component {
public:
    // A float pair: the near and far ends.
    struct MinMax {
        float min = 0;
        float max = 0;
    };
    // Optional spatial blend that follows the distance to the listener.
    struct SpatialBlend {
        bool enabled = false;
        MinMax spatialBlend;
        MinMax distance;
    };

    bool playOnEnable = false;
    // The per-frame range test neither starts nor pauses the source.
    bool playManually = false;
    SpatialBlend spatialBlend;

    // The kart this object belongs to, or none.
    TarnwellKartPhysics::Kart* Kart() const { return _kart.Get(); }
    // The audio source on the same object.
    Engine::AudioSource* Source() const { return _source.Get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the source when the round has started and the listener is in range.
    void Play();
    // Plays a clip once over the source, under the same two conditions; never on the match server.
    void PlayOneShot(const Engine::AudioClipRef& clip, float volume);
    // Nearer to the listener than the source's maximum distance (exactly at it is out of range).
    bool IsCloseEnough() const;

    const Engine::AnimationCurve& SpatialBlendCurve() const { return _spatialBlendCurve; }

private:
    bool RoundStarted() const;
    float DistanceToListener() const;

    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    Engine::Ref<Engine::AudioSource> _source;
    Engine::AnimationCurve _spatialBlendCurve;
    Engine::Ref<SoundManager> _soundManager;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _soundStateToken = 0;
};

}  // namespace Marvane
