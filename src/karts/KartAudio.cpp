/*
 * Turns kart state and match events into sound on the sources held by the kart's data container.
 * Init resolves the services, starts the engine loop, applies the mute rule and subscribes to
 * events, and until it has finished Update does nothing. From then on Update adjusts the loops
 * each frame, while collisions, health changes and the end of the countdown arrive as callbacks.
 * One-shots play on the kart's own source, whereas collision and engine-start sounds go through
 * the sound manager. The tokens gathered in Init are given back in LeaveEvents when the component
 * is destroyed.
 */
#include "karts/KartAudio.h"

#include <algorithm>
#include <cmath>

#include "app/OptionalService.h"
#include "app/sound/SmartAudioSource.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundObject.h"
#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "karts/KartAudioDataContainer.h"
#include "karts/KartWheel.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace TarnwellKartPhysics {

using Marvane::SoundType;

namespace {

// Folds an empty reference and a wrapper without a source into one null, so callers need a single
// check.
Engine::AudioSource* SourceOf(const Engine::Ref<Marvane::SmartAudioSource>& smart) {
    Marvane::SmartAudioSource* s = smart.Get();
    return s ? s->Source() : nullptr;
}

}  // namespace

void KartAudio::Awake() {
    _soundManager = Marvane::OptionalService<Marvane::SoundManager>();
    // A missing sound manager counts as sound on here, while ApplyMuteRule counts it as off. Init
    // applies that stricter rule later.
    const bool on = _soundManager ? _soundManager->SoundOn() : true;
    for (Engine::AudioSource* source : gameObject()->GetComponentsInChildren<Engine::AudioSource>(true)) source->mute = !on;
}

// Needs DataContainer to be set beforehand, because SetupSounds and the smoke and surface wiring
// read it. On the match server it returns before any subscription, and _initialised stays false.
void KartAudio::Init(Kart* kart) {
    if (Marvane::NetworkManager::IsMatchmakingServer()) {
        SetEnabled(false);
        return;
    }
    _soundManager = Marvane::OptionalService<Marvane::SoundManager>();
    _gameplayManager = Marvane::OptionalService<Marvane::GameplayManager>();
    theKart = kart;
    // SetupSounds already starts the engine loop, so the mute rule has to follow directly, or the
    // loop would be heard before the round starts.
    SetupSounds();
    ApplyMuteRule();

    // The handlers capture a reference instead of this, so an event raised after the component is
    // gone finds an empty reference and does nothing.
    Engine::Ref<KartAudio> self(this);
    if (Marvane::SoundManager* sound = _soundManager.Get())
        _soundStateToken = sound->OnSoundStateChanged.Subscribe([self](bool) {
            if (KartAudio* audio = self.Get()) audio->ApplyMuteRule();
        });
    if (_gameplayManager)
        _countdownToken = _gameplayManager->OnRoundStartCountdownFinished.Subscribe([self] {
            if (KartAudio* audio = self.Get()) audio->PlayStartEngineSound();
        });
    if (kart != nullptr) {
        _kartCollisionToken = kart->OnKartCollision.Subscribe([self](Engine::Vector3 v) {
            if (KartAudio* audio = self.Get()) audio->PlayKartCollisionSound(v);
        });
        _obstacleCollisionToken = kart->OnObstacleCollision.Subscribe([self](Engine::Vector3 v, Engine::GameObject* obstacle) {
            if (KartAudio* audio = self.Get()) audio->PlayObstacleCollisionSound(v, obstacle);
        });
        if (kart->Health)
            _healthToken = kart->Health->OnChanged.Subscribe([self](Kart* k) {
                if (KartAudio* audio = self.Get()) audio->PlaySmokeSound(k);
            });
    }

    // The round-finished subscription exists only with a smoke source, since stopping the smoke
    // loop is its sole task.
    KartAudioDataContainer* container = DataContainer.Get();
    if (container != nullptr && container->smokeSource) {
        _smokeAudio = container->smokeSource;
        if (Engine::AudioSource* smoke = SourceOf(_smokeAudio)) {
            const Marvane::SoundSettings* settings = _soundManager ? _soundManager->Settings() : nullptr;
            // The own kart's smoke takes the high-priority blend, 0.8 without settings; another
            // kart's takes 1.
            smoke->spatialBlend = kart != nullptr && kart->IsMyVehicle ? (settings ? settings->spatialBlendHighPriority : 0.8f) : 1.0f;
            smoke->mute = !(_soundManager && _soundManager->SoundOn());
        }
        if (_gameplayManager)
            _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe([self](const auto&, const auto&) {
                if (KartAudio* audio = self.Get()) audio->StopSmokeSound();
            });
    }
    if (container != nullptr) _surfaceAudio = container->surfaceSource;
    // Set last, so Update cannot touch half-wired sources.
    _initialised = true;
}

