#pragma once

#include "app/sound/SoundSettings.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Plays a click through the sound service whenever the button or toggle on the same object is
// used (a toggle clicks both on and off). A rapid second click cuts the first one off.
class ButtonClickSound : public Engine::Component {
public:
    static constexpr float CLICK_VOLUME = 0.6f;

    bool _useCustomSound = false;
    SoundType _customSound = SoundType::ButtonClickDefault;
    SoundType _soundType = SoundType::ButtonClickDefault;

    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    void PlayClick();
};

}  // namespace Marvane
