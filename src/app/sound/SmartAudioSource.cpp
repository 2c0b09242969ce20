/*
 * Gates one audio source by round state, listener distance and the sound switch. Awake gathers the
 * references and adjusts the source, and Update then starts or pauses it frame by frame. Play and
 * PlayOneShot apply the same round and range tests to direct requests, which are dropped, not
 * queued, when a test fails.
 */
#include "app/sound/SmartAudioSource.h"

#include "app/OptionalService.h"
#include "app/sound/SoundManager.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Transform.h"

namespace Marvane {

void SmartAudioSource::Awake() {
    if (NetworkManager::IsMatchmakingServer()) {
        // Returning here leaves the references empty, so a later Play or PlayOneShot stops at its
        // null test.
        SetEnabled(false);
        return;
    }
    _soundManager = OptionalService<SoundManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _source = GetComponent<Engine::AudioSource>();
    _kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(transform());
    Engine::AudioSource* source = _source.Get();
    if (TarnwellKartPhysics::Kart* kart = _kart.Get(); kart && !kart->IsMyVehicle && source) {
        // A higher number means less important. A source with priority 100 and range 40 becomes
        // 200 and 20, and the shorter range also applies to the tests in IsCloseEnough and Update.
        source->priority += 100;
        source->maxDistance *= 0.5f;
    }
    // The curve is built once, so later edits to the ranges have no effect. With distances 5 to 25
    // and blends 0 to 1, a listener at 15 gets 0.5.
    _spatialBlendCurve = Engine::AnimationCurve::Linear(spatialBlend.distance.min, spatialBlend.spatialBlend.min, spatialBlend.distance.max,
                                                        spatialBlend.spatialBlend.max);
    if (SoundManager* sound = _soundManager.Get()) {
        Engine::Ref<SmartAudioSource> self(this);
        _soundStateToken = sound->OnSoundStateChanged.Subscribe([self](bool on) {
            if (SmartAudioSource* smart = self.Get())
                if (Engine::AudioSource* s = smart->Source()) s->mute = !on;
        });
        // The event reports changes only, so the present state is applied by hand.
        if (source) source->mute = !sound->SoundOn();
    }
}

void SmartAudioSource::OnEnable() {
    // If the round has not started this does nothing; a loop is picked up later by Update unless
    // playManually is set.
    if (playOnEnable) Play();
}

bool SmartAudioSource::RoundStarted() const { return _gameplayManager && _gameplayManager->RoundStarted(); }

float SmartAudioSource::DistanceToListener() const {
    return Engine::Vector3::Distance(transform()->position(), Engine::AudioListener::Position());
}

bool SmartAudioSource::IsCloseEnough() const {
    Engine::AudioSource* source = Source();
    return source && DistanceToListener() < source->maxDistance;
}

void SmartAudioSource::Play() {
    Engine::AudioSource* source = Source();
    if (!source || !RoundStarted() || !IsCloseEnough()) return;
    source->Play();
}

void SmartAudioSource::PlayOneShot(const Engine::AudioClipRef& clip, float volume) {
    Engine::AudioSource* source = Source();
    if (!source || NetworkManager::IsMatchmakingServer() || !RoundStarted() || !IsCloseEnough()) return;
    source->PlayOneShot(clip, volume);
}

void SmartAudioSource::Update() {
    SoundManager* sound = _soundManager.Get();
    Engine::AudioSource* source = Source();
    // With sound off the source is left as it is, merely muted. For playManually sources the blend
    // below is skipped too.
    if (!sound || !source || !sound->SoundOn() || playManually || !RoundStarted()) return;
    const float distance = DistanceToListener();
    if (distance < source->maxDistance) {
        // Only loops come back by themselves; a one-off sound is never restarted here.
        if (!source->isPlaying() && source->loop) source->Play();
    } else if (source->isPlaying()) {
        source->Pause();
    }
    if (spatialBlend.enabled) source->spatialBlend = _spatialBlendCurve.Evaluate(distance);
}

void SmartAudioSource::OnDestroy() {
    // The token is the one from Awake.
    if (SoundManager* sound = _soundManager.Get()) sound->OnSoundStateChanged.Unsubscribe(_soundStateToken);
    _soundStateToken = 0;
}

}  // namespace Marvane
