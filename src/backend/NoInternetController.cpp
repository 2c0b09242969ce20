/*
 * Polls connectivity from Update and drives a popup from one state value. Create builds the
 * objects with the popup hidden, AwakeImpl wires the buttons, and Start looks up the services that
 * tell Update when to hold off. Every state change passes through SetState, which also ends the
 * running ping, shows or hides the popup and tells the observers. Two flags steer this:
 * _isRetrying suspends the network check while a retry waits, and _canChangeState decides whether
 * unforced changes are accepted.
 */
#include "backend/NoInternetController.h"

#include <algorithm>

#include "app/AppConfig.h"
#include "app/LocalizationManager.h"
#include "app/SceneLoadingSettings.h"
#include "app/SceneManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "backend/BackendSession.h"
#include "backend/Constants.h"
#include "backend/UserAuthenticationManager.h"
#include "match/GameplayManager.h"
#include "netsession/DisconnectManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "telemetry/AttributionManager.h"

namespace Marvane {

namespace {

// Above the popup canvas: connectivity speaks over every other popup.
constexpr int kCanvasOrder = 150;

// The cast is unchecked, so the object must really have a RectTransform. The objects passed here
// are all made with `true` as the last argument of Create.
Engine::RectTransform* Rect(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

Engine::GameObject* Child(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                          Engine::Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent.transform(), true);
    Rect(go)->sizeDelta = size;
    Rect(go)->anchoredPosition = position;
    return go;
}

Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, Engine::Vector2 size, int fontSize) {
    auto* text = Child(parent, name, {0, 0}, size)->AddComponent<Engine::UI::Text>();
    text->fontSize = fontSize;
    text->raycastTarget = false;
    return text;
}

Engine::UI::Button* Button(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                           const std::string& labelKey) {
    Engine::GameObject* go = Child(parent, name, position, {360, 110});
    auto* image = go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    button->targetGraphic = image;
    // AwakeImpl finds this child by the name "Text" to hide it during a retry. Under another name
    // _retryText would stay null and the label would remain visible behind the loader.
    Label(*go, "Text", {320, 100}, 36)->gameObject()->AddComponent<I18n::Localize>()->term = labelKey;
    return button;
}

}  // namespace

NoInternetController* NoInternetController::Create() {
    Engine::BuildScope scope;
    Engine::GameObject* root = Engine::GameObject::Create("NoInternetController");
    auto* controller = root->AddComponent<NoInternetController>();
    const AppConfig& config = AppConfig::Current();
    controller->pingIp = config.PingIp;
    controller->usePing = config.UsePing;

    Engine::GameObject* canvasObject = Engine::GameObject::Create("Canvas", root->transform(), true);
    auto* canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = kCanvasOrder;
    canvasObject->AddComponent<Engine::UI::CanvasScaler>()->referenceResolution = Constants::DefaultResolution;
    Rect(canvasObject)->Stretch();
    canvasObject->AddComponent<Engine::UI::Image>()->color = Engine::Color(0, 0, 0, 0.6f);
    Engine::GameObject* panel = Child(*canvasObject, "Panel", {0, 0}, {1000, 520});
    panel->AddComponent<Engine::UI::Image>();
    Engine::UI::Text* info = Label(*panel, "InfoText", {900, 240}, 40);
    Rect(info->gameObject())->anchoredPosition = {0, 90};
    Engine::GameObject* buttons = Child(*panel, "Buttons", {0, -170}, {900, 120});
    // Both buttons sit under this group, so one flag on it locks and unlocks them together during
    // a retry.
    controller->buttonsGroup = buttons->AddComponent<Engine::UI::CanvasGroup>();
    controller->exitButton = Button(*buttons, "ExitButton", {-220, 0}, "gameplay_menu_exit");
    controller->retryButton = Button(*buttons, "RetryButton", {220, 0}, "popup_connection_button_retry");
    // The name and the place directly under the retry button matter: AwakeImpl looks the loader up
    // by both.
    Engine::GameObject* loader = Child(*controller->retryButton->gameObject(), "LoaderImage", {0, 0}, {80, 80});
    loader->AddComponent<Engine::UI::Image>()->raycastTarget = false;
    loader->SetActive(false);
    controller->infoText = info;
    controller->canvas = canvasObject;
    canvasObject->SetActive(false);
    return controller;
}

