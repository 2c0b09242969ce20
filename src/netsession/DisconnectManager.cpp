/*
 * Measures how long a client has been loading or inactive and turns an overrun into a disconnect.
 * StartTracking copies the settings, resets the counters and subscribes; Tick then advances the
 * clocks, while the pause, focus and scene handlers adjust the same clocks. Disconnect picks its
 * path from the scene state: with Main loaded it opens the lobby directly, and with gameplay
 * current it registers a one-shot scene watch before finishing the match and shutting the runtime
 * down. _disconnectStarted links the parts: it blocks scene activation, makes a late kart spawn
 * count for nothing and stays set until the next StartTracking.
 */
#include "netsession/DisconnectManager.h"

#include <chrono>
#include <string>

#include "app/AppModel.h"
#include "app/AssetsManager.h"
#include "app/DataManager.h"
#include "app/DebugSettings.h"
#include "app/FadeManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/SceneInfo.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/fading/FadeDialogContext.h"
#include "app/dialogs/IDialog.h"
#include "backend/BackendDirectAPI.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/DisconnectDialogState.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {

const std::string Prefix = "<color=#c0eb34>DisconnectManager:</color> ";

void Info(const std::string& line) { Engine::Debug::Log(Prefix + line); }

std::string Bool(bool value) { return value ? "True" : "False"; }

std::string TypeName(SceneType type) { return std::string(Enumerators::EnumName(type)); }

// Whole seconds since the clock's epoch. The cast drops the fraction, so 99.9 s prints as 99.
std::string TimeText(Engine::WallTime time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    return std::to_string(seconds);
}

}  // namespace

// ActivityCheck measures from _lastActiveTime, so it starts at the current time; an epoch value
// would put the first inactive check far over the 5 s limit.
DisconnectManager::DisconnectManager() : _lastActiveTime(Engine::Time::UtcNow()) {}

DisconnectManager::~DisconnectManager() {
    // Expiring _alive first makes the handlers that hold a weak copy return early if they still
    // fire. UnsubscribeAll does not cover the delayed popup action or the _trackingToken
    // subscription, so for those this is the guard.
    _alive.reset();
    UnsubscribeAll();
}

// A service that is absent here stays null. SubscribeAll looks up the kart and asset managers
// again, so these two may also be registered between Init and StartTracking.
void DisconnectManager::Init() {
    _sceneManager = OptionalService<SceneManager>();
    _assetsManager = OptionalService<AssetsManager>();
    _kartManager = OptionalService<KartManager>();
}

void DisconnectManager::Dispose() { StopTracking(); }

// Returns null when no scene manager is registered, so callers check the result before using it.
SceneManager* DisconnectManager::Scenes() const {
    return _sceneManager ? _sceneManager : OptionalService<SceneManager>();
}

// ---- Tracking -------------------------------------------------------------------------------------

void DisconnectManager::StartTracking() {
    if (NetworkManager::IsMatchmakingServer()) return;
    const DebugSettings defaults;
    const DebugSettings* source = Settings();
    // Without remote settings the reference binds to the local defaults object, so the values are
    // copied into members and the reference must not be kept beyond this call.
    const DebugSettings& settings = source ? *source : defaults;
    _disconnectOnBlackScreen = settings.DisconnectOnBlackScreen;
    _twoStepDisconnectCounter = settings.TwoStepDisconnectCounter;
    _useHardReturnToLobby = settings.UseHardReturnToLobby;
    _sceneLoadingTimeframe = settings.DisconnectOnBlackScreen ? settings.SceneLoadingTimeframe : 0;
    _pauseTimeSetting = settings.DisconnectPauseTime;
    _disconnectFirstCounterTime = settings.DisconnectFirstCounterTime;
    _showDebugLogs = settings.ShowDisconnectDebugLogs;
    if (settings.ShowDisconnectDebugUI) CreateDebugView();
    // Has to run before the flags below are set, because it clears _isTracking. It also drops the
    // earlier subscriptions, so a second StartTracking does not subscribe on top of the first.
    StopTracking();
    _isTracking = true;
    _disconnectStarted = false;
    _activationRefused = false;
    // In two-step mode this first limit holds until OnBeforeSceneLoad swaps in the second. In
    // one-step mode a single limit covers the whole wait: a match setting of 40 and a timeframe of
    // 10 give 50 s.
    _matchStartLimit = _twoStepDisconnectCounter ? _disconnectFirstCounterTime
                                                 : MatchSettingsStartLimit() + _sceneLoadingTimeframe;
    Info("Started tracking! (disconnectOnBlackScreen = " + Bool(_disconnectOnBlackScreen) +
         ", matchStartLimit: " + std::to_string(_matchStartLimit) +
         ", _useHardReturnToLobby = " + Bool(_useHardReturnToLobby) + ")");
    SubscribeAll();
}