// Prepares whichever sources the container has; a missing one is skipped and the rest still work.
// Without a container nothing is set up, and _surfaceSounds stays empty.
void KartAudio::SetupSounds() {
    KartAudioDataContainer* container = DataContainer.Get();
    if (container == nullptr) return;
    Marvane::SoundManager* sound = _soundManager.Get();
    const Marvane::SoundSettings* settings = sound ? sound->Settings() : nullptr;
    Kart* kart = theKart.Get();

    if (Engine::AudioSource* engine = SourceOf(container->engineSnd)) {
        if (sound) sound->Set3DVolumeOverDistance(engine);
        // Without settings or a kart, the source keeps the clip it already has. A kart type other
        // than Battle or Offroad gets the sport loop.
        if (settings != nullptr && kart != nullptr) {
            using Type = Marvane::Enumerators::KartTypeId;
            engine->clip = kart->KartType == Type::Battle    ? settings->battleEngineLoop
                           : kart->KartType == Type::Offroad ? settings->offroadEngineLoop
                                                             : settings->sportEngineLoop;
        }
        if (kart != nullptr && kart->IsMyVehicle) engine->spatialBlend = myVehicleEngineSpatialBlend;
        if (engine->clip) {
            // A random start keeps karts with the same clip from sounding in step. The start stays
            // 0.01 s short of the end: a 2 s clip begins somewhere in 0 to 1.99. The inner max
            // turns a clip shorter than 0.01 s into a start at 0 instead of a negative bound.
            engine->SetTime(Engine::Random::Range(0.0f, std::max(0.0f, engine->clip->length - 0.01f)));
            container->engineSnd->Play();
        }
    }
    // Both conditions below hold this reference, so they turn false once the kart is gone.
    Engine::Ref<Kart> k = kart;
    if (Engine::AudioSource* boost = SourceOf(container->boostSnd.snd)) {
        if (sound) sound->Set3DVolumeOverDistance(boost);
        container->boostSnd.condition = [k] { return k && k->boostReserve > 0; };
    }
    if (Engine::AudioSource* tire = SourceOf(container->tireSnd.snd)) {
        if (sound) sound->Set3DVolumeOverDistance(tire);
        container->tireSnd.condition = [k] { return k && k->IsWheelSliding(); };
    }
    if (zeroDoppler)
        for (Engine::AudioSource* s : {SourceOf(container->engineSnd), SourceOf(container->oneShotSource),
                                       SourceOf(container->boostSnd.snd), SourceOf(container->tireSnd.snd)})
            if (s) s->dopplerLevel = 0;
    if (sound) {
        sound->Set3DVolumeOverDistance(SourceOf(container->oneShotSource));
        sound->Set3DVolumeOverDistance(SourceOf(container->smokeSource));
        // Filled only with a sound manager at hand; UpdateSurface takes an empty map as nothing to
        // play.
        _surfaceSounds = {
            {GroundSurfaceType::Ground, sound->GetAudioClip(SoundType::DrivingOnGround)},
            {GroundSurfaceType::DefaultRoad, sound->GetAudioClip(SoundType::DrivingOnAsphalt)},
            {GroundSurfaceType::Dirt, sound->GetAudioClip(SoundType::DrivingOnMud)},
            {GroundSurfaceType::Sand, sound->GetAudioClip(SoundType::DrivingOnSand)},
        };
    }
}

// Silent until the round has started, and always while the sound switch is off.
void KartAudio::ApplyMuteRule() {
    // Either service missing means muted. The rule is evaluated only when called, so a change of
    // round state takes effect at the next call, such as the one in PlayStartEngineSound.
    const bool soundOn = _soundManager && _soundManager->SoundOn();
    const bool started = _gameplayManager && _gameplayManager->RoundStarted();
    SetMuted(!soundOn || !started);
}

