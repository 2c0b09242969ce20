#pragma once

#include <memory>

#include "app/sound/SoundSettings.h"
#include "platform/engine/Component.h"

// The parent object of every sound of the sound service ("[Sound Container]"), kept across
// scene loads so sounds are not cut by them. Holds the settings asset in force.
class SoundContainer : public Engine::Component {
public:
    std::shared_ptr<const Marvane::SoundSettingsContainer> settings;
    bool WantsUpdate() const override { return false; }
};