// The overlay is a screen of the client: the watchdog knows only its template's name.
void DisconnectManager::CreateDebugView() {
    // StopTracking leaves the view in place, so a later StartTracking with the debug UI on can
    // find it here and does not build a second one.
    if (_debugView) {
        Engine::Debug::LogWarning("DisconnectManagerDebugView instance already created!");
        return;
    }
    if (!Engine::UI::ViewTemplates::Has(DebugViewTemplate)) {
        Engine::Debug::LogError(std::string("No view template ") + DebugViewTemplate);
        return;
    }
    _debugView = Engine::UI::ViewTemplates::Instantiate(DebugViewTemplate);
}

// Leaves _disconnectStarted and _activationRefused as they are; only StartTracking clears them.
// After a disconnect, CanActivateScene therefore keeps answering false until tracking starts
// again.
void DisconnectManager::StopTracking() {
    Info("Stopped tracking!");
    _wasDisconnected = false;
    _timeSinceStartedLoadingGameplay = 0;
    _matchStarted = false;
    _pauseTime = 0;
    _isPlayerActive = true;
    _isTracking = false;
    UnsubscribeAll();
}

void DisconnectManager::SubscribeAll() {
    std::weak_ptr<int> alive = _alive;
    if (auto* root = Model::AppModel::InstanceIfAny()) {
        _updateToken = root->OnUpdate.Subscribe(
            [this, alive] {
                if (!alive.expired()) Tick(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime());
            },
            this);
        _focusToken = root->OnApplicationFocusEvent.Subscribe(
            [this, alive](bool focus) {
                if (!alive.expired()) OnApplicationFocus(focus);
            },
            this);
        _pauseToken = root->OnApplicationPauseEvent.Subscribe(
            [this, alive](bool paused) {
                if (!alive.expired()) OnApplicationPause(paused);
            },
            this);
    }
    if (SceneManager* scenes = Scenes()) {
        _beforeLoadToken = scenes->OnBeforeSceneLoad.Subscribe([this] { OnBeforeSceneLoad(); }, this);
        _changeCompleteToken = scenes->OnSceneChangeComplete.Subscribe([this] { OnSceneChangeComplete(); }, this);
    }
    if (!_kartManager) _kartManager = OptionalService<KartManager>();
    if (_kartManager)
        _kartSpawnedToken = _kartManager->OnMyKartSpawned.Subscribe([this](KartManager::Kart*) { OnMyKartSpawned(); }, this);
    if (!_assetsManager) _assetsManager = OptionalService<AssetsManager>();
    if (AssetsManager* assets = _assetsManager.Get())
        _assetsLoadedToken = assets->OnSceneLoaded.Subscribe([this](SceneInfo* info) { OnSceneLoaded(info); }, this);
}

// _trackingToken is not released here, so a one-shot scene watch set up by the disconnect sequence
// stays subscribed when tracking stops.
void DisconnectManager::UnsubscribeAll() {
    if (auto* root = Model::AppModel::InstanceIfAny()) {
        root->OnUpdate.Unsubscribe(_updateToken);
        root->OnApplicationFocusEvent.Unsubscribe(_focusToken);
        root->OnApplicationPauseEvent.Unsubscribe(_pauseToken);
    }
    if (SceneManager* scenes = _sceneManager) {
        scenes->OnBeforeSceneLoad.Unsubscribe(_beforeLoadToken);
        scenes->OnSceneChangeComplete.Unsubscribe(_changeCompleteToken);
    }
    if (_kartManager) _kartManager->OnMyKartSpawned.Unsubscribe(_kartSpawnedToken);
    if (AssetsManager* assets = _assetsManager.Get()) assets->OnSceneLoaded.Unsubscribe(_assetsLoadedToken);
    _updateToken = _focusToken = _pauseToken = _beforeLoadToken = _changeCompleteToken = 0;
    _kartSpawnedToken = _assetsLoadedToken = 0;
}

// ---- The frame ------------------------------------------------------------------------------------

