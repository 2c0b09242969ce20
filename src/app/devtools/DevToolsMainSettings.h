#pragma once

#include "app/devtools/DevSettingsWindow.h"
#include "platform/engine/Event.h"

namespace Engine::UI {
class Toggle;
}

namespace Marvane::Tools::Dev {

// The developer dialog's main switches: the opponents' name labels (the karts' info panels
// follow OnShowOpponentsNickNameChanged) and the match maps.
class DevToolsMainSettings : public DevSettingsWindow {
public:
    // Raised with the opponents'-names toggle's value.
    static inline Engine::Event<bool> OnShowOpponentsNickNameChanged;

    // Not wired.
    Engine::UI::Toggle* _hideDevInfoObjectsToggle = nullptr;
    // On: the match maps are hidden (no maps controller in this game yet: nothing to hide).
    Engine::UI::Toggle* hideMapToggle = nullptr;
    Engine::UI::Toggle* showOpponentsNickNameToggle = nullptr;

    void Init() override;

    // The window under `parent`, hidden: "HideDevInfoToggle", "HideMapToggle",
    // "ShowOpponentsNickNameToggle".
    static DevToolsMainSettings* Build(Engine::Transform* parent);
};

}  // namespace Marvane::Tools::Dev
