#include "progression/ResourcePanelManager.h"

#include <memory>

#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "platform/engine/GameObject.h"

namespace Marvane {

void ResourcePanelManager::Init() {
    _sceneManager = OptionalService<SceneManager>();
    if (!_sceneManager) return;
    // The registry outlives every scene change it could be told about; the token guards a
    // service replaced in a restarted registry.
    std::weak_ptr<int> alive = _alive;
    _sceneToken = _sceneManager->OnSceneChanged.Subscribe([this, alive] {
        if (!alive.expired()) OnSceneChanged();
    });
}

void ResourcePanelManager::OnSceneChanged() {
    Engine::GameObject* canvas = Engine::GameObject::Find(CanvasName);
    _resourcePanel = canvas ? canvas->GetComponentInChildren<ResourcePanelContext>(true) : nullptr;
}

}  // namespace Marvane