void DisconnectManager::Tick(float scaledDelta, float unscaledDelta) {
    if (!_isTracking) return;
    // The block counts down in scaled time and can end slightly below zero, which is why
    // CanActivateScene tests for <= 0. A block of 5 s with scaled frames of 0.5 s is used up after
    // ten frames.
    if (_pauseTime > 0) {
        _pauseTime -= scaledDelta;
        Info("PauseTime = " + std::to_string(_pauseTime));
    }
    // Unscaled time keeps the retry interval running while game time is slowed or stopped.
    if (_disconnectStarted) _timeSinceDisconnectStart += unscaledDelta;
    SceneManager* scenes = Scenes();
    if (!scenes) return;
    if (_showDebugLogs && scenes->CurrentScene() == SceneType::Gameplay && !CanActivateScene())
        Engine::Debug::LogError(Prefix + "PauseTime = " + std::to_string(_pauseTime) + ", runtime running = " +
                                Bool(IsRuntimeRunning()) + ", internet = " + Bool(HasInternet()) +
                                ", disconnect started = " + Bool(_disconnectStarted));

    // With Main loaded only the internet is checked, not the match runtime, and the early return
    // keeps the start counter from growing. When the black-screen switch is on, the current scene
    // must be Main too; otherwise the frame goes on to the gameplay checks below.
    if (scenes->LoadedScene() == SceneType::Main &&
        (!_disconnectOnBlackScreen || scenes->CurrentScene() == SceneType::Main)) {
        ActivityCheck(HasInternet());
        return;
    }
    const bool gameplayUnderWay = scenes->PreloadedScene() == SceneType::Gameplay ||
                                  scenes->LoadedScene() == SceneType::Gameplay ||
                                  (scenes->CurrentScene() == SceneType::Gameplay && _twoStepDisconnectCounter);
    // With the black-screen switch off, a frame that gets past the Main case ends here, so neither
    // the start limit nor the runtime is checked in it.
    if (!_disconnectOnBlackScreen || !gameplayUnderWay) return;
    if (!_matchStarted) {
        _timeSinceStartedLoadingGameplay += unscaledDelta;
        // Once over the limit this can hold again on the following frames, so Disconnect may be
        // called repeatedly; its retry interval absorbs those calls.
        if (_timeSinceStartedLoadingGameplay >= static_cast<float>(_matchStartLimit)) {
            Info("Exceeded match start limit!");
            Disconnect();
        }
    }
    // The runtime is checked only after gameplay has loaded. Until then this loading case relies
    // on the start limit alone.
    if (LoadedGameplay()) ActivityCheck(HasInternet() && IsRuntimeRunning());
}

// An active call moves _lastActiveTime to now, while an inactive one leaves it, so the elapsed
// time grows from call to call. If the last activity was at 100 s, a check at 104 s gives 4 and
// passes, and one at 105 s gives 5 and disconnects. The times are wall-clock times, so a suspended
// application still accumulates them.
void DisconnectManager::ActivityCheck(bool active) {
    if (active != _isPlayerActive) Info("ActiveStateUpdated: " + Bool(active));
    _isPlayerActive = active;
    const Engine::WallTime now = Engine::Time::UtcNow();
    if (active) {
        _lastActiveTime = now;
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - _lastActiveTime).count();
    Info("elapsedTime: " + std::to_string(elapsed));
    if (elapsed >= INACTIVITY_LIMIT) Disconnect();
}

void DisconnectManager::OnApplicationPause(bool paused) {
    if (!_isTracking) return;
    if (paused) {
        _pauseTime = _pauseTimeSetting;
        _lastActiveTime = Engine::Time::UtcNow();
        Info("Paused at: " + TimeText(_lastActiveTime));
        return;
    }
    Info("Unpaused at: " + TimeText(Engine::Time::UtcNow()));
    // Passes false whatever the connection state, to force the comparison with the limit: true
    // would move _lastActiveTime to now and lose the time spent paused. After a short pause, the
    // next active check in Tick resets the clock.
    ActivityCheck(false);
}

// Uses the same block and timestamp as the pause handler, so when both events arrive the later one
// restarts both values.
void DisconnectManager::OnApplicationFocus(bool hasFocus) {
    if (!_isTracking) return;
    if (!hasFocus) {
        _pauseTime = _pauseTimeSetting;
        _lastActiveTime = Engine::Time::UtcNow();
        Info("Lost focus at: " + TimeText(_lastActiveTime));
        return;
    }
    Info("Gained focus at: " + TimeText(Engine::Time::UtcNow()));
    ActivityCheck(false);
}

// ---- Scene events ---------------------------------------------------------------------------------

