/*
 * Turns sound requests into sources built from the rows of a settings asset, and keeps the live
 * ones in a list. Init reads the stored switches, starts the asset load and hooks Update to the
 * app's frame event; until the load completes, plays return null. The 3D and kart variants and the
 * music calls all end in the basic PlaySound, which picks the row, clears competing sounds and
 * sets mute and priority. Sources leave the list when they end, are stopped or are displaced. On
 * the match server no sound is created.
 */
#include "app/sound/SoundManager.h"

#include "app/AppModel.h"
#include "app/OptionalService.h"
#include "app/extensions/ListExtensions.h"
#include "app/sound/SmartAudioSource.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

namespace Marvane {

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() = default;

bool SoundManager::IsServer() const { return NetworkManager::IsMatchmakingServer(); }

void SoundManager::Init() {
    _kartManager = OptionalService<KartManager>();
    // A missing preference counts as on. Both switches must be read before LoadSettingsData, which
    // forces them off on the server; the other order would undo that.
    _soundOn = Engine::PlayerPrefs::GetInt(SoundOnKey, 1) == 1;
    _musicOn = Engine::PlayerPrefs::GetInt(MusicOnKey, 1) == 1;
    LoadSettingsData();
    if (auto* root = Model::AppModel::InstanceIfAny()) {
        // The frame event may outlive this manager, so the handler tests the reference before
        // using it.
        Engine::Ref<SoundManager> self(this);
        _updateToken = root->OnUpdate.Subscribe([self] {
            if (SoundManager* sound = self.Get()) sound->Update();
        });
    }
}

void SoundManager::Dispose() {
    if (auto* root = Model::AppModel::InstanceIfAny()) root->OnUpdate.Unsubscribe(_updateToken);
    // Clearing the token keeps a stale subscription id from being used again.
    _updateToken = 0;
}

void SoundManager::LoadSettingsData() {
    Engine::Debug::Log("Initializing sounds...");
    Engine::GameObject* containerObject = Engine::GameObject::Create(ContainerName);
    _soundContainer = containerObject->AddComponent<SoundContainer>();
    // Sources are created under this object, so it has to survive scene changes for music to play
    // through them.
    Engine::GameObject::DontDestroyOnLoad(containerObject);

    // Loaders are registered per asset type, and the test keeps a later initialisation from
    // registering a second one.
    if (!Engine::AssetDelivery::HasLoader<SoundSettingsContainer>())
        Engine::AssetDelivery::RegisterLoader<SoundSettingsContainer>(SoundSettingsContainer::FromJson);
    Engine::AssetReference* reference = &_soundSettingsContainer_Client_Ref;
    if (IsServer()) {
        reference = &_soundSettingsContainer_Server_Ref;
        // Forced off for this run only; the stored preferences stay as they are.
        _soundOn = false;
        _musicOn = false;
    }
    auto load = reference->LoadAssetAsync<SoundSettingsContainer>();
    // The load may complete after the manager is gone, in which case the result is dropped.
    Engine::Ref<SoundManager> self(this);
    load->OnCompleted([self](Engine::AssetOperation& done) {
        SoundManager* sound = self.Get();
        if (!sound) return;
        auto asset = static_cast<Engine::AssetLoadOperation<SoundSettingsContainer>&>(done).Result();
        if (!asset && !done.Error().empty()) Engine::Debug::LogWarning("Sound settings: " + done.Error());
        sound->OnSettingsLoaded(asset);
    });
}

void SoundManager::OnSettingsLoaded(const std::shared_ptr<const SoundSettingsContainer>& container) {
    _soundSettingsContainer = container;
    // After a failed first load _settings stays null, which is the state the play methods test
    // for.
    if (!container) {
        Engine::Debug::LogError("SoundSettingsContainer is not loaded!!!");
        return;
    }
    if (SoundContainer* holder = _soundContainer.Get()) holder->settings = container;
    // This points into the container, which _soundSettingsContainer keeps alive; the two must be
    // replaced together.
    _settings = &container->soundSettings;
    _gameplayMusic.clear();
    for (const SoundSettingsItem& row : _settings->sounds)
        if (row.soundType == Marvane::SoundType::GameplayBackground) _gameplayMusic.push_back(row);
    if (_gameplayMusic.empty())
        Engine::Debug::LogError("Gameplay music is not loaded!!!");
    else
        Extensions::ListExtensions::Shuffle(_gameplayMusic);
    Engine::Debug::Log("Sounds Initialized!");
}

// The curve's last key marks the end of hearing: with keys at 0, 20 and 60 the range is 60. It is
// 0 before the settings arrive.
float SoundManager::AudibleRange() const { return _settings ? _settings->volumeOverDistance.LastKeyTime() : 0.0f; }

// This only takes the source off the list; callers dispose of it themselves. Do not pass a
// reference to an element of _soundSources, because the erase moves elements while it is still
// comparing against it.
void SoundManager::RemoveSource(const std::shared_ptr<SoundSource>& source) { std::erase(_soundSources, source); }

// ---- Plays --------------------------------------------------------------------------------------

std::shared_ptr<SoundSource> SoundManager::PlaySound(Marvane::SoundType soundType, SoundParametersPtr parameters, bool overrideVolume) {
    if (IsServer()) return nullptr;
    if (!_settings) {
        Engine::Debug::LogError("Sound Settings not loaded yet.");
        return nullptr;
    }
    const SoundSettingsItem* row = nullptr;
    // A random request chooses among all rows of the type, while a plain one takes the first in
    // list order.
    if (parameters && parameters->IsRandom) {
        std::vector<const SoundSettingsItem*> rows;
        for (const auto& item : _settings->sounds)
            if (item.soundType == soundType) rows.push_back(&item);
        if (!rows.empty()) row = rows[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(rows.size())))];
    } else {
        for (const auto& item : _settings->sounds)
            if (item.soundType == soundType) {
                row = &item;
                break;
            }
    }
    if (!row) {
        Engine::Debug::LogError(ToString(soundType) + " sound is not in the sounds list!");
        return nullptr;
    }
    if (!row->audioClip) {
        Engine::Debug::LogError("AudioClip for " + ToString(soundType) + " sound is not assigned!");
        return nullptr;
    }
    // Row and clip have been checked by now, so a request that cannot play does not cut off a
    // sound that is already running.
    if (parameters) {
        // Uniqueness is tested before anything is dropped: with both IsUnique and DropOldSound
        // set, a live sound of the type stays and the new request returns null.
        if (parameters->IsUnique) {
            for (const auto& live : _soundSources)
                if (live->SoundType() == soundType) return nullptr;
        }
        if (parameters->DropOldSound) {
            // New sources are added at the back, so the first match is the oldest. If two of the
            // type are live, one is dropped and the younger plays on.
            for (const auto& live : _soundSources)
                if (live->SoundType() == soundType) {
                    // The pointer is copied so that RemoveSource does not compare against an
                    // element it is moving.
                    auto old = live;
                    old->Dispose(0);
                    RemoveSource(old);
                    break;
                }
        }
        // The old track fades out while the new one starts. It leaves the list at once, so it no
        // longer counts as the live music even if its fade is still running.
        if (parameters->IsMusic) {
            for (const auto& live : _soundSources)
                if (live->Parameters()->IsMusic) {
                    auto old = live;
                    old->Dispose(_settings->musicFadeOutDuration);
                    RemoveSource(old);
                    break;
                }
        }
    } else {
        // The list loops read Parameters()->IsMusic without a null test, so a source must not be
        // created without parameters.
        parameters = std::make_shared<SoundParameters>();
    }
    // This writes into the caller's object, so parameters shared between calls carry the row's
    // volume afterwards.
    if (overrideVolume) parameters->Volume = row->volume;

    SoundContainer* holder = _soundContainer.Get();
    auto source = SoundSource::Create(holder ? holder->transform() : nullptr, row->audioClip, soundType, parameters);
    _soundSources.push_back(source);
    if (Engine::AudioSource* audio = source->AudioSource()) {
        // A switched-off sound is still created, only muted, so turning the switch on makes it
        // audible partway through.
        audio->mute = parameters->IsMusic ? !_musicOn : !_soundOn;
        // A lower number is more important: with an increase of 50, priority 128 becomes 78.
        if (parameters->HighPriority) audio->priority -= _settings->priorities.highPriorityIncrease;
    }
    return source;
}

