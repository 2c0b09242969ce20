#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/IService.h"
#include "app/SceneInfo.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SpriteAtlas.h"

namespace Marvane {

// The program's door to the asset-delivery service after start-up: loads and unloads scenes by
// name for the scene flow, tells listeners when a scene load has completed, and answers the
// engine's requests for sprite atlases. A core-scene component; its registry calls do nothing.
class AssetsManager : public Engine::Component, public Marvane::IService {
public:
    // Prefix of this front's log lines.
    static constexpr const char* LogPrefix = "<color=magenta>Assets:</color> ";

    void Init() override {}
    void Dispose() override {}

    // Subscribes to the engine's atlas requests.
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // A scene load requested through this front has completed (after the requester's callback).
    Engine::Event<SceneInfo*> OnSceneLoaded;

    // Loads the scene of `name`: on success `onLoaded`, then OnSceneLoaded; on failure (also
    // without a record) the error is logged and then `onError` runs.
    void LoadScene(SceneName name, bool activateOnLoad, std::function<void()> onLoaded = nullptr,
                   std::function<void()> onError = nullptr);
    // Unloads the scene of `name`; on success `onUnload` with its record.
    void UnloadScene(SceneName name, std::function<void(SceneInfo*)> onUnload = nullptr);
    // The first record of that name; none (logged) when there is none.
    SceneInfo* GetSceneInfoByName(SceneName name);

    // The engine's late-binding atlas request: answered with the first loaded atlas whose name
    // contains `atlasName`. All atlases load together on the first request.
    void RequestAtlas(const std::string& atlasName, Engine::SpriteAtlasManager::Answer callback);
    bool AtlasLoadingStarted() const { return atlasLoadingStarted; }

    // Editor data: the scene records, searched in order, and the atlases that can be requested.
    std::vector<std::shared_ptr<SceneInfo>> _scenesInfo;
    std::vector<Engine::AssetReference> _spriteAtlases;

    static void Log(const std::string& message);
    static void LogError(const std::string& message);

private:
    struct PendingAtlasRequest {
        std::string atlasName;
        Engine::SpriteAtlasManager::Answer callback;
    };
    void AnswerAtlasRequest(const std::string& atlasName, const Engine::SpriteAtlasManager::Answer& callback);
    void OnAtlasLoadDone();

    std::vector<std::shared_ptr<Engine::AssetLoadOperation<Engine::SpriteAtlas>>> _atlasTasks;
    std::vector<PendingAtlasRequest> _waitingAtlasRequests;
    bool atlasLoadingStarted = false;
    Engine::EventToken _atlasToken = 0;
};

}  // namespace Marvane