void DisconnectManager::OnBeforeSceneLoad() {
    SceneManager* scenes = Scenes();
    Info("-- The " + (scenes ? TypeName(scenes->CurrentScene()) : std::string()) +
         " scene pre-loaded! Using 2-step counter = " + Bool(_twoStepDisconnectCounter));
    if (!_twoStepDisconnectCounter) return;
    // The counter restarts together with the new limit, so time spent in the first step is not
    // charged to the second: after 25 s of waiting, a second limit of 50 still allows the full 50
    // s.
    _timeSinceStartedLoadingGameplay = 0;
    _matchStartLimit = MatchSettingsStartLimit() + _sceneLoadingTimeframe;
}

void DisconnectManager::OnSceneChangeComplete() {
    SceneManager* scenes = Scenes();
    if (!scenes) return;
    Info("-- The " + TypeName(scenes->LoadedScene()) + " scene loaded! DisconnectStarted: " + Bool(_disconnectStarted));
    // Arriving in Main with no disconnect started ends tracking here. With one started, stopping
    // is left to the disconnect sequence, whose own scene watch still has work to do.
    if (scenes->LoadedScene() == SceneType::Main && !_disconnectStarted) StopTracking();
}

void DisconnectManager::OnSceneLoaded(SceneInfo* sceneInfo) {
    // Only a scene still waiting for activation is handled; a null or already activated one is
    // ignored.
    if (!sceneInfo || sceneInfo->SceneInstance.IsActivated()) return;
    const std::string name = ToString(sceneInfo->sceneName());
    if (CanActivateScene()) {
        Info("Activating " + name + " scene!!!!!!!!!");
        if (SceneManager* scenes = Scenes()) scenes->ActivateScene(sceneInfo);
        return;
    }
    Engine::Debug::LogError("Failed to activate " + name + " scene!");
    Engine::Debug::LogError("PauseTime = " + std::to_string(_pauseTime) + " (should be 0 or less)");
    Engine::Debug::LogError("Runtime running: " + Bool(IsRuntimeRunning()) + ", internet: " + Bool(HasInternet()) +
                            ", disconnect started: " + Bool(_disconnectStarted));
    // The next frame of the loading case then runs over the limit and disconnects.
    _timeSinceStartedLoadingGameplay = 2.0f * static_cast<float>(_matchStartLimit);
    // Stays set after tracking stops, so SceneLoadingLimitExceeded can still report the refusal
    // until the next StartTracking.
    _activationRefused = true;
}

void DisconnectManager::OnMyKartSpawned() {
    // A spawn during a disconnect leaves _matchStarted false, so it neither stops the start
    // counter nor cancels the sequence.
    if (_disconnectStarted) {
        Info("Match started successfully, but we are already in the process of disconnect...");
        return;
    }
    _matchStarted = true;
    Info("Match start success!");
}

bool DisconnectManager::CanActivateScene() const { return HasInternet() && !_disconnectStarted && _pauseTime <= 0; }

// ---- The disconnect sequence ----------------------------------------------------------------------

void DisconnectManager::Disconnect() {
    if (NetworkManager::IsMatchmakingServer()) return;
    // A repeat 12 s after the start is dropped, while one at 20 s or later runs the sequence
    // again. The elapsed time grows only in Tick, so it depends on tracking being on.
    if (_disconnectStarted && _timeSinceDisconnectStart < DISCONNECT_RETRY_INTERVAL) return;
    Info("Disconnect Start!!!");
    _wasDisconnected = true;
    _disconnectStarted = true;
    _timeSinceDisconnectStart = 0;
    SceneManager* scenes = Scenes();
    // Without a scene manager no scene change can be driven or watched, so only the runtime is
    // shut down.
    if (!scenes) {
        ShutdownRuntime();
        return;
    }
    if (scenes->IsLoading()) {
        TrackSceneLoading([this] { Disconnect(); });
        return;
    }
    // Main is already loaded, so there is no scene change to wait for. This path skips FinishMatch
    // and ShutdownRuntime.
    if (scenes->LoadedScene() == SceneType::Main) {
        ReturnToLobby();
        ReleaseMatchLock();
        return;
    }
    // Read now and captured by value, because the action below runs after Main has loaded, when
    // the current scene may be a different one.
    const SceneName current = scenes->CurrentSceneName();
    Info("Current scene: " + ToString(current) + ", scene type: " + TypeName(scenes->CurrentScene()));
    // The watch is registered before FinishMatch, which can start the load of the main menu;
    // subscribing afterwards could miss the change event.
    if (scenes->CurrentScene() == SceneType::Gameplay) {
        TrackReturnToLobby([this, current] {
            if (SceneManager* s = Scenes()) s->UnloadScene(current);
        });
    }
    Info("Trying to finish the match and disconnect...");
    OpenDisconnectPopup(0);
    FinishMatch();
    ShutdownRuntime();
}

