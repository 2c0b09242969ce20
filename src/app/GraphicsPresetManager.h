#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/SceneLoadingSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Marvane {

class SceneManager;

// One scene kind and the render-pipeline preset it is drawn with (the preset's name headless).
struct GraphicsPresetData {
    SceneType sceneType = SceneType::Main;
    std::string preset;
};

// Switches the render-pipeline preset whenever a scene of another kind has arrived; a kind
// without a preset keeps the one in force. Nothing on the match server.
class GraphicsPresetManager : public Engine::Component {
public:
    std::vector<GraphicsPresetData> _graphicsPresetsData;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void ChangeGraphicsPreset();

private:
    std::map<SceneType, std::string> _graphicsPresets;
    SceneManager* _sceneManager = nullptr;
    Engine::EventToken _completeToken = 0;
};

}  // namespace Marvane
