#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/SceneLoadingSettings.h"
#include "platform/engine/AssetDelivery.h"

namespace Marvane {

// The record of one loadable scene: which scene it is and where the asset-delivery service
// finds it. The reference remembers its last load, so a scene already loaded is not loaded
// twice. Used only by the asset front.
class SceneInfo : public std::enable_shared_from_this<SceneInfo> {
public:
    SceneInfo(SceneName sceneName, Engine::AssetReference sceneReference);

    SceneName sceneName() const { return _sceneName; }
    const Engine::AssetReference& sceneReference() const { return _sceneReference; }
    // The loaded scene; replaced by every successful load.
    Engine::SceneInstance SceneInstance;

    // Loads in single mode with load priority 100; `onSuccess` or `onError` runs once, on a
    // later frame, except that a scene whose last load is still valid succeeds at once.
    void LoadScene(bool activateOnLoad, std::function<void(SceneInfo&)> onSuccess, std::function<void()> onError);
    // Unloads the scene of the last load and releases that load; none when nothing was loaded.
    std::shared_ptr<Engine::SceneUnloadOperation> UnloadScene();

private:
    SceneName _sceneName;
    Engine::AssetReference _sceneReference;
};

}  // namespace Marvane
