/*
 * Loads and unloads scenes through their records and answers the engine's requests for sprite
 * atlases. Scene calls find the record by name and report through callbacks when the operation
 * completes. Atlas requests wait in a queue: the first one starts the load of every referenced
 * atlas, and the queue is answered when all those loads are done.
 */
#include "app/AssetsManager.h"

#include "platform/engine/Log.h"

namespace Marvane {

void AssetsManager::Log(const std::string& message) { Engine::Debug::Log(LogPrefix + message); }

void AssetsManager::LogError(const std::string& message) { Engine::Debug::LogError(LogPrefix + message); }

void AssetsManager::Awake() {
    // Atlas loads in RequestAtlas need this loader; one that is already registered is kept.
    if (!Engine::AssetDelivery::HasLoader<Engine::SpriteAtlas>())
        Engine::AssetDelivery::RegisterLoader<Engine::SpriteAtlas>(Engine::SpriteAtlas::FromJson);
    Engine::Ref<AssetsManager> self(this);
    _atlasToken = Engine::SpriteAtlasManager::atlasRequested().Subscribe(
        [self](const std::string& atlasName, Engine::SpriteAtlasManager::Answer callback) {
            if (AssetsManager* front = self.Get()) front->RequestAtlas(atlasName, std::move(callback));
        });
}

void AssetsManager::OnDestroy() {
    Engine::SpriteAtlasManager::atlasRequested().Unsubscribe(_atlasToken);
    _atlasToken = 0;
}

SceneInfo* AssetsManager::GetSceneInfoByName(SceneName name) {
    for (auto& info : _scenesInfo)
        if (info && info->sceneName() == name) return info.get();
    LogError("No sceneInfo found for " + ToString(name));
    return nullptr;
}

void AssetsManager::LoadScene(SceneName name, bool activateOnLoad, std::function<void()> onLoaded, std::function<void()> onError) {
    SceneInfo* info = GetSceneInfoByName(name);
    if (!info) {
        if (onError) onError();
        return;
    }
    // The load may outlive this component: onLoaded still runs then, but OnSceneLoaded is not
    // raised.
    Engine::Ref<AssetsManager> self(this);
    info->LoadScene(
        activateOnLoad,
        [self, onLoaded](SceneInfo& loaded) {
            if (onLoaded) onLoaded();
            if (AssetsManager* front = self.Get()) front->OnSceneLoaded.Raise(&loaded);
        },
        onError);
}

// onUnload runs on success only. An unknown name, a scene that was never loaded and a failed
// operation are logged, and the caller is not called back.
void AssetsManager::UnloadScene(SceneName name, std::function<void(SceneInfo*)> onUnload) {
    SceneInfo* info = GetSceneInfoByName(name);
    if (!info) return;
    const std::string requested = ToString(name);
    auto op = info->UnloadScene();
    if (!op) {
        LogError("Cannot unload " + requested + " scene: it was never loaded");
        return;
    }
    // The record can be dropped while the unload runs; onUnload then receives null.
    std::weak_ptr<SceneInfo> weak = info->weak_from_this();
    op->OnCompleted([weak, requested, onUnload](Engine::AssetOperation& done) {
        if (done.Status() == Engine::AsyncOperationStatus::Succeeded) {
            Log("unloaded scene: " + requested);
            if (onUnload) onUnload(weak.lock().get());
        } else if (!done.Error().empty()) {
            LogError("Cannot unload " + requested + " scene: " + done.Error());
        } else {
            LogError("Cannot unload " + requested + " scene");
        }
    });
}

void AssetsManager::RequestAtlas(const std::string& atlasName, Engine::SpriteAtlasManager::Answer callback) {
    // Queued even when the atlases are already loaded, as the closing OnAtlasLoadDone call then
    // answers it at once.
    _waitingAtlasRequests.push_back(PendingAtlasRequest{atlasName, std::move(callback)});
    if (!atlasLoadingStarted) {
        atlasLoadingStarted = true;
        Log("Loading atlases");
        Engine::Ref<AssetsManager> self(this);
        for (auto& reference : _spriteAtlases) {
            auto task = reference.LoadAssetAsync<Engine::SpriteAtlas>();
            _atlasTasks.push_back(task);
            task->OnCompleted([self](Engine::AssetOperation&) {
                if (AssetsManager* front = self.Get()) front->OnAtlasLoadDone();
            });
        }
    }
    // Later requests wait for the same loads; nothing is loaded twice.
    OnAtlasLoadDone();
}

// Each finished load calls this, and the call does nothing while another is pending: with three
// atlases, the third completion answers the queue. With no atlases referenced, a request goes
// straight to the miss.
void AssetsManager::OnAtlasLoadDone() {
    for (auto& task : _atlasTasks)
        if (!task->IsDone()) return;
    // The queue is emptied before the answers go out, so a callback that requests another atlas
    // does not change the list being walked.
    auto waiting = std::move(_waitingAtlasRequests);
    _waitingAtlasRequests.clear();
    for (auto& request : waiting) AnswerAtlasRequest(request.atlasName, request.callback);
}

void AssetsManager::AnswerAtlasRequest(const std::string& atlasName, const Engine::SpriteAtlasManager::Answer& callback) {
    for (auto& task : _atlasTasks) {
        auto atlas = task->Result();
        // A task without an atlas is skipped. The match is by substring in list order, so a
        // request for "Menu" accepts "MainMenu" if that comes first.
        if (!atlas || atlas->name.find(atlasName) == std::string::npos) continue;
        Log("Atlas loaded: <b>" + atlasName + "</b>");
        if (callback) callback(atlas);
        return;
    }
    // A miss leaves this one request unanswered; the front stays subscribed for later ones.
    LogError("No atlas matches <b>" + atlasName + "</b>");
}

}  // namespace Marvane
