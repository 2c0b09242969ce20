#include "netsession/DisconnectManager.h"

#include <string>

#include "app/AppModel.h"
#include "app/AssetsManager.h"
#include "app/DebugSettings.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"

namespace Marvane {

void DisconnectManager::Init() {
    _sceneManager = OptionalService<SceneManager>();
    _assetsManager = OptionalService<AssetsManager>();
}

void DisconnectManager::Dispose() { StopTracking(); }

void DisconnectManager::StartTracking() {
    if (NetworkManager::IsMatchmakingServer()) return;
    StopTracking();
    _isTracking = true;
    _disconnectStarted = false;
    _paused = false;
    _sceneLoadingLimitExceeded = false;
    if (auto* root = Model::AppModel::InstanceIfAny(); root && root->DebugSettings()) {
        const DebugSettings& settings = *root->DebugSettings();
        _disconnectOnBlackScreen = settings.DisconnectOnBlackScreen;
        _twoStepDisconnectCounter = settings.TwoStepDisconnectCounter;
        _useHardReturnToLobby = settings.UseHardReturnToLobby;
        _sceneLoadingTimeframe = settings.SceneLoadingTimeframe;
        _disconnectPauseTime = settings.DisconnectPauseTime;
        _disconnectFirstCounterTime = settings.DisconnectFirstCounterTime;
    }
    if (!_assetsManager) _assetsManager = OptionalService<AssetsManager>();
    if (AssetsManager* assets = _assetsManager.Get())
        _sceneLoadedToken = assets->OnSceneLoaded.Subscribe([this](SceneInfo* info) { OnSceneLoaded(info); }, this);
}

void DisconnectManager::StopTracking() {
    _isTracking = false;
    if (AssetsManager* assets = _assetsManager.Get()) assets->OnSceneLoaded.Unsubscribe(_sceneLoadedToken);
    _sceneLoadedToken = 0;
}

void DisconnectManager::OnSceneLoaded(SceneInfo* sceneInfo) {
    if (!sceneInfo || sceneInfo->SceneInstance.IsActivated()) return;
    if (Utilities::HasInternet() && !_disconnectStarted && !_paused) {
        if (!_sceneManager) _sceneManager = OptionalService<SceneManager>();
        if (_sceneManager) _sceneManager->ActivateScene(sceneInfo);
        return;
    }
    Engine::Debug::LogWarning("Failed to activate " + ToString(sceneInfo->sceneName()) +
                              " scene! Has internet: " + (Utilities::HasInternet() ? "true" : "false") +
                              ", disconnect started: " + (_disconnectStarted ? "true" : "false") +
                              ", paused: " + (_paused ? "true" : "false"));
    _sceneLoadingLimitExceeded = true;
}

}  // namespace Marvane