void KartAudio::SetMuted(bool value) {
    if (Marvane::NetworkManager::IsMatchmakingServer()) return;
    KartAudioDataContainer* container = DataContainer.Get();
    if (container == nullptr) {
        Engine::Debug::LogWarning("DataContainer for " + gameObject()->name() + " is null");
        return;
    }
    // Sets all six sources outright, so it also overrides the mute that StopSmokeSound leaves on
    // the smoke source.
    for (Engine::AudioSource* s : {SourceOf(container->engineSnd), SourceOf(container->oneShotSource),
                                   SourceOf(container->boostSnd.snd), SourceOf(container->tireSnd.snd),
                                   SourceOf(container->smokeSource), SourceOf(container->surfaceSource)})
        if (s) s->mute = value;
}

void KartAudio::PlaySound(SoundType type) {
    if (Marvane::NetworkManager::IsMatchmakingServer()) return;
    Marvane::SoundManager* sound = _soundManager.Get();
    Kart* kart = theKart.Get();
    if (sound == nullptr || kart == nullptr) return;
    // The own kart's sound is played with high priority and without a kart; for other karts the
    // kart is handed to the manager along with the type.
    if (kart->IsMyVehicle) {
        auto parameters = std::make_shared<Marvane::SoundParameters>();
        parameters->HighPriority = true;
        sound->PlaySound(type, parameters);
    } else {
        sound->PlaySound(type, kart);
    }
}

// Plays at volume 1 on the kart's own one-shot source, so SetMuted governs it. An unset clip is
// ignored, which lets a kart leave out its jump, landing or boost clips.
void KartAudio::PlayOneShot(const Engine::AudioClipRef& clip) {
    if (Marvane::NetworkManager::IsMatchmakingServer()) return;
    KartAudioDataContainer* container = DataContainer.Get();
    if (container == nullptr || !container->oneShotSource || !clip) return;
    container->oneShotSource->PlayOneShot(clip, 1);
}

void KartAudio::PlayKartCollisionSound(Engine::Vector3 relativeVelocity) {
    PlayCollisionSound(relativeVelocity.Magnitude(), SoundType::KartCollision);
}

// A SoundObject on the obstacle chooses the sound; without an obstacle or a marker the general
// obstacle sound is used.
void KartAudio::PlayObstacleCollisionSound(Engine::Vector3 relativeVelocity, Engine::GameObject* obstacle) {
    SoundType type = SoundType::ObstacleCollision;
    if (obstacle != nullptr)
        if (auto* marker = obstacle->GetComponent<Marvane::SoundObject>()) type = marker->collisionSound;
    PlayCollisionSound(relativeVelocity.Magnitude(), type);
}

void KartAudio::PlayCollisionSound(float relativeVelocityMagnitude, SoundType sound) {
    if (Marvane::NetworkManager::IsMatchmakingServer()) return;
    Marvane::SoundManager* manager = _soundManager.Get();
    Kart* kart = theKart.Get();
    if (manager == nullptr || kart == nullptr) return;
    // With the default scale of 0.1, an impact at 5 units per second gives 0.5 / 1.5, about 0.33.
    // From 10 upwards the clamp holds the level at 1 / 1.5, about 0.67, however hard the hit.
    const float level = Engine::Mathf::Clamp01(collisionVelocityVolumeScale * relativeVelocityMagnitude) / 1.5f;
    auto parameters = std::make_shared<Marvane::SoundParameters>();
    parameters->Volume = level;
    if (kart->IsMyVehicle) {
        // A kind without a table row plays at the level alone rather than reading a row that
        // is not there.
        float rowVolume = 1;
        if (const Marvane::SoundSettings* settings = manager->Settings()) {
            auto row = std::find_if(settings->sounds.begin(), settings->sounds.end(),
                                    [sound](const Marvane::SoundSettingsItem& item) { return item.soundType == sound; });
            if (row != settings->sounds.end()) rowVolume = row->volume;
            parameters->SpatialBlend = settings->spatialBlendHighPriority;
        }
        parameters->Volume = level * rowVolume;
        parameters->HighPriority = true;
    }
    // Other karts' impacts arrive here with the level alone; the table's volume and the
    // high-priority blend are applied just to the own kart's.
    manager->PlaySound3D(sound, kart->transform()->position(), parameters, false);
}

