#pragma once

#include <memory>

#include "app/IService.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

class SceneManager;

// Hands the current scene's currency bar to the screens that show, hide or animate it. After
// every scene change it looks the bar up below the scene's "ResourcePanelCanvas" (inactive ones
// included); scenes without that canvas (boot, gameplay, the match server) have none, and
// callers skip the bar then.
class ResourcePanelManager : public Marvane::IService {
public:
    static constexpr const char* CanvasName = "ResourcePanelCanvas";

    // Takes the scene-flow service and follows its scene changes.
    void Init() override;
    // The subscription ends with the application.
    void Dispose() override {}

    // The current scene's bar, or none.
    ResourcePanelContext* ResourcePanel() const { return _resourcePanel.Get(); }
    void SetResourcePanel(ResourcePanelContext* panel) { _resourcePanel = panel; }

    // The look-up run at every scene change.
    void OnSceneChanged();

protected:
    Engine::Ref<ResourcePanelContext> _resourcePanel;

private:
    SceneManager* _sceneManager = nullptr;
    Engine::EventToken _sceneToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
