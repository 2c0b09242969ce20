/*
 * Wraps one play of a clip in its own game object with an audio source, from creation to
 * destruction. Create sets everything up but leaves the start to a deferred action, IsSoundEnded
 * tells when the play is over, and Dispose destroys the object at once or after a fade.
 */
#include "app/sound/SoundSource.h"

#include <cstdio>

#include "app/Utilities.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"

namespace Marvane {

std::shared_ptr<SoundSource> SoundSource::Create(Engine::Transform* parent, Engine::AudioClipRef sound, Marvane::SoundType soundType,
                                                 SoundParametersPtr parameters) {
    std::shared_ptr<SoundSource> source(new SoundSource());
    source->_sound = sound;
    source->_soundType = soundType;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", Engine::Time::TimeSinceStart());
    Engine::GameObject* object = Engine::GameObject::Create("[Sound] - " + ToString(soundType) + " - " + seconds, parent);
    source->_object = object;
    auto* audio = object->AddComponent<Engine::AudioSource>();
    audio->clip = sound;
    audio->playOnAwake = false;
    source->_audioSource = audio;
    // The values are copied into the audio source here, so changing the shared parameters later
    // does not alter them there.
    if (parameters) {
        source->_parameters = parameters;
        audio->volume = parameters->Volume;
        audio->loop = parameters->Loop;
        audio->priority = parameters->Priority;
        // A negative blend ends up flat: -1 gives 0, while 0.8 stays 0.8.
        audio->spatialBlend = parameters->SpatialBlend >= 0 ? parameters->SpatialBlend : 0.0f;
    } else {
        source->_parameters = std::make_shared<SoundParameters>();
    }
    // A weak pointer keeps the pending start from prolonging the source's life; if every owner
    // lets go first, nothing is played.
    std::weak_ptr<SoundSource> weak = source;
    Utilities::DoActionNextFrame(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (Engine::AudioSource* a = self->AudioSource()) a->Play();
            // Set even when the audio source is gone, so that IsSoundEnded can then report true.
            self->StartedPlaying = true;
        },
        1);
    return source;
}

bool SoundSource::IsSoundEnded() const {
    // Before the deferred start the audio is not playing yet, and without this test a new source
    // would count as ended.
    if (!StartedPlaying) return false;
    Engine::AudioSource* audio = AudioSource();
    if (!audio) return true;
    if (audio->loop) return false;
    return !audio->isPlaying();
}

void SoundSource::Dispose(float fadeOutDuration) {
    // Set at once, even though a fading sound stays audible until its tween completes.
    Disposed = true;
    Engine::AudioSource* audio = AudioSource();
    if (fadeOutDuration <= 0) {
        if (!audio) return;
        audio->Stop();
        // Tweens on this audio source, such as a fade still running, must end before their target
        // is destroyed.
        Tweening::TweenManager::KillByTarget(audio);
        Engine::Object::Destroy(audio->gameObject());
        return;
    }
    if (!audio) return;
    // The tween holds the source until it completes, so a faded sound is always destroyed.
    auto self = shared_from_this();
    Tweening::DOFade(audio, 0.0f, fadeOutDuration)->OnComplete([self] { self->Dispose(0); });
}

}  // namespace Marvane
