#pragma once

#include <map>

#include "app/sound/SoundSettings.h"
#include "karts/GroundSurfacePreset.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
}

namespace Marvane {
class SoundManager;
class GameplayManager;
class SmartAudioSource;
}  // namespace Marvane

namespace TarnwellKartPhysics {

class Kart;
class KartAudioDataContainer;

// The sounds of one kart: the engine loop over the kart's load, the boost and tyre loops, the
// rolling sound of the ground, one-shots, collisions and the low-health smoke. Every peer plays
// the karts it shows; only the owner computes the engine load, which the others receive. Silent
// until the start countdown ends; nothing at all on the match server.
class KartAudio : public Engine::Component {
public:
    // Seconds before the surface or tyre clip may change again.
    static constexpr float SURFACE_AUDIO_CHANGE_INTERVAL = 1.0f;

    // The engine's load, 0..1; written from the replicated kart state on the other peers.
    float EnginePitch() const { return _enginePitch; }
    void SetEnginePitch(float value) { _enginePitch = value; }

    Engine::Ref<KartAudioDataContainer> DataContainer;
    Engine::Ref<Kart> theKart;

    bool zeroDoppler = true;
    // Pitch change per second towards the load's pitch.
    float enginePitchChangeRate = 10;
    float engineMinPitch = 0.5f, engineMaxPitch = 1.5f;
    // Load per unit of boost reserve.
    float boostReservePitchIncrease = 0.1f;
    float engineMinVolume = 0.5f, engineMaxVolume = 1;
    float myVehicleEngineSpatialBlend = 0.85f;
    // Decays while airborne down to minAirPitch, airPitchDecayRate per second.
    float airPitchFactor = 1;
    float minAirPitch = 0.5f;
    float airPitchDecayRate = 0.1f;
    Engine::AudioClipRef jumpSnd, landSnd, boostStartSnd, boostFailSnd, defaultTireSnd;
    // Collision volume per unit of impact speed.
    float collisionVelocityVolumeScale = 0.1f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // From the kart creator, after the kart is set up.
    void Init(Kart* kart);

    void SetMuted(bool value);
    void Mute() { SetMuted(true); }
    void Unmute() { SetMuted(false); }
    void PlaySound(Marvane::SoundType type);
    void PlayEngineStoppedSound() { PlaySound(Marvane::SoundType::EngineStopped); }
    void PlayJumpSnd() { PlayOneShot(jumpSnd); }
    void PlayLandSnd() { PlayOneShot(landSnd); }
    void PlayBoostStartSnd() { PlayOneShot(boostStartSnd); }
    void PlayBoostFailSnd() { PlayOneShot(boostFailSnd); }
    void PlayKartCollisionSound(Engine::Vector3 relativeVelocity);
    void PlayObstacleCollisionSound(Engine::Vector3 relativeVelocity, Engine::GameObject* obstacle);
    // Impact speed in units per second; also called for received collision events.
    void PlayCollisionSound(float relativeVelocityMagnitude, Marvane::SoundType sound);
    void PlaySmokeSound(Kart* kart);
    void StopSmokeSound();
    void PlayStartEngineSound();

private:
    void SetupSounds();
    void ApplyMuteRule();
    void PlayOneShot(const Engine::AudioClipRef& clip);
    void UpdateEngine(float dt);
    void UpdateTire(float dt);
    void UpdateSurface(float dt);
    void LeaveEvents();

    float _enginePitch = 0;
    Engine::Ref<Marvane::SoundManager> _soundManager;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Engine::Ref<Marvane::SmartAudioSource> _smokeAudio, _surfaceAudio;
    float _surfaceAudioChangeInterval = 0, _tireAudioChangeInterval = 0;
    std::map<GroundSurfaceType, Engine::AudioClipRef> _surfaceSounds;
    bool _initialised = false;

    Engine::EventToken _soundStateToken = 0, _countdownToken = 0, _roundFinishedToken = 0;
    Engine::EventToken _kartCollisionToken = 0, _obstacleCollisionToken = 0, _healthToken = 0;
};

}  // namespace TarnwellKartPhysics
