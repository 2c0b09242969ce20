/*
 * Brings the application up in a fixed order and takes it down again. AwakeImpl starts the backend
 * and the service registry before it creates the companions, and Start begins the login unless the
 * process is a server. From then on the engine's callbacks are passed on as events. OnDestroy
 * drops the analytics subscriptions first, then the focus handler, then the registry.
 */
#include "app/AppModel.h"

#include "app/AppFocusHandler.h"
#include "app/AutoPlay.h"
#include "app/DebugSettings.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "backend/BackendAuthentication.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendErrorsHandler.h"
#include "backend/GameMaintenance.h"
#include "backend/UserAuthenticationManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Model {

AppModel::AppModel() = default;
AppModel::~AppModel() = default;

void AppModel::AwakeImpl() {
    Engine::Debug::Log("<color=orange>AppModel initialized</color>");
    BackendAuthentication::Init();
    if (Engine::Engine* engine = Engine::Engine::Current()) {
        if (engine->Scenes().HasTemplate(AttributionTemplate))
            engine->Scenes().Instantiate(AttributionTemplate, transform()->parent());
        else
            Engine::Debug::LogWarning(std::string("Attribution template '") + AttributionTemplate + "' is missing");
    }
    // Comes ahead of the lookups below and of AppFocusHandler::Init, which takes its
    // authentication manager from the registry once and keeps the pointer.
    ServiceLocator::Instance()->Init();
    _sceneManager = ServiceLocator::Get<SceneManager>();
    _analyticsManager = ServiceLocator::Get<AnalyticsManager>();

    _gameMaintenance = std::make_unique<Marvane::GameMaintenance>();
    _gameMaintenance->Initialize();
    _appFocusHandler = std::make_unique<Model::AppFocusHandler>();
    _appFocusHandler->Init();
    _backendErrorsHandler = std::make_unique<Marvane::BackendErrorsHandler>();
    _backendErrorsHandler->Init();
    _debugSettings = std::make_unique<Marvane::DebugSettings>();
    _debugSettings->Initialize();

    if (_analyticsManager) {
        // The handlers capture a plain pointer to the manager, not this root, so OnDestroy has to
        // remove them before it disposes of the registry.
        AnalyticsManager* analytics = _analyticsManager;
        _analyticsFocusToken = OnApplicationFocusEvent.Subscribe([analytics](bool f) { analytics->OnApplicationFocusHandler(f); });
        _analyticsPauseToken = OnApplicationPauseEvent.Subscribe([analytics](bool p) { analytics->OnApplicationPauseHandler(p); });
    }
    Engine::GameObject::DontDestroyOnLoad(gameObject());
    _userAuthenticationManager = ServiceLocator::Get<UserAuthenticationManager>();
}

void AppModel::Start() {
    // The role test looks at the whole command-line text, so any argument containing
    // "-server" keeps the process passive; the network service decides the server mode itself.
    if (Engine::Application::CommandLineText().find("-server") != std::string::npos) return;
    // Goes before TryLogin so that its handlers are already subscribed when the login opens a
    // screen.
    AutoPlay::StartIfAsked();
    if (_userAuthenticationManager) _userAuthenticationManager->TryLogin();
}

void AppModel::Update() {
    if (OnUpdate.HasSubscribers()) OnUpdate.Raise();
}

void AppModel::OnApplicationFocus(bool hasFocus) {
    if (OnApplicationFocusEvent.HasSubscribers()) OnApplicationFocusEvent.Raise(hasFocus);
}

void AppModel::OnApplicationPause(bool paused) {
    if (OnApplicationPauseEvent.HasSubscribers()) OnApplicationPauseEvent.Raise(paused);
}

void AppModel::OnApplicationQuit() {
    if (_userAuthenticationManager && _userAuthenticationManager->HasBackendSession())
        BackendDirectAPI::FocusReport(false, nullptr, nullptr);
    if (OnApplicationQuitEvent.HasSubscribers()) OnApplicationQuitEvent.Raise();
}

void AppModel::OnDestroy() {
    AutoPlay::Stop();
    // Raised ahead of the teardown below, so subscribers can still reach the focus handler and the
    // registry.
    if (OnApplicationDestroyEvent.HasSubscribers()) OnApplicationDestroyEvent.Raise();
    // The pointer is set only in AwakeImpl, so when it is null the two handlers were never
    // subscribed and there are no tokens to give back.
    if (_analyticsManager) {
        OnApplicationFocusEvent.Unsubscribe(_analyticsFocusToken);
        OnApplicationPauseEvent.Unsubscribe(_analyticsPauseToken);
    }
    // A root that is not the current instance must leave the registry alone, because the instance
    // still depends on it.
    if (InstanceIfAny() == this) {
        // The focus handler unsubscribes from this root; it must go before the root does.
        _appFocusHandler.reset();
        if (ServiceLocator::Exists()) ServiceLocator::Instance()->Dispose();
    }
}

}  // namespace Marvane::Model
