/*
 * Loads and unloads one scene through its asset reference, and keeps the loaded instance for a
 * later activation. The reference's operation handle decides whether LoadScene starts a load or
 * reports success at once, and whether UnloadScene has anything to do.
 */
#include "app/SceneInfo.h"

#include "app/AssetsManager.h"

namespace Marvane {

SceneInfo::SceneInfo(SceneName sceneName, Engine::AssetReference sceneReference)
    : _sceneName(sceneName), _sceneReference(std::move(sceneReference)) {}

void SceneInfo::LoadScene(bool activateOnLoad, std::function<void(SceneInfo&)> onSuccess, std::function<void()> onError) {
    const std::string name = ToString(_sceneName);
    const auto& last = _sceneReference.OperationHandle();
    if (last && last->IsDone() && last->IsValid() && last->Status() == Engine::AsyncOperationStatus::Succeeded) {
        // Activation is left to the caller, as for any load without it.
        AssetsManager::Log(name + " was already loaded. Activating");
        if (onSuccess) onSuccess(*this);
        return;
    }
    auto op = _sceneReference.LoadSceneAsync(Engine::LoadSceneMode::Single, activateOnLoad, 100);
    // The operation may outlive this record, so the callback holds it weakly; once the record is
    // gone neither onSuccess nor onError runs. The record must be owned by a shared_ptr for this
    // to work.
    std::weak_ptr<SceneInfo> weak = weak_from_this();
    op->OnCompleted([weak, name, onSuccess, onError](Engine::AssetOperation& done) {
        auto self = weak.lock();
        if (!self) return;
        auto& load = static_cast<Engine::SceneLoadOperation&>(done);
        if (load.Status() == Engine::AsyncOperationStatus::Succeeded && load.IsValid()) {
            // Stored before onSuccess, which may read it to activate the scene.
            self->SceneInstance = load.Result();
            AssetsManager::Log("Scene loaded: <b>" + name + "</b>");
            if (onSuccess) onSuccess(*self);
            return;
        }
        if (!load.Error().empty())
            AssetsManager::LogError("Cannot load " + name + " scene: " + load.Error());
        else
            AssetsManager::LogError("Cannot load " + name + " scene");
        // A failed load must not read as a valid earlier load the next time.
        self->_sceneReference.ReleaseAsset();
        // Runs after the release, so a retry from inside onError starts a fresh load.
        if (onError) onError();
    });
}

std::shared_ptr<Engine::SceneUnloadOperation> SceneInfo::UnloadScene() {
    if (!_sceneReference.OperationHandle()) return nullptr;
    return _sceneReference.UnLoadScene();
}

}  // namespace Marvane
