/*
 * Connects developer switches to the match interface: one raises an event about opponents'
 * nicknames, another shows or hides the maps. Build creates the toggles while the window is
 * inactive, and Init attaches their handlers at the first open.
 */
#include "app/devtools/DevToolsMainSettings.h"

#include "app/UIObjects.h"
#include "matchui/map/MapsController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"

namespace Marvane::Tools::Dev {

void DevToolsMainSettings::Init() {
    if (_isInited) return;
    // The guard keeps reopening from subscribing again, which would make each change run its
    // handler twice.
    _isInited = true;
    // The toggles are children of the window: their handlers go with them.
    if (showOpponentsNickNameToggle != nullptr) {
        showOpponentsNickNameToggle->onValueChanged.Subscribe(
            [](bool value) { OnShowOpponentsNickNameChanged.Raise(value); });
    }
    if (hideMapToggle != nullptr) {
        hideMapToggle->onValueChanged.Subscribe([](bool value) {
            // The maps are looked up at each change and not captured, so the toggle works with
            // whichever instance exists then and does nothing without one.
            UIObjects* objects = UIObjects::Instance();
            if (objects == nullptr) return;
            // The value is inverted because the switch means hide: on deactivates the maps, off
            // activates them.
            if (UI::Map::MapsController* maps = objects->mapsController.Get()) maps->SetActiveMaps(!value);
        });
    }
}

DevToolsMainSettings* DevToolsMainSettings::Build(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("MainSettings", parent, true);
    root->SetActive(false);
    auto* window = root->AddComponent<DevToolsMainSettings>();
    window->SetWindowType(DevSettingsWindowEnum::MainSettings);
    Engine::Transform* at = root->transform();
    window->_hideDevInfoObjectsToggle =
        Engine::GameObject::Create("HideDevInfoToggle", at, true)->AddComponent<Engine::UI::Toggle>();
    window->hideMapToggle = Engine::GameObject::Create("HideMapToggle", at, true)->AddComponent<Engine::UI::Toggle>();
    window->showOpponentsNickNameToggle =
        Engine::GameObject::Create("ShowOpponentsNickNameToggle", at, true)->AddComponent<Engine::UI::Toggle>();
    for (Engine::UI::Toggle* toggle : {window->_hideDevInfoObjectsToggle, window->hideMapToggle,
                                       window->showOpponentsNickNameToggle})
        toggle->SetIsOnWithoutNotify(false);
    return window;
}

}  // namespace Marvane::Tools::Dev