std::shared_ptr<SoundSource> SoundManager::PlaySound3D(Marvane::SoundType soundType, Engine::Vector3 position, SoundParametersPtr parameters,
                                                       bool overrideVolume) {
    if (IsServer() || !_settings) return nullptr;
    // The distance is taken from the player's own kart, not from the listener, and a sound exactly
    // at the range still plays.
    const float range = AudibleRange();
    // Distant shots and impacts make no source at all; in the menus there is no own kart.
    if (_kartManager)
        if (TarnwellKartPhysics::Kart* mine = _kartManager->MyKart())
            if (Engine::Vector3::Distance(mine->transform()->position(), position) > range) return nullptr;
    auto source = PlaySound(soundType, parameters, overrideVolume);
    if (!source) return nullptr;
    float blend = 1;
    // A negative SpatialBlend means that the row's value applies.
    if (!parameters || parameters->SpatialBlend < 0) {
        for (const auto& item : _settings->sounds)
            if (item.soundType == soundType) {
                blend = item.spatialBlend;
                break;
            }
    } else {
        blend = parameters->SpatialBlend;
    }
    // High priority overrides both sources of the blend: with 0.4 in the parameters and 0.2 in the
    // settings for high priority, the result is 0.2.
    if (parameters && parameters->HighPriority) blend = _settings->spatialBlendHighPriority;
    if (Engine::AudioSource* audio = source->AudioSource()) {
        audio->spatialBlend = blend;
        audio->transform()->SetPosition(position);
        Set3DVolumeOverDistance(audio);
    }
    return source;
}

