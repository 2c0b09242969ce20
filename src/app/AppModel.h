#pragma once

#include <memory>

#include "app/MonoSingleton.h"
#include "platform/engine/Event.h"

namespace GameBackend {
struct BackendError;
}  // namespace GameBackend

namespace Marvane {
class SceneManager;
class AnalyticsManager;
class UserAuthenticationManager;
class BackendErrorsHandler;
class DebugSettings;
class GameMaintenance;
using BackendError = GameBackend::BackendError;
}  // namespace Marvane

namespace Marvane::Model {

class AppFocusHandler;

// The application root: the one core-scene component every part of the program reaches first.
// It builds the service registry, creates its companions, takes the process role from the
// command line, turns the engine's callbacks into events, and hosts every delayed call and
// routine of the program (it outlives every scene).
class AppModel : public Misc::MonoSingleton<AppModel> {
public:
    AppModel();
    ~AppModel() override;

    Engine::Event<> OnUpdate;
    Engine::Event<bool> OnApplicationFocusEvent;
    Engine::Event<bool> OnApplicationPauseEvent;
    Engine::Event<> OnApplicationQuitEvent;
    Engine::Event<> OnApplicationDestroyEvent;

    Model::AppFocusHandler* AppFocusHandler() const { return _appFocusHandler.get(); }
    Marvane::BackendErrorsHandler* BackendErrorsHandler() const { return _backendErrorsHandler.get(); }
    Marvane::DebugSettings* DebugSettings() const { return _debugSettings.get(); }
    Marvane::GameMaintenance* GameMaintenance() const { return _gameMaintenance.get(); }

    // True (and the session-lost popup, whose OK quits, is open) when the error's message is
    // exactly "SessionLost"; the caller then stops its own error handling.
    bool CheckLostSession(const BackendError& error);

    // The engine callbacks.
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Name of the attribution service's template, instantiated beside the root at creation.
    static constexpr const char* AttributionTemplate = "AttributionManager";

protected:
    AppModel* GetInstance() override { return this; }
    void AwakeImpl() override;

private:
    std::unique_ptr<Model::AppFocusHandler> _appFocusHandler;
    std::unique_ptr<Marvane::BackendErrorsHandler> _backendErrorsHandler;
    std::unique_ptr<Marvane::DebugSettings> _debugSettings;
    std::unique_ptr<Marvane::GameMaintenance> _gameMaintenance;
    SceneManager* _sceneManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    UserAuthenticationManager* _userAuthenticationManager = nullptr;
    Engine::EventToken _analyticsFocusToken = 0;
    Engine::EventToken _analyticsPauseToken = 0;
};

}  // namespace Marvane::Model