void NoInternetController::AwakeImpl() {
    Engine::GameObject::DontDestroyOnLoad(gameObject());
    // The buttons must be assigned before this runs, because this is the one place that subscribes
    // to them; a null button is skipped and stays unwired.
    if (retryButton) {
        if (Engine::Transform* loader = retryButton->transform()->Find("LoaderImage")) _retryLoader = loader->gameObject();
        if (Engine::Transform* text = retryButton->transform()->Find("Text")) _retryText = text->gameObject();
    }
    // The handlers keep a Ref and test it at click time instead of capturing `this`, so a click
    // that finds no controller does nothing.
    Engine::Ref<NoInternetController> self(this);
    if (exitButton)
        exitButton->onClick.Subscribe([self] {
            if (auto* c = self.Get()) c->OnExitHandler();
        });
    if (retryButton)
        retryButton->onClick.Subscribe([self] {
            if (auto* c = self.Get()) c->OnRetryHandler();
        });
}

void NoInternetController::Start() {
    // Looked up once. A service that is absent now stays null here, and the code that uses these
    // pointers tests them first.
    _userAuthenticationManager = OptionalService<UserAuthenticationManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _sceneManager = OptionalService<SceneManager>();
    _disconnectManager = OptionalService<DisconnectManager>();
    // The attribution service is the one observer, once it speaks the observer interface.
    if (auto* observer = dynamic_cast<IInternetConnectionObserver*>(OptionalService<AttributionManager>()))
        Attach(observer);
}

// A retry may still be waiting for its delayed reset, so that sequence is stopped with the object.
void NoInternetController::OnDestroy() { _retrySequence = Utilities::KillSequence(_retrySequence); }

// Null and repeated observers are ignored, so an observer is told once per state update and a
// single Detach removes it. The list does not own its entries: an observer must detach before it
// is destroyed.
void NoInternetController::Attach(IInternetConnectionObserver* observer) {
    if (observer && std::find(_observers.begin(), _observers.end(), observer) == _observers.end())
        _observers.push_back(observer);
}

void NoInternetController::Detach(IInternetConnectionObserver* observer) { std::erase(_observers, observer); }

// A missing service does not pause anything; its condition simply counts as false.
bool NoInternetController::ChecksPaused() const {
    if (_sceneManager && _sceneManager->LoadedScene() == SceneType::Gameplay) return true;
    if (_gameplayManager && (_gameplayManager->RoundStarted() || _gameplayManager->RoundFinishedRecently())) return true;
    return _disconnectManager && _disconnectManager->IsTracking();
}

void NoInternetController::Update() {
    // A pause stops the timers too: a running ping gains no waiting time, the interval does not
    // shrink, and the popup stays as it was.
    if (ChecksPaused()) return;

    if (!_isRetrying) {
        if (!Utilities::HasInternet()) {
            // This is reached on every offline frame, but SetState turns away a repeat of the
            // current state, so the popup and observers are not refreshed each time.
            SetState(ApplicationState::NoInternet, false);
        } else {
            // Having a network does not prove that the backend answers, so this check leaves
            // CannotReachBackend in place.
            if (_state != ApplicationState::CannotReachBackend) SetState(ApplicationState::Default, false);
            if (usePing) TryStartPing();
        }
    }

    // Unscaled time keeps the timeout and the interval running when the game's time scale is zero.
    const float dt = Engine::Time::UnscaledDeltaTime();
    if (_ping) {
        if (_ping->IsDone()) {
            Log("Ping finished");
            // Forced because the state is usually Default already: an unforced call would return
            // before the ping is released, and a finished ping left in place would block the next
            // one.
            SetState(ApplicationState::Default, true);
        } else {
            pingDuration += dt;
            if (pingDuration >= static_cast<float>(pingTimeout)) {
                Log("Ping timeout");
                // Forced for the same reason: a second timeout in a row finds the state unchanged
                // but must still release the ping.
                SetState(ApplicationState::CannotReachBackend, true);
            }
        }
        return;
    }
    // The interval runs only while no ping does, so a ping starts `pingInterval` after the last ended.
    if (currentPingInterval > 0) currentPingInterval -= dt;
}

