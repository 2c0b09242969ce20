#pragma once

#include <memory>
#include <vector>

#include "app/IService.h"
#include "app/sound/SoundContainer.h"
#include "app/sound/SoundSettings.h"
#include "app/sound/SoundSource.h"
#include "netschema/WireEnums.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class KartManager;
class SmartAudioSource;

// The service through which the game plays its short sounds, its music and its positional
// sounds, by kind. Every play makes one fresh source object; finished ones are removed once per
// frame. The player's two switches mute sound and music; positional sounds beyond the audible
// range of the player's own kart are not made at all. The match server plays nothing.
// A core-scene component; the registry calls Init and Dispose.
class SoundManager : public Engine::Component, public Marvane::IService {
public:
    static constexpr const char* ContainerName = "[Sound Container]";
    static constexpr const char* SoundOnKey = "SoundOn";
    static constexpr const char* MusicOnKey = "MusicOn";

    SoundManager();
    ~SoundManager() override;

    // Reads the two switches, starts loading the settings and follows the root's frame tick.
    void Init() override;
    void Dispose() override;
    // The engine never ticks this component; the root's frame tick drives the clean-up.
    bool WantsUpdate() const override { return false; }
    // The per-frame clean-up of ended sources.
    void Update() override;

    // Editor data: the two settings assets.
    Engine::AssetReference _soundSettingsContainer_Client_Ref{"sound/SoundSettingsContainer_Client"};
    Engine::AssetReference _soundSettingsContainer_Server_Ref{"sound/SoundSettingsContainer_Server"};

    // None until the settings asset has loaded.
    const SoundSettings* Settings() const { return _settings; }
    bool SoundOn() const { return _soundOn; }
    bool MusicOn() const { return _musicOn; }
    const std::shared_ptr<SoundSource>& CurrentMusic() const { return _currentMusic; }
    const std::vector<std::shared_ptr<SoundSource>>& LiveSources() const { return _soundSources; }

    Engine::Event<bool> OnSoundStateChanged;
    Engine::Event<bool> OnMusicStateChanged;

    // A flat play. With `overrideVolume` the row's volume replaces the caller's.
    std::shared_ptr<SoundSource> PlaySound(Marvane::SoundType soundType, SoundParametersPtr parameters = nullptr,
                                           bool overrideVolume = true);
    // A positional play at a world position, at the row's volume unless `overrideVolume` is
    // false (then at the parameters' volume).
    std::shared_ptr<SoundSource> PlaySound3D(Marvane::SoundType soundType, Engine::Vector3 position,
                                             SoundParametersPtr parameters = nullptr, bool overrideVolume = true);
    // A positional play that follows a kart (and goes with it); high priority on the own kart.
    std::shared_ptr<SoundSource> PlaySound(Marvane::SoundType soundType, TarnwellKartPhysics::Kart* kart,
                                           SoundParametersPtr parameters = nullptr);
    // The impact of a power-up type: soda launcher, pizza shield and roller grill have one.
    std::shared_ptr<SoundSource> PlayImpactSound3D(PowerupType type, Engine::Vector3 position, SoundParametersPtr parameters = nullptr);
    // Music of a kind; the same music already playing goes on unless `restart`.
    std::shared_ptr<SoundSource> PlayMusic(Marvane::SoundType soundType, bool restart = false);
    // The next gameplay-music row (the list was shuffled at load).
    std::shared_ptr<SoundSource> PlayGameplayMusic();
    // Stops every live source of the kind; music always fades over the music fade-out.
    void StopSound(Marvane::SoundType soundType, float fadeOut = 0);

    void SetSoundsState(bool isOn);
    void SetMusicState(bool isOn);
    // The listener's master volume: 1 or 0.
    void ListenToSounds(bool value);

    // The clip of the first row of the kind, or none.
    Engine::AudioClipRef GetAudioClip(Marvane::SoundType type) const;
    // The audible range as maximum distance and the volume curve as custom roll-off.
    void Set3DVolumeOverDistance(Engine::AudioSource* source) const;
    void Set3DVolumeOverDistance(SmartAudioSource* source) const;

private:
    void LoadSettingsData();
    void OnSettingsLoaded(const std::shared_ptr<const SoundSettingsContainer>& container);
    float AudibleRange() const;
    void RemoveSource(const std::shared_ptr<SoundSource>& source);
    bool IsServer() const;

    std::shared_ptr<const SoundSettingsContainer> _soundSettingsContainer;
    std::shared_ptr<SoundSource> _currentMusic;
    bool _soundOn = true;
    bool _musicOn = true;
    std::vector<std::shared_ptr<SoundSource>> _soundSources;
    std::vector<SoundSettingsItem> _gameplayMusic;
    int _musicIndex = 0;
    Engine::Ref<SoundContainer> _soundContainer;
    const SoundSettings* _settings = nullptr;
    KartManager* _kartManager = nullptr;
    Engine::EventToken _updateToken = 0;
};

}  // namespace Marvane