// Runs on each health change and picks the loop by band. With the fallback thresholds 50 and 25, a
// kart at 60 percent is silent, at 50 or 40 it plays BrokenEngine, and at 25 or below KartOnFire.
void KartAudio::PlaySmokeSound(Kart* kart) {
    Marvane::SmartAudioSource* smart = _smokeAudio.Get();
    Engine::AudioSource* smoke = smart ? smart->Source() : nullptr;
    if (!_soundManager || !_soundManager->SoundOn() || smoke == nullptr || kart == nullptr || !kart->Health) return;
    const float percent = kart->Health->CurrentPercent();
    const Marvane::GameplaySettings* settings = _gameplayManager ? &_gameplayManager->Settings() : nullptr;
    const float medium = settings ? static_cast<float>(settings->mediumHealthThreshold) : 50.0f;
    const float low = settings ? static_cast<float>(settings->lowHealthThreshold) : 25.0f;
    if (percent > medium) {
        smoke->Stop();
        return;
    }
    Engine::AudioClipRef clip = _soundManager->GetAudioClip(percent <= low ? SoundType::KartOnFire : SoundType::BrokenEngine);
    // Further damage within the same band leaves the running loop alone; restarting it on each hit
    // would make it stutter.
    if (!smoke->isPlaying() || smoke->clip != clip) {
        smoke->clip = clip;
        smart->Play();
    }
}

void KartAudio::StopSmokeSound() {
    if (Engine::AudioSource* smoke = SourceOf(_smokeAudio)) {
        smoke->Stop();
        // The mute matters after the stop: a later health change may start the loop again, but it
        // stays inaudible until the mute is set anew.
        smoke->mute = true;
    }
}

void KartAudio::PlayStartEngineSound() {
    // Leaves the event on its first call, so later countdowns don't replay the engine start.
    if (_gameplayManager) _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_countdownToken);
    _countdownToken = 0;
    // Lifts the mute only if the gameplay manager already reports the round as started at this
    // moment.
    ApplyMuteRule();
    PlaySound(SoundType::EngineStart);
}

// The kart and the container are checked here once for the three helpers, which use them without a
// check of their own and so must not be called from elsewhere unguarded.
void KartAudio::Update() {
    Kart* kart = theKart.Get();
    KartAudioDataContainer* container = DataContainer.Get();
    // Without a container there is nothing to drive.
    if (!_initialised || kart == nullptr || container == nullptr) return;
    const float dt = Engine::Time::DeltaTime();
    UpdateEngine(dt);
    container->boostSnd.Update(dt);
    UpdateTire(dt);
    UpdateSurface(dt);
}

void KartAudio::UpdateEngine(float dt) {
    Kart* kart = theKart.Get();
    Engine::AudioSource* engine = SourceOf(DataContainer->engineSnd);
    if (engine == nullptr) return;
    // In the air the factor loses 0.1 per second by default, reaching its floor of 0.5 after five
    // seconds; touching the ground restores 1 at once.
    airPitchFactor = kart->grounded ? 1.0f : std::max(minAirPitch, airPitchFactor - dt * airPitchDecayRate);
    // On other peers _enginePitch keeps the value last given to SetEnginePitch; computing it here
    // would overwrite the received load.
    if (kart->IsOwner) {
        // At half of maxSpeed on the ground with a boostReserve of 2, the load is 0.5 + 2 * 0.1 =
        // 0.7. Burnout adds 1 and so reaches the top by itself. A maxSpeed of 0 counts as no speed
        // share, which avoids the division.
        const float speedShare = kart->maxSpeed > 0 ? std::fabs(kart->localVel.z) / kart->maxSpeed : 0.0f;
        _enginePitch = Engine::Mathf::Clamp01(speedShare * airPitchFactor + kart->boostReserve * boostReservePitchIncrease +
                                              (kart->burnout ? 1.0f : 0.0f));
    }
    // Pitch glides while volume jumps: in a frame of 0.02 s at rate 10 the pitch covers a fifth of
    // the remaining gap. A load of 0.7 aims at pitch 1.2 and sets volume 0.85 with the default
    // ranges.
    engine->pitch = Engine::Mathf::Lerp(engine->pitch, engineMinPitch + _enginePitch * (engineMaxPitch - engineMinPitch),
                                        dt * enginePitchChangeRate);
    engine->volume = engineMinVolume + _enginePitch * (engineMaxVolume - engineMinVolume);
}