std::shared_ptr<SoundSource> SoundManager::PlaySound(Marvane::SoundType soundType, TarnwellKartPhysics::Kart* kart,
                                                     SoundParametersPtr parameters) {
    if (IsServer()) return nullptr;
    if (!kart) {
        Engine::Debug::LogError(ToString(soundType) + " sound asked for a kart that does not exist");
        return nullptr;
    }
    // The flag reaches both the mixing priority in PlaySound and the blend in PlaySound3D. It is
    // written to the caller's parameters, so reusing them for another kart would carry it along.
    if (kart->IsMyVehicle) {
        if (!parameters) parameters = std::make_shared<SoundParameters>();
        parameters->HighPriority = true;
    }
    auto source = PlaySound3D(soundType, kart->transform()->position(), parameters);
    if (!source) return nullptr;
    Engine::AudioSource* audio = source->AudioSource();
    if (!audio) {
        Engine::Debug::LogError(ToString(soundType) + " AudioSource was null");
        return source;
    }
    // The sound travels with the kart and goes with it.
    audio->transform()->SetParent(kart->transform(), true);
    return source;
}

std::shared_ptr<SoundSource> SoundManager::PlayImpactSound3D(PowerupType type, Engine::Vector3 position, SoundParametersPtr parameters) {
    switch (type) {
        case PowerupType::SodaLauncher:
            return PlaySound3D(Marvane::SoundType::SodaLauncherImpact, position, parameters);
        case PowerupType::PizzaShield:
            return PlaySound3D(Marvane::SoundType::PizzaShieldImpact, position, parameters);
        case PowerupType::RollerGrillArtillery:
            return PlaySound3D(Marvane::SoundType::RollerGrillImpact, position, parameters);
        // Other types have no impact sound here, which is not an error, so nothing is logged.
        default:
            return nullptr;
    }
}

std::shared_ptr<SoundSource> SoundManager::PlayMusic(Marvane::SoundType soundType, bool restart) {
    if (IsServer()) return nullptr;
    if (!_settings) {
        Engine::Debug::LogError("Sound Settings not loaded yet.");
        return nullptr;
    }
    // Asking again for the music that is playing leaves it untouched and returns null, so null
    // does not mean that no music plays. With restart set, the request goes on and PlaySound fades
    // the old track out.
    if (_currentMusic && !_currentMusic->Disposed && _currentMusic->SoundType() == soundType && !restart) return nullptr;
    auto parameters = std::make_shared<SoundParameters>();
    parameters->IsMusic = true;
    parameters->Loop = true;
    parameters->IsRandom = true;
    parameters->Volume = _settings->musicVolume;
    parameters->Priority = _settings->priorities.musicPriority;
    // Passing false keeps the common music volume from being replaced by the row's. If the play
    // fails, _currentMusic becomes null and the next request is not held back.
    _currentMusic = PlaySound(soundType, parameters, false);
    return _currentMusic;
}

