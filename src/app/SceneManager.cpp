/*
 * Moves the program between boot, menu and match scenes. A start method sets _currentScene to the
 * wanted kind and either requests the load or starts the network; LoadSceneInternal passes a load
 * to the assets manager, and the engine's sceneLoaded event brings control back to
 * OnSceneLoadedInternal, which runs the steps for that kind. _currentScene is thus the target,
 * while _loadedScene is the last kind that arrived. Delayed callbacks that use the manager hold a
 * weak copy of _alive and do nothing once it has expired.
 */
#include "app/SceneManager.h"

#include <cstdio>
#include <ctime>

#include "app/AssetsManager.h"
#include "app/FadeManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/fading/FadeDialogContext.h"
#include "app/sound/SoundManager.h"
#include "backend/GameConfigManager.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/DisconnectManager.h"
#include "netsession/NetworkManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace Marvane {

namespace {

std::string LocalDateTime() {
    auto now = Engine::Time::LocalNow();
    std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow already carries the zone offset
    char text[32];
    // A four-digit year gives nineteen characters and the terminator, which fit the 32-byte
    // buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() = default;

void SceneManager::Init() {
    _gameplayManager = OptionalService<GameplayManager>();
    _fadeManager = OptionalService<Core::Managers::FadeManager>();
    _assetsManager = OptionalService<AssetsManager>();
    Engine::Engine* engine = Engine::Engine::Current();
    // Without an engine there is no scene list to listen to, so arrivals are not handled.
    if (!engine) return;
    _scenes = &engine->Scenes();
    std::weak_ptr<int> alive = _alive;
    _sceneLoadedToken = _scenes->sceneLoaded().Subscribe([this, alive](Engine::Scene& scene, Engine::LoadSceneMode) {
        if (!alive.expired()) OnSceneLoadedInternal(scene.name());
    });
}

void SceneManager::Dispose() {
    // _scenes may belong to an engine that is gone or replaced; the pointer is followed only when
    // the current engine still owns the same object.
    if (_scenes && Engine::Engine::Current() && &Engine::Engine::Current()->Scenes() == _scenes)
        _scenes->sceneLoaded().Unsubscribe(_sceneLoadedToken);
    _scenes = nullptr;
    _sceneLoadedToken = 0;
}

bool SceneManager::IsNetworkServer() const {
    NetworkManager* network = NetworkManager::Instance();
    return network && network->IsServer();
}

bool SceneManager::IsTutorial() const {
    auto* tutorial = OptionalService<TutorialManager>();
    return tutorial && tutorial->IsTutorial();
}

void SceneManager::ShutdownRunningNetwork() {
    if (NetworkManager* network = NetworkManager::Instance(); network && network->IsRunning()) network->Shutdown();
}

// ---- Loads --------------------------------------------------------------------------------------

void SceneManager::LoadScene(SceneName name, std::function<void()> onLoaded) { LoadSceneInternal(name, std::move(onLoaded)); }

void SceneManager::LoadScene(const std::string& name, std::function<void()> onLoaded) {
    SceneName parsed{};
    if (!Enumerators::TryParseEnum(name, false, parsed)) {
        Engine::Debug::LogError("Cant parse " + name + " to SceneEnum type");
        return;
    }
    LoadSceneInternal(parsed, std::move(onLoaded));
}

void SceneManager::LoadSceneInternal(SceneName name, std::function<void()> onLoaded) {
    // One load at a time: a request made during another is logged and dropped, not queued, and its
    // onLoaded does not run. BootScene is refused in the same way.
    if (_isLoading || name == SceneName::BootScene) {
        Engine::Debug::Log(std::string("<b>SceneManager</b> Trying to load scene but LoadSceneInternal returns. IsLoading = ") +
                           BoolText(_isLoading) + "; name = " + ToString(name));
        return;
    }
    OnBeforeSceneLoad.Raise();
    // Set before the assets manager is called, because a scene whose last load is still valid may
    // report success at once; set afterwards, the flag would stay true and block later loads.
    _isLoading = true;
    // Only a network client entering a gameplay scene loads it without activation.
    const bool activateOnLoad = IsNetworkServer() || _currentScene != SceneType::Gameplay;
    AssetsManager* assets = _assetsManager.Get();
    if (!assets) {
        _isLoading = false;
        Engine::Debug::LogError("<b>SceneManager</b> Failed to load scene " + ToString(name) + ": no asset front");
        return;
    }
    std::weak_ptr<int> alive = _alive;
    assets->LoadScene(
        name, activateOnLoad,
        [this, alive, name, onLoaded] {
            if (alive.expired()) return;
            _isLoading = false;
            // Changed on success and not on failure, so RestartCurrentScene repeats the last scene
            // that loaded.
            _currentSceneName = name;
            _preloadedScene = _currentScene;
            if (onLoaded) onLoaded();
        },
        // A failed load must not keep every later load refused.
        [this, alive, name] {
            if (alive.expired()) return;
            _isLoading = false;
            Engine::Debug::LogError("<b>SceneManager</b> Failed to load scene " + ToString(name));
        });
}

void SceneManager::RestartCurrentScene() { LoadSceneInternal(_currentSceneName, nullptr); }

// ---- An arrived scene ---------------------------------------------------------------------------

void SceneManager::OnSceneLoadedInternal(const std::string& sceneName) {
    Engine::Debug::Log("<color=orange>" + LocalDateTime() + " - OnSceneLoadedHandler: " + sceneName + "</color>");
    _isLoading = false;
    // The start method chose _currentScene beforehand; now that the scene has arrived, it becomes
    // the kind StopSceneLoading returns to.
    _loadedScene = _currentScene;
    // Raised before the steps below, so the one-shot fade-out hook runs ahead of them;
    // OnSceneChangeComplete follows after the switch. The gameplay steps wait a frame and
    // therefore come after both events.
    OnSceneChanged.Raise();
    if (auto* sound = OptionalService<SoundManager>()) sound->ListenToSounds(true);

    switch (_currentScene) {
        case SceneType::Gameplay: {
            if (IsTutorial()) break;
            std::weak_ptr<int> alive = _alive;
            Utilities::DoActionNextFrame(
                [alive] {
                    if (alive.expired()) return;
                    NetworkManager* network = NetworkManager::Instance();
                    // A running single-player session sets up its server's players registry and
                    // opens no match starter dialog. Every other case, including no network at
                    // all, goes on to the dialog.
                    if (network && network->IsRunning() && network->IsSinglePlayer()) {
                        if (ServerNetworkManager* server = network->Server()) server->InitPlayersRegistry();
                        return;
                    }
                    if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
                        dialogs->Open(Dialogs::DialogTypeId::MatchStarterDialog);
                },
                1);
            break;
        }
        case SceneType::Main: {
            if (auto* popups = OptionalService<NotificationManager>())
                popups->CloseSpecificDialog(Dialogs::DialogTypeId::DisconnectDialog, false);
            if (auto* config = OptionalService<Core::Managers::GameConfigManager>()) config->CheckUpdates(!IsTutorial());
            // TryLoadMainMenu shuts the network down before a load, but its shortcut for a menu
            // already current does not, so the arrival does it.
            ShutdownRunningNetwork();
            BackGroundContext::onLoadingBackgroundChanged.Raise(false);
            break;
        }
        case SceneType::Boot:
            break;
    }
    OnSceneChangeComplete.Raise();
}

// ---- Starts -------------------------------------------------------------------------------------

void SceneManager::TryLoadMainMenu(std::function<void()> onLoaded) {
    // With Main already current nothing is loaded; the arrival steps and their events are run
    // again as if the scene had just come in.
    if (_currentScene == SceneType::Main) {
        OnSceneLoadedInternal(ToString(SceneName::MainScene));
        if (onLoaded) onLoaded();
        return;
    }
    // Set before the load because LoadSceneInternal reads it: with Main as the kind,
    // activateOnLoad is true and the menu activates by itself.
    _currentScene = SceneType::Main;
    ShutdownRunningNetwork();
    LoadSceneInternal(SceneName::MainScene, std::move(onLoaded));
}

void SceneManager::LoadServerGameScene(bool loadNetwork) {
    // GetGameplaySceneName reads the mode, so it is set before the network start; a leftover
    // Tutorial mode would make that method return the tutorial map.
    if (_gameplayManager) _gameplayManager->SetMode(Enumerators::GameplayMode::Immortal);
    if (NetworkManager* network = NetworkManager::Instance()) network->StartAsServer(loadNetwork);
    _currentScene = SceneType::Gameplay;
}

void SceneManager::LoadClientGameScene(std::function<void()> callback) {
    Engine::Debug::Log("SceneManager: LoadClientGameScene!");
    AddFadeOutHook();
    if (_gameplayManager) _gameplayManager->SetMode(Enumerators::GameplayMode::Immortal);
    if (auto* disconnect = OptionalService<DisconnectManager>()) disconnect->StartTracking();
    // A second start replaces a pending one, so two delayed starts cannot both reach the network.
    _pendingStart = Utilities::KillCoroutine(_pendingStart);
    _pendingStart = Utilities::StartCoroutine(ClientStartRoutine(std::move(callback)));
}

Engine::Routine SceneManager::ClientStartRoutine(std::function<void()> callback) {
    std::weak_ptr<int> alive = _alive;
    Engine::Debug::Log("-- waiting 1 second(s) --");
    co_await Engine::WaitForSeconds(1);
    // The manager may have gone during the wait, so none of its members is touched before this
    // check.
    if (alive.expired()) co_return;
    Engine::Debug::Log("-- triggering loading callbacks --");
    if (NetworkManager* network = NetworkManager::Instance()) network->StartAsClient();
    _currentScene = SceneType::Gameplay;
    if (callback) callback();
}

void SceneManager::LoadSinglePlayerGameScene(bool isTutorial) {
    AddFadeOutHook();
    // The tutorial's gameplay section has set its own mode already.
    if (!isTutorial && _gameplayManager) _gameplayManager->SetMode(Enumerators::GameplayMode::Immortal);
    std::weak_ptr<int> alive = _alive;
    _pendingStart = Utilities::KillCoroutine(_pendingStart);
    // Until the delayed action runs, _currentScene keeps the old kind, and StopSceneLoading can
    // still cancel the start through _pendingStart.
    _pendingStart = Utilities::DoActionNextFrame(
        [this, alive] {
            if (alive.expired()) return;
            if (NetworkManager* network = NetworkManager::Instance()) network->StartSinglePlayer();
            _currentScene = SceneType::Gameplay;
        },
        1);
}

void SceneManager::AddFadeOutHook() {
    // Each start adds one hook; each hook removes only itself when it runs.
    auto token = std::make_shared<Engine::EventToken>(0);
    // The token is shared because its value is known only after Subscribe returns, while the
    // handler needs it to unsubscribe itself.
    std::weak_ptr<int> alive = _alive;
    *token = OnSceneChanged.Subscribe([this, alive, token] {
        if (alive.expired()) return;
        OnSceneChanged.Unsubscribe(*token);
        OnSceneChangedHandler();
    });
}

void SceneManager::OnSceneChangedHandler() {
    if (!_fadeManager) return;
    if (auto* fader = _fadeManager->FadeContext()) fader->FadeOut(1);
}

SceneName SceneManager::GetGameplaySceneName() {
    auto* gameplay = OptionalService<GameplayManager>();
    if (gameplay && gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial) return SceneName::Tutorial;
    // Without a GameplayManager there is no map list to roll on.
    if (!gameplay) return SceneName::BiomeDesert;
    // Each entry gets its own roll, so the chances are not shares of a whole.
    for (const SceneSettings& scene : gameplay->Settings().sceneLoadingSettings.gameplayScenes)
        if (Engine::Random::Range(0, 100) < scene.loadProbability) return scene.sceneName;
    // Reached when every roll misses or the list is empty. With two entries of 50 each, the first
    // takes half the calls, the second half of the rest, and about a quarter end here.
    return SceneName::BiomeDesert;
}

void SceneManager::ActivateScene(SceneInfo* sceneInfo) {
    if (!sceneInfo) return;
    auto activation = sceneInfo->SceneInstance.ActivateAsync();
    if (!activation) {
        Engine::Debug::LogError("<b>SceneManager:</b> " + ToString(sceneInfo->sceneName()) + " has nothing to activate");
        return;
    }
    // A finished operation might not raise completed again, so the event is raised here instead of
    // waiting for it.
    if (activation->isDone) {
        OnSceneActivated.Raise();
        return;
    }
    std::weak_ptr<int> alive = _alive;
    auto token = std::make_shared<Engine::EventToken>(0);
    // Weak, because the handler is stored inside the operation: a strong pointer there would make
    // the operation keep itself alive.
    std::weak_ptr<Engine::AsyncOperation> weakOp = activation;
    *token = activation->completed.Subscribe([this, alive, token, weakOp](Engine::AsyncOperation&) {
        if (auto op = weakOp.lock()) op->completed.Unsubscribe(*token);
        if (!alive.expired()) OnSceneActivated.Raise();
    });
}

void SceneManager::StopSceneLoading() {
    Engine::Debug::Log(std::string("<b>SceneManager:</b> Stopped scene loading, current fully loaded scene is ") +
                       std::string(Enumerators::EnumName(_loadedScene)));
    _pendingStart = Utilities::KillCoroutine(_pendingStart);
    // Both kinds fall back to the last one that arrived: leaving Main for a match and stopping
    // before the new scene arrives gives Main again.
    _preloadedScene = _loadedScene;
    _currentScene = _loadedScene;
}

// ---- Unloads ------------------------------------------------------------------------------------

void SceneManager::UnloadScene(SceneName name, std::function<void()> onUnloaded) { UnloadSceneInternal(name, std::move(onUnloaded)); }

void SceneManager::UnloadScene(const std::string& name, std::function<void()> onUnloaded) {
    SceneName parsed{};
    if (!Enumerators::TryParseEnum(name, false, parsed)) {
        Engine::Debug::LogError("Cant parse " + name + " to SceneEnum type");
        return;
    }
    UnloadSceneInternal(parsed, std::move(onUnloaded));
}

void SceneManager::UnloadSceneInternal(SceneName name, std::function<void()> onUnloaded) {
    // The boot scene is not unloaded through here; in this case, and without an assets manager,
    // onUnloaded is not called.
    if (name == SceneName::BootScene) return;
    AssetsManager* assets = _assetsManager.Get();
    if (!assets) return;
    assets->UnloadScene(name, [onUnloaded](SceneInfo*) {
        if (onUnloaded) onUnloaded();
    });
}

}  // namespace Marvane
