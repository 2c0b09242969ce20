#pragma once

#include "app/IService.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

class SceneInfo;
class SceneManager;
class AssetsManager;

// The client's disconnect watchdog during a match start and a match. This much is what the scene
// flow needs: tracking starts with a copy of the debug switches and activates the gameplay scene
// that the client loaded without activation while the connection is healthy. The time limits and
// the return to the lobby come with the match networking.
class DisconnectManager : public Marvane::IService {
public:
    void Init() override;
    void Dispose() override;

    // Client only (nothing on the match server): resets the state, copies the debug switches and
    // follows the asset front's completed scene loads.
    void StartTracking();
    void StopTracking();
    bool IsTracking() const { return _isTracking; }

    // A scene the client loaded without activation: activated while there is internet, no
    // disconnect has started and the watchdog is not paused; otherwise logged and counted as
    // over the scene-loading limit.
    void OnSceneLoaded(SceneInfo* sceneInfo);

    bool DisconnectStarted() const { return _disconnectStarted; }
    bool SceneLoadingLimitExceeded() const { return _sceneLoadingLimitExceeded; }

    // The copies taken when tracking starts, in seconds where they are times.
    bool DisconnectOnBlackScreen() const { return _disconnectOnBlackScreen; }
    bool TwoStepDisconnectCounter() const { return _twoStepDisconnectCounter; }
    bool UseHardReturnToLobby() const { return _useHardReturnToLobby; }
    int SceneLoadingTimeframe() const { return _sceneLoadingTimeframe; }
    float DisconnectPauseTime() const { return _disconnectPauseTime; }
    int DisconnectFirstCounterTime() const { return _disconnectFirstCounterTime; }

private:
    SceneManager* _sceneManager = nullptr;
    Engine::Ref<AssetsManager> _assetsManager;
    Engine::EventToken _sceneLoadedToken = 0;
    bool _isTracking = false;
    bool _disconnectStarted = false;
    bool _paused = false;
    bool _sceneLoadingLimitExceeded = false;
    bool _disconnectOnBlackScreen = true;
    bool _twoStepDisconnectCounter = true;
    bool _useHardReturnToLobby = true;
    int _sceneLoadingTimeframe = 15;
    float _disconnectPauseTime = 5;
    int _disconnectFirstCounterTime = 30;
};

}  // namespace Marvane