void DisconnectManager::TrackSceneLoading(std::function<void()> action) {
    Info("Tracking scene loading..., _useHardReturnToLobby = " + Bool(_useHardReturnToLobby) +
         " _hardReturnRoutine = " + (_hardReturnRoutine ? "running" : "null"));
    // Both trackers share this action and _trackingToken, so a new tracking replaces the one
    // before it and at most one is pending.
    _onSceneLoaded = std::move(action);
    SceneManager* scenes = Scenes();
    if (!scenes) return;
    if (_trackingToken) scenes->OnSceneChangeComplete.Unsubscribe(_trackingToken);
    std::weak_ptr<int> alive = _alive;
    _trackingToken = scenes->OnSceneChangeComplete.Subscribe(
        [this, alive] {
            if (alive.expired()) return;
            SceneManager* s = Scenes();
            Info("The " + (s ? TypeName(s->LoadedScene()) : std::string()) + " scene loaded!");
            // A scene change has arrived, so the pending restart popup is cancelled.
            _hardReturnRoutine = Utilities::KillSequence(_hardReturnRoutine);
            if (s) s->OnSceneChangeComplete.Unsubscribe(_trackingToken);
            _trackingToken = 0;
            // The token and the stored action are cleared before the call, because an action may
            // set up a new tracking; clearing them afterwards would wipe that one out.
            auto action = std::move(_onSceneLoaded);
            _onSceneLoaded = nullptr;
            if (action) action();
        },
        this);
    // A timer that is already running is kept, so repeated calls do not push the popup back beyond
    // its 2 s delay.
    if (_useHardReturnToLobby && !_hardReturnRoutine) {
        _hardReturnRoutine = Utilities::DoActionDelayed(
            [this, alive] {
                if (alive.expired()) return;
                // Drops the handle of the finished timer; otherwise the check above could take it
                // for a running one and not start another.
                _hardReturnRoutine = {};
                if (LobbyIsOnTop()) {
                    Engine::Debug::LogError("Skipped showing the error popup.");
                    return;
                }
                Engine::Debug::LogError("Showing the error popup.");
                ShowRestartPopup();
            },
            2.0f);
    }
}

void DisconnectManager::TrackReturnToLobby(std::function<void()> action) {
    Info("Tracking returning to Lobby...");
    _onSceneLoaded = std::move(action);
    SceneManager* scenes = Scenes();
    if (!scenes) return;
    if (_trackingToken) scenes->OnSceneChangeComplete.Unsubscribe(_trackingToken);
    std::weak_ptr<int> alive = _alive;
    _trackingToken = scenes->OnSceneChangeComplete.Subscribe(
        [this, alive] {
            if (alive.expired()) return;
            SceneManager* s = Scenes();
            if (!s) return;
            Info("The " + TypeName(s->LoadedScene()) + " scene loaded!");
            // A change to another scene keeps the subscription, so the watch goes on until Main is
            // the loaded scene.
            if (s->LoadedScene() != SceneType::Main) return;
            s->OnSceneChangeComplete.Unsubscribe(_trackingToken);
            _trackingToken = 0;
            auto action = std::move(_onSceneLoaded);
            _onSceneLoaded = nullptr;
            if (action) action();
            StopTracking();
            // With false, screens that are already open and the fader are left as they are.
            OpenLobby(false);
            Info("Updating user data...");
            RefreshUserData();
        },
        this);
}

void DisconnectManager::ReturnToLobby() {
    SceneManager* scenes = Scenes();
    if (!scenes) return;
    Info("Opening Lobby. Current/Preloaded/Loaded scenes = " + TypeName(scenes->CurrentScene()) + "/" +
         TypeName(scenes->PreloadedScene()) + "/" + TypeName(scenes->LoadedScene()));
    const SceneName current = scenes->CurrentSceneName();
    // Main can be loaded while a gameplay scene is still the current one. That leftover is
    // unloaded, but the name check keeps MainScene itself from being unloaded.
    if (scenes->CurrentScene() == SceneType::Gameplay && current != SceneName::MainScene) {
        Info("Trying to unload the scene: " + ToString(current));
        scenes->UnloadScene(current, [current] { Info(ToString(current) + " Unloaded!"); });
    }
    scenes->StopSceneLoading();
    OpenLobby(true);
    StopTracking();
    // Opened last, after OpenLobby has closed the other screens, and given 2 s before it hides
    // itself.
    OpenDisconnectPopup(2);
}

