#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/IService.h"
#include "app/SceneLoadingSettings.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace Core::Managers {
class FadeManager;
}

namespace Marvane {

class AssetsManager;
class GameplayManager;
class SceneInfo;

// The scene flow: knows which kind of scene the program is in, moves it between the main scene
// and the gameplay scenes through the asset front, and owns the four scene events. At every
// scene the engine reports loaded it raises OnSceneChanged, runs the scene kind's own steps and
// raises OnSceneChangeComplete; the callback of the load that brought the scene runs after that.
class SceneManager : public IService {
public:
    SceneManager();
    ~SceneManager() override;

    // Takes the match, fade and asset services and follows the engine's scene-loaded reports.
    void Init() override;
    void Dispose() override;

    // A scene that was loaded without activation has finished activating.
    Engine::Event<> OnSceneActivated;
    // An accepted scene load is about to start.
    Engine::Event<> OnBeforeSceneLoad;
    // A scene arrived: the screen stack empties and per-scene services find their objects.
    Engine::Event<> OnSceneChanged;
    // Raised last in the handling of an arrived scene.
    Engine::Event<> OnSceneChangeComplete;
    // Expires with this service: a subscriber that may outlive it unsubscribes only while it holds.
    std::weak_ptr<int> AliveToken() const { return _alive; }

    void LoadScene(SceneName name, std::function<void()> onLoaded = nullptr);
    // Parses a value name; an unknown one is logged and changes nothing.
    void LoadScene(const std::string& name, std::function<void()> onLoaded = nullptr);
    // Returns to (or stays in) the main scene.
    void TryLoadMainMenu(std::function<void()> onLoaded = nullptr);
    // The dedicated match server's (and a replaying host's) game-scene start.
    void LoadServerGameScene(bool loadNetwork);
    // A network client's game-scene start: the network client starts after 1 s.
    void LoadClientGameScene(std::function<void()> callback = nullptr);
    // A single-player match's or the tutorial's game-scene start, one frame later.
    void LoadSinglePlayerGameScene(bool isTutorial = false);
    // The map of the next match (host side).
    SceneName GetGameplaySceneName();
    // Activates a scene loaded without activation; OnSceneActivated follows its activation.
    void ActivateScene(SceneInfo* sceneInfo);
    // Abandons a pending game-scene start and returns to the kind of scene on screen.
    void StopSceneLoading();
    void UnloadScene(SceneName name, std::function<void()> onUnloaded = nullptr);
    void UnloadScene(const std::string& name, std::function<void()> onUnloaded = nullptr);
    void RestartCurrentScene();

    bool IsLoading() const { return _isLoading; }
    // Kind of the last scene the engine reported loaded.
    SceneType LoadedScene() const { return _loadedScene; }
    // Kind the program was heading to when the last load operation completed.
    SceneType PreloadedScene() const { return _preloadedScene; }
    // Kind of scene the program is in or is heading to.
    SceneType CurrentScene() const { return _currentScene; }
    // Name of the last scene whose load operation completed.
    SceneName CurrentSceneName() const { return _currentSceneName; }
    // Sets the kind directly, for flows and tests that stand in for a scene start.
    void SetCurrentScene(SceneType type) { _currentScene = type; }

    // The whole handling of an arrived scene, by its name.
    void OnSceneLoadedInternal(const std::string& sceneName);

private:
    void LoadSceneInternal(SceneName name, std::function<void()> onLoaded);
    void UnloadSceneInternal(SceneName name, std::function<void()> onUnloaded);
    void OnSceneChangedHandler();
    void AddFadeOutHook();
    void ShutdownRunningNetwork();
    bool IsNetworkServer() const;
    bool IsTutorial() const;
    Engine::Routine ClientStartRoutine(std::function<void()> callback);

    bool _isLoading = false;
    SceneType _loadedScene = SceneType::Boot;
    SceneType _preloadedScene = SceneType::Boot;
    SceneType _currentScene = SceneType::Boot;
    SceneName _currentSceneName = SceneName::BootScene;
    Engine::RoutineHandle _pendingStart;

    GameplayManager* _gameplayManager = nullptr;
    Core::Managers::FadeManager* _fadeManager = nullptr;
    Engine::Ref<AssetsManager> _assetsManager;
    Engine::SceneSystem* _scenes = nullptr;
    Engine::EventToken _sceneLoadedToken = 0;
    Engine::EventToken _fadeHookToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