void NoInternetController::TryStartPing() {
    if (_ping || currentPingInterval > 0) return;
    Log("Ping started");
    pingDuration = 0;
    // Set in full now but counted down after the ping has ended. With an interval of 5 and an
    // answer after 2 seconds, the next ping starts about 7 seconds after this one.
    currentPingInterval = static_cast<float>(pingInterval);
    _ping = Engine::Ping::Start(pingIp);
}

void NoInternetController::SetState(ApplicationState newState, bool force) {
    if (!force && (newState == _state || !_canChangeState)) return;
    Log("SetState: " + std::string(ToString(newState)) + ", ping: " +
        (_ping ? std::to_string(_ping->Time()) : std::string("none")));
    // An answered ping is forgotten as well; an unanswered one is stopped with it.
    _ping.reset();

    // Compared before the assignment, so a forced repeat refreshes the popup and the observers
    // without raising OnStateChanged.
    const bool changed = _state != newState;
    _state = newState;
    if (changed) OnStateChanged.Raise(newState);

    if (canvas) canvas->SetActive(_state != ApplicationState::Default);
    // An unforced change into a shown state clears the flag, and the test at the top then rejects
    // further unforced changes until ResetState sets it again.
    if (!force) _canChangeState = _state == ApplicationState::Default;
    if (_state != ApplicationState::Default && infoText) {
        auto* localization = OptionalService<LocalizationManager>();
        // Without a localization service the raw key is shown as the message.
        infoText->text = localization ? localization->GetTranslation(MessageKey) : MessageKey;
    }
    // Observers may detach themselves while being told.
    auto observers = _observers;
    // The loop walks the copy, so observers attached or detached by a callback count from the next
    // SetState on.
    for (IInternetConnectionObserver* observer : observers) observer->UpdateState(_state);
}

void NoInternetController::OnRetryHandler() {
    if (_retryLoader) _retryLoader->SetActive(true);
    if (_retryText) _retryText->SetActive(false);
    if (buttonsGroup) buttonsGroup->interactable = false;
    const bool online = Utilities::HasInternet();
    const bool signedIn = BackendSession::IsSignedIn();
    _isRetrying = true;

    // Offline, or online with a live session, there is nothing to sign in to: the loader shows for
    // a second and ResetState then lets Update judge the network afresh.
    if (!online || signedIn) {
        Engine::Ref<NoInternetController> self(this);
        // Stopping an earlier sequence first leaves at most one delayed reset pending.
        _retrySequence = Utilities::KillSequence(_retrySequence);
        _retrySequence = Utilities::DoActionDelayed(
            [self] {
                if (auto* c = self.Get()) c->ResetState();
            },
            1.0f, false);
        return;
    }
    // Online but signed out: the connection is back and the session is gone, so sign in again.
    _isRetrying = false;
    if (_userAuthenticationManager) _userAuthenticationManager->Logout();
    ResetState();
}

void NoInternetController::ResetState() {
    // Dropped and not killed, because on the delayed path this method is running from that very
    // sequence.
    _retrySequence = nullptr;
    _isRetrying = false;
    _canChangeState = true;
    if (buttonsGroup) buttonsGroup->interactable = true;
    if (_retryLoader) _retryLoader->SetActive(false);
    if (_retryText) _retryText->SetActive(true);
    // Reapplies the same state, which stops a running ping but does not close the popup. If the
    // state is NoInternet and the network is back, the next unpaused Update asks for Default,
    // finds _canChangeState true again and hides it.
    SetState(_state, true);
}

void NoInternetController::OnExitHandler() {
    Engine::Debug::Log("<color=cyan>Quitting the game</color>");
    Engine::Application::Quit();
}

void NoInternetController::Log(const std::string& message) const {
    if (enableLogs) Engine::Debug::Log(message);
}

}  // namespace Marvane