std::shared_ptr<SoundSource> SoundManager::PlayGameplayMusic() {
    if (IsServer() || !_settings || _gameplayMusic.empty()) return nullptr;
    _musicIndex = (_musicIndex + 1) % static_cast<int>(_gameplayMusic.size());
    return PlayMusic(_gameplayMusic[static_cast<std::size_t>(_musicIndex)].soundType, false);
}

void SoundManager::StopSound(Marvane::SoundType soundType, float fadeOut) {
    if (!_settings) {
        Engine::Debug::LogError("Sound Settings not loaded yet.");
        return;
    }
    // The loop runs over a copy because RemoveSource changes the list. Music ignores the fadeOut
    // argument and uses the configured fade.
    auto live = _soundSources;
    for (const auto& source : live) {
        if (source->SoundType() != soundType) continue;
        source->Dispose(source->Parameters()->IsMusic ? _settings->musicFadeOutDuration : fadeOut);
        RemoveSource(source);
    }
}

// ---- Switches -----------------------------------------------------------------------------------

void SoundManager::SetSoundsState(bool isOn) {
    // The switch is set before the event is raised, so a listener that asks for the state sees the
    // new one. Sources outside the list, such as those of SmartAudioSource, follow through the
    // event.
    _soundOn = isOn;
    for (const auto& source : _soundSources)
        if (!source->Parameters()->IsMusic)
            if (Engine::AudioSource* audio = source->AudioSource()) audio->mute = !_soundOn;
    Engine::PlayerPrefs::SetInt(SoundOnKey, isOn ? 1 : 0);
    OnSoundStateChanged.Raise(isOn);
}

void SoundManager::SetMusicState(bool isOn) {
    _musicOn = isOn;
    // Only music is touched here, so the two switches stay independent.
    for (const auto& source : _soundSources)
        if (source->Parameters()->IsMusic)
            if (Engine::AudioSource* audio = source->AudioSource()) audio->mute = !_musicOn;
    Engine::PlayerPrefs::SetInt(MusicOnKey, isOn ? 1 : 0);
    OnMusicStateChanged.Raise(isOn);
}

// This changes the listener's overall volume and leaves both switches and their stored values
// alone.
void SoundManager::ListenToSounds(bool value) { Engine::AudioListener::SetVolume(value ? 1.0f : 0.0f); }

// ---- Settings for other sources -----------------------------------------------------------------

Engine::AudioClipRef SoundManager::GetAudioClip(Marvane::SoundType type) const {
    if (!_settings) return nullptr;
    // The first row of the type decides, even if it has no clip.
    for (const auto& item : _settings->sounds)
        if (item.soundType == type) return item.audioClip;
    return nullptr;
}

void SoundManager::Set3DVolumeOverDistance(Engine::AudioSource* source) const {
    if (!source || !_settings) return;
    // PlaySound3D skips sounds beyond this same range, so the cut-off and the end of the curve
    // agree. The custom mode is needed for the curve to be used.
    source->maxDistance = AudibleRange();
    source->rolloffMode = Engine::AudioRolloffMode::Custom;
    source->SetCustomCurve(_settings->volumeOverDistance);
}

void SoundManager::Set3DVolumeOverDistance(SmartAudioSource* source) const {
    if (source) Set3DVolumeOverDistance(source->Source());
}

// ---- Per frame ----------------------------------------------------------------------------------

void SoundManager::Update() {
    // The index advances only when nothing was erased, since an erase moves the next source into
    // the same slot. With A, B, C and B ended, C moves to index 1 and is tested next.
    for (std::size_t i = 0; i < _soundSources.size();) {
        if (_soundSources[i]->IsSoundEnded()) {
            _soundSources[i]->Dispose(0);
            _soundSources.erase(_soundSources.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace Marvane
