/*
 * Hooks the control's event once at start and turns each use into a request to the sound service.
 */
#include "app/sound/ButtonClickSound.h"

#include "app/OptionalService.h"
#include "app/sound/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

void ButtonClickSound::Start() {
    // The subscription is not undone here, so the handler tests whether the component still
    // exists.
    Engine::Ref<ButtonClickSound> self(this);
    // A button takes precedence if both are present.
    if (auto* button = GetComponent<Engine::UI::Button>()) {
        button->onClick.Subscribe([self] {
            if (ButtonClickSound* click = self.Get()) click->PlayClick();
        });
    } else if (auto* toggle = GetComponent<Engine::UI::Toggle>()) {
        toggle->onValueChanged.Subscribe([self](bool) {
            if (ButtonClickSound* click = self.Get()) click->PlayClick();
        });
    }
}

void ButtonClickSound::PlayClick() {
    auto* sound = OptionalService<SoundManager>();
    if (!sound) return;
    // Each click needs its own parameters, since PlaySound writes the volume into the object it
    // receives.
    auto parameters = std::make_shared<SoundParameters>();
    parameters->DropOldSound = true;
    // The service's volume override replaces this with the row's volume.
    parameters->Volume = CLICK_VOLUME;
    sound->PlaySound(_useCustomSound ? _customSound : _soundType, parameters, true);
}

}  // namespace Marvane
