#pragma once

#include <memory>

#include "app/sound/SoundSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Marvane {

// One playing sound of the sound service: a fresh engine object with one audio source, started
// one frame after creation so the caller can place, parent, mute and prioritise it first.
class SoundSource : public std::enable_shared_from_this<SoundSource> {
public:
    // Creates the object "[Sound] - <kind> - <seconds since start>" under `parent`. With
    // parameters the source takes their volume, loop, priority and spatial blend (0 when theirs
    // is negative); without, it keeps the engine's defaults and stores a default record.
    static std::shared_ptr<SoundSource> Create(Engine::Transform* parent, Engine::AudioClipRef sound, Marvane::SoundType soundType,
                                               SoundParametersPtr parameters);

    Engine::GameObject* SoundSourceObject() const { return _object.Get(); }
    const Engine::AudioClipRef& Sound() const { return _sound; }
    // None once the object is gone (destroyed with a kart it followed, for instance).
    Engine::AudioSource* AudioSource() const { return _audioSource.Get(); }
    Marvane::SoundType SoundType() const { return _soundType; }
    // Never none.
    const SoundParametersPtr& Parameters() const { return _parameters; }

    bool StartedPlaying = false;
    bool Disposed = false;

    // Not before it started; then when its source is gone, or (unless it loops) not playing.
    bool IsSoundEnded() const;
    // At once with 0 or less: stops the source and destroys its object. Otherwise the volume
    // fades to 0 over that many seconds first. It stays in the service's list until the next
    // clean-up finds it ended.
    void Dispose(float fadeOutDuration = 0);

private:
    SoundSource() = default;
    Engine::Ref<Engine::GameObject> _object;
    Engine::Ref<Engine::AudioSource> _audioSource;
    Engine::AudioClipRef _sound;
    Marvane::SoundType _soundType = Marvane::SoundType::MenuBackground;
    SoundParametersPtr _parameters;
};

}  // namespace Marvane
