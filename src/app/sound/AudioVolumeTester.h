#pragma once

#include <memory>

#include "app/sound/SoundSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {
class KartManager;
}

// A tuning aid: applies the settings' volume-over-distance curve to the source on its object
// every frame and shows the distance to the player's kart.
class AudioVolumeTester : public Engine::Component {
public:
    std::shared_ptr<const Marvane::SoundSettingsContainer> settings;
    // Metres, shown in the editor.
    float distanceToPlayer = 0;

    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::AudioSource> _source;
    Marvane::KartManager* _kartManager = nullptr;
};