// ---- What the watchdog reads and asks of the game -------------------------------------------------

const DebugSettings* DisconnectManager::Settings() const {
    auto* root = Model::AppModel::InstanceIfAny();
    return root ? root->DebugSettings() : nullptr;
}

bool DisconnectManager::HasInternet() const { return Utilities::HasInternet(); }

// A missing network manager counts as not running, which ActivityCheck then treats as inactivity.
bool DisconnectManager::IsRuntimeRunning() const {
    NetworkManager* network = NetworkManager::Instance();
    return network && network->IsRunning();
}

bool DisconnectManager::LoadedGameplay() const {
    NetworkManager* network = NetworkManager::Instance();
    return network && network->LoadedGameplay();
}

int DisconnectManager::MatchSettingsStartLimit() const {
    auto* gameplay = OptionalService<GameplayManager>();
    // The fallback of 40 s applies while no gameplay manager is registered, which can be the case
    // when the limit is computed before the match scene exists.
    return gameplay ? gameplay->Settings().matchStartLimit : 40;
}

void DisconnectManager::OpenDisconnectPopup(float hideAfter) {
    auto* popups = OptionalService<NotificationManager>();
    if (!popups) return;
    Dialogs::DialogStatePtr state;
    // With hideAfter at 0 the state stays null, so the popup is opened without a hide time.
    if (hideAfter > 0) state = std::make_shared<Dialogs::DisconnectDialogState>(hideAfter);
    popups->Open(Dialogs::DialogTypeId::DisconnectDialog, state);
}

void DisconnectManager::FinishMatch() {
    // The match's own finish, with the lobby in place of the results.
    auto* gameplay = OptionalService<GameplayManager>();
    if (gameplay != nullptr && gameplay->FinishAndShowResults(false, true, true, false, true, false)) return;
    // No match to finish here (not in a gameplay scene): the way back is the main menu itself.
    if (SceneManager* scenes = Scenes()) scenes->TryLoadMainMenu();
}

void DisconnectManager::ShutdownRuntime() {
    if (NetworkManager* network = NetworkManager::Instance()) network->Shutdown();
}

void DisconnectManager::ReleaseMatchLock() {
    BackendDirectAPI::StartMatch(false, nullptr, nullptr);
}

void DisconnectManager::OpenLobby(bool closeScreens) {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs) {
        // Closing comes before opening, or the lobby dialog would be closed with the rest.
        if (closeScreens) dialogs->CloseAll();
        dialogs->Open(Dialogs::DialogTypeId::LobbyDialog);
    }
    if (!closeScreens) return;
    if (auto* fade = OptionalService<Core::Managers::FadeManager>()) {
        if (auto* context = fade->FadeContext()) context->FadeOut(1);
    }
}

// The front of the chain is taken as the top dialog. A missing dialog manager or an empty chain
// gives false, and the delayed action in TrackSceneLoading then shows the restart popup.
bool DisconnectManager::LobbyIsOnTop() const {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return false;
    auto chain = dialogs->GetDialoguesChain();
    return !chain.empty() && chain.front() == Dialogs::DialogTypeId::LobbyDialog;
}

void DisconnectManager::ShowRestartPopup() {
    auto* popups = OptionalService<NotificationManager>();
    if (!popups) return;
    auto* localization = OptionalService<LocalizationManager>();
    // Without a localization service the translation key itself becomes the button text, so the
    // popup can still be shown.
    std::string exitText = localization ? localization->GetTranslation("gameplay_menu_exit") : "gameplay_menu_exit";
    auto state = std::make_shared<Dialogs::ErrorDialogState>(
        "Seems like something went wrong. Please, restart the game!", [] { Engine::Application::Quit(); }, std::string(), nullptr,
        exitText);
    popups->Open(Dialogs::DialogTypeId::ErrorDialog, state);
}

void DisconnectManager::RefreshUserData() {
    auto* data = OptionalService<DataManager>();
    if (!data) return;
    // Both outcomes are only logged. The lobby has been opened before this request is made, so a
    // failure does not hold up the return.
    data->UpdateUserData([](const DataManager::Payload&) { Info("User data updated."); },
                         [](const BackendError&) { Engine::Debug::LogError("Failed to update the user data :("); });
}

}  // namespace Marvane
