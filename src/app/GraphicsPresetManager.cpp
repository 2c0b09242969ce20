/*
 * Switches the render pipeline to match the current scene type: Start turns the preset list into a
 * map and subscribes to scene changes, and each completed change looks the scene up there.
 */
#include "app/GraphicsPresetManager.h"

#include <stdexcept>

#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/QualitySettings.h"

namespace Marvane {

void GraphicsPresetManager::Start() {
    _sceneManager = OptionalService<SceneManager>();
    // On the match server the map stays empty and no handler is subscribed.
    if (NetworkManager::IsMatchmakingServer()) return;
    if (_sceneManager) {
        Engine::Ref<GraphicsPresetManager> self(this);
        _completeToken = _sceneManager->OnSceneChangeComplete.Subscribe([self] {
            if (GraphicsPresetManager* presets = self.Get()) presets->ChangeGraphicsPreset();
        });
    }
    // emplace keeps the first entry and reports false for a repeated scene type, which stops the
    // start with an exception.
    for (const GraphicsPresetData& data : _graphicsPresetsData)
        if (!_graphicsPresets.emplace(data.sceneType, data.preset).second)
            throw std::logic_error("GraphicsPresetManager: a second preset for scene type " +
                                   std::string(Enumerators::EnumName(data.sceneType)));
    Engine::GameObject::DontDestroyOnLoad(gameObject());
}

void GraphicsPresetManager::ChangeGraphicsPreset() {
    if (!_sceneManager) return;
    auto it = _graphicsPresets.find(_sceneManager->CurrentScene());
    // A scene type without a preset keeps the pipeline already in use.
    if (it != _graphicsPresets.end()) Engine::QualitySettings::SetRenderPipeline(it->second);
}

void GraphicsPresetManager::OnDestroy() {
    // The registry may have gone first at shutdown; only a live scene service is touched.
    if (_sceneManager && _completeToken != 0 && OptionalService<SceneManager>() == _sceneManager)
        _sceneManager->OnSceneChangeComplete.Unsubscribe(_completeToken);
    // Zero means not subscribed, so a repeated call skips the unsubscribe.
    _completeToken = 0;
}

}  // namespace Marvane
