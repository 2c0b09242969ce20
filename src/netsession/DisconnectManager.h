#pragma once

#include <functional>
#include <memory>

#include "app/IService.h"
#include "app/SceneLoadingSettings.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

class AssetsManager;
class DebugSettings;
class KartManager;
class SceneInfo;
class SceneManager;

// The client's disconnect watchdog. While tracking it watches for the ways a match is lost: the
// match not starting in time (the own kart must spawn within the start limit), the internet or
// the match runtime going away, the application paused or out of focus for 5 s or more, and a
// loaded gameplay scene that cannot be activated. Any of those, and the failures the network
// service reports, run one disconnect sequence: finish the match locally, shut the runtime down,
// show the disconnect popup and bring the player back to the lobby, with a restart popup when
// the way back stalls. It never runs on the dedicated match server.
class DisconnectManager : public Marvane::IService {
public:
    // Seconds a started disconnect absorbs further requests.
    static constexpr float DISCONNECT_RETRY_INTERVAL = 20.0f;
    // Seconds of inactivity that disconnect.
    static constexpr double INACTIVITY_LIMIT = 5.0;

    DisconnectManager();
    ~DisconnectManager() override;

    void Init() override;
    void Dispose() override;

    // Client only: copies the debug switches, sets the start limit and follows the frame, focus,
    // pause, scene, own-kart and asset events.
    void StartTracking();
    void StopTracking();
    // The single entry of the disconnect sequence (nothing on the dedicated match server).
    void Disconnect();
    // Internet reachable, no disconnect started and no pause block left.
    bool CanActivateScene() const;
    // Seconds left of the block on scene activation after a pause or focus loss.
    float GetPauseTime() const { return _pauseTime; }

    bool IsTracking() const { return _isTracking; }
    bool IsPlayerActive() const { return _isPlayerActive; }
    bool DisconnectStarted() const { return _disconnectStarted; }
    // A disconnect sequence ran since tracking last stopped.
    bool WasDisconnected() const { return _wasDisconnected; }
    // The own kart has spawned in this match.
    bool MatchStarted() const { return _matchStarted; }
    // Seconds allowed from the start of gameplay loading to the own kart's spawn.
    int MatchStartLimit() const { return _matchStartLimit; }
    // Unscaled seconds counted toward MatchStartLimit.
    float TimeSinceStartedLoadingGameplay() const { return _timeSinceStartedLoadingGameplay; }
    // A loaded scene could not be activated, so the start limit was forced over.
    bool SceneLoadingLimitExceeded() const { return _activationRefused; }
    int SCENE_LOADING_TIMEFRAME() const { return _sceneLoadingTimeframe; }
    float PAUSE_TIME() const { return _pauseTimeSetting; }
    // What the watchdog reads of the device and the match runtime (the debug overlay shows them).
    virtual bool HasInternet() const;
    virtual bool IsRuntimeRunning() const;
    // The name of the debug overlay's view template.
    static constexpr const char* DebugViewTemplate = "DisconnectManagerDebugView";

    // ---- What the watchdog reacts to (the subscriptions call these) ----
    // One frame: the pause block, the disconnect interval, the start limit and the activity check.
    void Tick(float scaledDelta, float unscaledDelta);
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool hasFocus);
    void OnBeforeSceneLoad();
    void OnSceneChangeComplete();
    // A scene the client loaded without activation is waiting: activated when allowed.
    void OnSceneLoaded(SceneInfo* sceneInfo);
    void OnMyKartSpawned();

protected:
    // ---- What the watchdog reads and asks of the rest of the game ----
    // The remote debug switches; none keeps their defaults.
    virtual const DebugSettings* Settings() const;
    virtual bool LoadedGameplay() const;
    // The seconds the match settings give the second step (40 by default).
    virtual int MatchSettingsStartLimit() const;
    // The disconnect popup; with hideAfter > 0 it hides itself after that many seconds.
    virtual void OpenDisconnectPopup(float hideAfter);
    // Finishes the match locally with the results screen skipped.
    virtual void FinishMatch();
    virtual void ShutdownRuntime();
    // Releases the player's match lock at the backend.
    virtual void ReleaseMatchLock();
    // Opens the lobby dialog; with closeScreens every screen closes first and the fader fades out.
    virtual void OpenLobby(bool closeScreens);
    virtual bool LobbyIsOnTop() const;
    virtual void ShowRestartPopup();
    virtual void RefreshUserData();

private:
    void ActivityCheck(bool active);
    void TrackSceneLoading(std::function<void()> action);
    void TrackReturnToLobby(std::function<void()> action);
    void ReturnToLobby();
    void CreateDebugView();
    void SubscribeAll();
    void UnsubscribeAll();
    SceneManager* Scenes() const;

    SceneManager* _sceneManager = nullptr;
    Engine::Ref<AssetsManager> _assetsManager;
    KartManager* _kartManager = nullptr;

    bool _isPlayerActive = true;
    bool _isTracking = false;
    bool _disconnectStarted = false;
    bool _wasDisconnected = false;
    bool _matchStarted = false;
    bool _activationRefused = false;
    Engine::WallTime _lastActiveTime;
    float _pauseTime = 0;
    int _matchStartLimit = 0;
    float _timeSinceDisconnectStart = 0;
    float _timeSinceStartedLoadingGameplay = 0;
    int _sceneLoadingTimeframe = 10;
    float _pauseTimeSetting = 5;
    bool _disconnectOnBlackScreen = true;
    bool _twoStepDisconnectCounter = true;
    bool _useHardReturnToLobby = true;
    bool _showDebugLogs = false;
    Engine::Ref<Engine::GameObject> _debugView;
    int _disconnectFirstCounterTime = 30;
    std::function<void()> _onSceneLoaded;
    Tweening::SequenceHandle _hardReturnRoutine;

    Engine::EventToken _updateToken = 0;
    Engine::EventToken _focusToken = 0;
    Engine::EventToken _pauseToken = 0;
    Engine::EventToken _beforeLoadToken = 0;
    Engine::EventToken _changeCompleteToken = 0;
    Engine::EventToken _kartSpawnedToken = 0;
    Engine::EventToken _assetsLoadedToken = 0;
    // The one-shot scene-change subscription of a scene-loading or return-to-lobby tracking.
    Engine::EventToken _trackingToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