void KartAudio::UpdateTire(float dt) {
    ConditionalSound& tire = DataContainer->tireSnd;
    Engine::AudioSource* source = SourceOf(tire.snd);
    if (source == nullptr) return;
    // The clip is chosen again only once the hold has run out, so a kart crossing mixed ground
    // doesn't flip between tyre sounds.
    if (_tireAudioChangeInterval <= 0) {
        const Engine::AudioClipRef noted = source->clip;
        // The default clip stands unless the wheel has a preset that names a clip and the library
        // finds it.
        Engine::AudioClipRef next = defaultTireSnd;
        if (auto preset = theKart->GetWheelSurface(true); preset && !preset->tireSnd.empty())
            if (auto clip = Engine::AudioClipLibrary::Find(preset->tireSnd)) next = clip;
        source->clip = next ? next : defaultTireSnd;
        // An unchanged clip starts no hold, so the next different surface is taken up in the frame
        // it appears.
        if (source->clip != noted) _tireAudioChangeInterval = SURFACE_AUDIO_CHANGE_INTERVAL;
    } else {
        _tireAudioChangeInterval -= dt;
    }
    tire.Update(dt);
}

void KartAudio::UpdateSurface(float dt) {
    Marvane::SmartAudioSource* smart = _surfaceAudio.Get();
    Engine::AudioSource* source = smart ? smart->Source() : nullptr;
    if (source == nullptr || _surfaceSounds.empty()) return;
    Kart* kart = theKart.Get();
    Engine::AudioClipRef clip;
    // The first wheel speaks for the whole kart. With no wheel, or a wheel touching no surface,
    // the type stays Ground.
    KartWheel* wheel = kart->wheels.empty() ? nullptr : kart->wheels[0];
    GroundSurface* surface = wheel ? wheel->CurrentSurface() : nullptr;
    // The wheel's preset is the terrain's dominant layer under it; a surface without one is the
    // default road.
    GroundSurfaceType type = GroundSurfaceType::Ground;
    if (surface != nullptr) type = wheel->surfaceProps ? wheel->surfaceProps->type : GroundSurfaceType::DefaultRoad;
    if (auto it = _surfaceSounds.find(type); it != _surfaceSounds.end()) clip = it->second;
    // Below 10 km/h, or on a type without a clip, the loop stops. This return skips the countdown,
    // so a hold in progress resumes where it was once the kart is fast enough.
    if (kart->SpeedKM() < 10 || !clip) {
        if (source->isPlaying()) source->Stop();
        return;
    }
    if (!source->isPlaying() || source->clip != clip) {
        // If the ground changes 0.4 s after a switch, the old clip plays on for about 0.6 s before
        // the new one starts. The hold also runs down while the clip is right, and may go below
        // zero, as only the sign is tested.
        if (_surfaceAudioChangeInterval <= 0) {
            source->clip = clip;
            smart->Play();
            _surfaceAudioChangeInterval = SURFACE_AUDIO_CHANGE_INTERVAL;
        } else {
            _surfaceAudioChangeInterval -= dt;
        }
    } else {
        _surfaceAudioChangeInterval -= dt;
    }
}

// The gameplay manager is a plain pointer and must still be alive here; the sound manager and the
// kart are references and are skipped once gone.
void KartAudio::LeaveEvents() {
    if (_gameplayManager) {
        _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_countdownToken);
        _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    }
    if (Marvane::SoundManager* sound = _soundManager.Get()) sound->OnSoundStateChanged.Unsubscribe(_soundStateToken);
    if (Kart* kart = theKart.Get()) {
        kart->OnKartCollision.Unsubscribe(_kartCollisionToken);
        kart->OnObstacleCollision.Unsubscribe(_obstacleCollisionToken);
        if (kart->Health) kart->Health->OnChanged.Unsubscribe(_healthToken);
    }
    _countdownToken = _roundFinishedToken = _soundStateToken = 0;
    _kartCollisionToken = _obstacleCollisionToken = _healthToken = 0;
}

void KartAudio::OnDestroy() { LeaveEvents(); }

}  // namespace TarnwellKartPhysics
