/*
 * Turns kills and event requests into toasts and plays them one after another in a single view.
 * Init hooks the kart, scene and round events: a scene change finds the canvas, a round start
 * loads the view, and the own kart's statistics feed kills into Add. AddImpl filters and queues,
 * and ShowNext starts a toast only when the round runs, the view is not loading and no other toast
 * is showing. ShowRoutine calls ShowNext again at its end, which keeps the queue moving. A
 * finished round or the own kart's death empties the queue.
 */
#include "matchui/BattleNotificationManager.h"

#include <exception>
#include <string>

#include "app/DataManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/widgets/SafeArea.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/KartStatistics.h"
#include "match/MatchPlayerData.h"
#include "match/SpectatorModeController.h"
#include "matchui/BattleNotificationDialogContext.h"
#include "matchui/BattleNotificationDialogState.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewTemplates.h"

namespace UI::BattleNotification {

using Marvane::KillEventTypeId;
using TarnwellKartPhysics::Kart;

namespace {
// Used both to load the template and to instantiate it, so the two steps always name the same
// view.
const std::string kViewName = "BattleNotificationDialog";
}

BattleNotificationManager::BattleNotificationManager() = default;
BattleNotificationManager::~BattleNotificationManager() = default;

// Services are looked up once and may be missing; the pointers stay null then, and their users
// check for that.
void BattleNotificationManager::Init() {
    using Marvane::ServiceLocator;
    _kartManager = ServiceLocator::TryGet<Marvane::KartManager>();
    _tutorialManager = ServiceLocator::TryGet<Marvane::TutorialManager>();
    _gameplayManager = ServiceLocator::TryGet<Marvane::GameplayManager>();
    _sceneManager = ServiceLocator::TryGet<Marvane::SceneManager>();
    _dataManager = ServiceLocator::TryGet<Marvane::DataManager>();
    // Each handler captures this weak pointer beside the raw this. It expires when Dispose
    // replaces _alive or the manager is destroyed, so a late event returns before touching the
    // manager.
    std::weak_ptr<int> alive = _alive;
    if (_kartManager != nullptr)
        _spawnedToken = _kartManager->OnMyKartSpawned.Subscribe([this, alive](Kart* kart) {
            if (!alive.expired()) OnMyKartSpawned(kart);
        });
    if (_sceneManager != nullptr)
        _sceneToken = _sceneManager->OnSceneChanged.Subscribe([this, alive] {
            if (!alive.expired()) OnSceneChanged();
        });
    if (_gameplayManager != nullptr) {
        _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([this, alive] {
            if (!alive.expired()) OnRoundStarted();
        });
        _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe(
            [this, alive](const Marvane::LeaderboardsItemModel&, const std::vector<Marvane::LeaderboardsItemModel>&) {
                if (!alive.expired()) OnRoundFinished();
            });
    }
    // The show-all setting is read from the player signed in at each request, not bound here:
    // the registry starts before sign-in, and a new sign-in replaces the player mirror.
}

void BattleNotificationManager::Dispose() {
    // The routine is stopped first because it would otherwise resume after its wait and use the
    // state cleared below.
    _currentProcess = Marvane::Utilities::KillCoroutine(_currentProcess);
    _context.Reset();
    // Both unsubscribe helpers need the stored service and kart pointers, so the order matters if
    // those are ever cleared here too.
    UnsubscribeFromDeaths();
    UnsubscribeFromKart();
    if (_kartManager != nullptr) _kartManager->OnMyKartSpawned.Unsubscribe(_spawnedToken);
    if (_sceneManager != nullptr) _sceneManager->OnSceneChanged.Unsubscribe(_sceneToken);
    if (_gameplayManager != nullptr) {
        _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
        _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    }
    _spawnedToken = _sceneToken = _roundStartedToken = _roundFinishedToken = 0;
    // A load still under way no longer matches _viewLoad when it completes, so its handler does
    // nothing.
    _viewLoad.reset();
    // Replacing the object expires the weak pointers held by earlier handlers, while a later Init
    // can hand out new ones.
    _alive = std::make_shared<int>(0);
}

// Reads the setting afresh on each call and also stores it in the field. With no user signed in it
// is false.
bool BattleNotificationManager::ShowAllBattleNotifications() {
    ::Model::User* user = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    _showAllBattleNotifications = user != nullptr && user->SettingsDataContainer().AdditionalSettings.showAllBattleNotifications;
    return _showAllBattleNotifications;
}

// Returns a pointer into the static data, or null when none is loaded. The loader's data is used
// only without a DataManager.
const ::Model::StaticDatas::HUDSettingObject* BattleNotificationManager::HudSettings() const {
    const auto* staticData = _dataManager != nullptr ? _dataManager->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    return staticData != nullptr ? &staticData->HUDSettingsData() : nullptr;
}

// ---- Scenes and rounds ------------------------------------------------------------------------

void BattleNotificationManager::OnSceneChanged() {
    Engine::GameObject* canvasObject = Engine::GameObject::Find(Marvane::Dialogs::DialogManager::DialogsCanvasName);
    if (canvasObject == nullptr) {
        Engine::Debug::LogError("DialogsCanvas not found!");
        // This flag makes OnRoundStarted skip loading a view and AddImpl drop requests until a
        // scene with the canvas comes.
        _dialogsCanvasMissing = true;
        _dialogsSafeArea.Reset();
        _canvas.Reset();
        return;
    }
    _dialogsCanvasMissing = false;
    _dialogsSafeArea = canvasObject->GetComponentInChildren<Marvane::SafeArea>(true);
    // Kept for views that ignore the safe area and are moved directly under the canvas.
    _canvas = canvasObject->GetComponent<Engine::UI::Canvas>();
}

void BattleNotificationManager::OnRoundStarted() {
    _feedEnabled = true;
    // Must run while _deathController still holds the earlier controller; the condition below
    // overwrites the pointer, even with null.
    UnsubscribeFromDeaths();
    if (_kartManager != nullptr && (_deathController = _kartManager->DeathController()) != nullptr) {
        std::weak_ptr<int> alive = _alive;
        _deathController->OnDeath.Subscribe(
            [this, alive](Kart* kart) {
                if (!alive.expired()) OnOutOfMatch(kart);
            },
            this);
    }
    if (Marvane::NetworkManager::IsMatchmakingServer() || _dialogsCanvasMissing) return;
    // A view left from an earlier round of the same scene makes way for the new one.
    if (Context* old = _context.Get()) Engine::Object::Destroy(old->gameObject());
    _context.Reset();
    auto request = Engine::Resources::LoadAsync(kViewName);
    // The stored request has two uses: while it is set, ShowNext leaves toasts in the queue, and
    // the completion handler compares against it.
    _viewLoad = request;
    std::weak_ptr<int> alive = _alive;
    // The handler is stored inside the request, so a strong pointer here would make the request
    // keep itself alive.
    std::weak_ptr<Engine::ResourceRequest> weak = request;
    request->completed.Subscribe([this, alive, weak](Engine::AsyncOperation&) {
        auto loaded = weak.lock();
        // Only the latest load may build a view. If a second round starts before the first load is
        // done, the first request differs from _viewLoad and is ignored.
        if (alive.expired() || loaded == nullptr || loaded != _viewLoad) return;
        OnViewLoaded(*loaded);
    });
}

void BattleNotificationManager::OnViewLoaded(const Engine::ResourceRequest& request) {
    // Cleared first because ShowNext at the end of this method returns while a load is pending.
    // The caller still holds the request, so the reference stays valid.
    _viewLoad.reset();
    Marvane::SafeArea* safeArea = _dialogsSafeArea.Get();
    if (!request.found || safeArea == nullptr) {
        if (!request.found) Engine::Debug::LogError("BattleNotificationManager: no view template " + kViewName);
        return;
    }
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(kViewName, safeArea->transform());
    Context* context = view != nullptr ? view->GetComponent<Context>() : nullptr;
    if (context == nullptr) {
        // An instance without the toast component is of no use and would stay under the safe area,
        // so it is removed.
        if (view != nullptr) Engine::Object::Destroy(view);
        Engine::Debug::LogError("BattleNotificationManager: the view template " + kViewName + " has no toast view model");
        return;
    }
    // Such a view is moved from the safe area to the canvas itself and stretched, so it covers the
    // whole canvas.
    if (context->IgnoreSafeArea())
        if (Engine::UI::Canvas* canvas = _canvas.Get())
            if (auto* rect = dynamic_cast<Engine::RectTransform*>(context->transform())) {
                rect->SetParent(canvas->transform(), false);
                rect->pivot = {0.5f, 0.5f};
                rect->Stretch();
            }
    // Given before the first Enable, so the view reads the own kart from the same service as this
    // manager.
    context->UseKartManager(_kartManager);
    _context = context;
    // The view stays disabled until a toast needs it; ShowNext enables it each time.
    context->Disable();
    // Toasts asked for before the view was there show now.
    ShowNext();
}

// One last-victim toast per match: a request made before the next round belongs to that round.
void BattleNotificationManager::OnRoundFinished() {
    _shownLastVictim = false;
    Stop();
}

void BattleNotificationManager::OnOutOfMatch(Kart* kart) {
    // The controller reports deaths of other karts too; only the own one ends the feed.
    if (kart == nullptr || !kart->IsMyVehicle) return;
    Engine::Debug::Log("My Player is dead, stopping feed!");
    UnsubscribeFromDeaths();
    Stop();
}

// The routine of a toast on screen is not ended here. It runs out its waits and then calls
// ShowNext, which does nothing while the queue is empty.
void BattleNotificationManager::Stop() {
    _queue.clear();
    // From here no kills arrive until the own kart spawns again. Direct calls to Add still pass
    // through the checks in AddImpl.
    UnsubscribeFromKart();
    if (Context* view = _context.Get()) view->Disable();
    _feedEnabled = false;
}

void BattleNotificationManager::UnsubscribeFromDeaths() {
    // Only while it is still the match's controller: a finished match's one may be gone.
    if (_deathController != nullptr && _kartManager != nullptr && _kartManager->DeathController() == _deathController)
        _deathController->OnDeath.UnsubscribeOwner(this);
    // Cleared in either case, so a controller that is gone is not used later.
    _deathController = nullptr;
}

// ---- The own kart ---------------------------------------------------------------------------

void BattleNotificationManager::OnMyKartSpawned(Kart* kart) {
    if (kart == nullptr) return;
    // Each spawn subscribes anew. Dropping the earlier kart first keeps a kill from being queued
    // twice when the same kart is reported again.
    UnsubscribeFromKart();
    _myKart = kart;
    std::weak_ptr<int> alive = _alive;
    kart->OnInitialized.Subscribe([] { Engine::Debug::Log("SCORE: OnInitializedHandler"); }, this);
    kart->Statistics.OnKillRegistered.Subscribe(
        [this, alive](const Marvane::KartKillEventsParam& kill) {
            if (!alive.expired()) OnKillRegistered(kill);
        },
        this);
}

void BattleNotificationManager::UnsubscribeFromKart() {
    // The handle reads as none once the kart is destroyed, and there is then nothing to
    // unsubscribe from.
    if (Kart* kart = _myKart.Get()) {
        kart->OnInitialized.UnsubscribeOwner(this);
        kart->Statistics.OnKillRegistered.UnsubscribeOwner(this);
    }
    _myKart.Reset();
}

// The own kart's statistics see every kill of the match; other players' kills pass the gate
// only with the show-all setting.
void BattleNotificationManager::OnKillRegistered(const Marvane::KartKillEventsParam& kill) {
    BattleNotificationState request;
    // AddImpl takes the source as the owner of the request, so a kill by the own kart passes even
    // with the show-all setting off.
    request.EventSource = kill.Killer;
    request.KartKillEventsParam = kill;
    Add(request);
}

// ---- Requests -------------------------------------------------------------------------------

void BattleNotificationManager::Add(const BattleNotificationState& state) {
    try {
        AddImpl(state);
    } catch (const std::exception& e) {
        // No stack trace reaches a caught exception here; its type stands in for it.
        Engine::Debug::LogError(std::string("<color=yellow>BattleNotificationManager.Add -> handled exception:</color> ") +
                                e.what() + ", Stack: " + typeid(e).name());
    }
}

// A defeated player counts as out unless spectating: isDefeated with IsSpectator set gives false,
// so a spectator still gets toasts. Without a registry or own player data nobody counts as out.
bool BattleNotificationManager::IsMyPlayerOut() const {
    if (_gameplayManager == nullptr) return false;
    Marvane::PlayersRegistry* registry = _gameplayManager->PlayersRegistry();
    Marvane::MatchPlayerData* mine = registry != nullptr ? registry->MyPlayerData() : nullptr;
    if (mine == nullptr || !mine->PlayerStatistics.isDefeated) return false;
    Marvane::SpectatorModeController* spectating = _gameplayManager->SpectatorModeController();
    return spectating == nullptr || !spectating->IsSpectator;
}

void BattleNotificationManager::AddImpl(const BattleNotificationState& state) {
    if (Marvane::NetworkManager::IsMatchmakingServer() || _dialogsCanvasMissing) return;
    const auto& kill = state.KartKillEventsParam;
    // Only the first event decides. A list that starts with LastVictim counts as a last-victim
    // request, while one that has it in second place is treated as an ordinary kill.
    const bool lastVictim = kill && !kill->Events.empty() && kill->Events.front() == KillEventTypeId::LastVictim;
    if (lastVictim) {
        if (_shownLastVictim) return;
        // A last-victim request skips the own-or-show-all check below, so it is shown whoever made
        // the kill. The flag stays set until the round finishes.
        _shownLastVictim = true;
    } else {
        const bool own = state.EventSource != nullptr && state.EventSource->IsMyVehicle;
        if (!ShowAllBattleNotifications() && !own) return;
    }
    if (IsMyPlayerOut()) return;

    if (kill) {
        const auto* hud = HudSettings();
        // One request can give several toasts, in the order of its events. With three kinds of
        // which two have an icon row, two toasts are queued; without HUD settings there are none.
        for (KillEventTypeId kind : kill->Events) {
            bool hasIcon = false;
            if (hud != nullptr)
                for (const Marvane::BattleNotificationIcon& row : hud->battleNotifications)
                    if (row.killEvent == kind) {
                        hasIcon = true;
                        break;
                    }
            if (!hasIcon) continue;
            auto toast = std::make_shared<BattleNotificationDialogState>();
            // Each toast carries a single kind. SetKillEvent also takes handles to both karts,
            // which may leave while the toast waits.
            toast->SetKillEvent(Marvane::KartKillEvent(kind, kill->Killer, kill->Victim, kill->Reason));
            _queue.push_back(std::move(toast));
        }
    } else if (state.BoxPoints) {
        auto toast = std::make_shared<BattleNotificationDialogState>();
        toast->EventSource = state.EventSource;
        toast->BoxPoints = state.BoxPoints;
        _queue.push_back(std::move(toast));
    } else if (state.EventItemInteraction) {
        auto toast = std::make_shared<BattleNotificationDialogState>();
        toast->EventSource = state.EventSource;
        toast->EventItemInteraction = state.EventItemInteraction;
        _queue.push_back(std::move(toast));
    }
    // Called even when nothing was queued just now; it then starts an older waiting toast if the
    // manager is idle.
    ShowNext();
}

void BattleNotificationManager::ShowNext() {
    // Toasts that fail these checks stay queued and are tried again on the next call, which comes
    // from a new request, a loaded view or the end of the current toast.
    if (_gameplayManager == nullptr || !_gameplayManager->RoundStarted() || _currentProcess.IsRunning() || _queue.empty()) return;
    // The match's view is still loading: the toasts wait for it.
    if (_viewLoad != nullptr) return;
    std::shared_ptr<BattleNotificationDialogState> toast = std::move(_queue.front());
    // The toast leaves the queue before the view is checked, so without a view it is dropped with
    // a log entry and does not block those behind it.
    _queue.pop_front();
    Context* view = _context.Get();
    if (view == nullptr) {
        Engine::Debug::LogError("Battle Notifications context is null!");
        return;
    }
    // Enable must precede Init: it restores the alpha that the last fade took to 0 and makes the
    // view active before it is filled.
    view->Enable();
    view->Init(Marvane::Dialogs::DialogTypeId::BattleNotificationDialog, toast);
    // The stored handle marks the manager as busy. The routine gets the view as a handle because a
    // new round may destroy it during the waits.
    _currentProcess = Marvane::Utilities::StartCoroutine(ShowRoutine(Engine::Ref<Context>(view)));
}

Engine::Routine BattleNotificationManager::ShowRoutine(Engine::Ref<Context> view) {
    if (Context* shown = view.Get()) Tweening::DOShakePosition(shown->transform(), 1.0f, 15.0f, 10, 90.0f, false, true);
    // The current toast has already left the queue, so this asks whether others wait behind it.
    // With the 0.5 s fade a toast takes 4.5 s, or 5 s when it is the last: three queued together
    // take 4.5 + 4.5 + 5 = 14 s. The choice is made once, so a toast added during the wait does
    // not shorten it.
    co_await Engine::WaitForSeconds(_queue.empty() ? 4.5f : 4.0f);
    // Read again after the wait, since the view may have been destroyed meanwhile.
    if (Context* shown = view.Get())
        shown->FadeOut(
            [view] {
                if (Context* faded = view.Get()) faded->Disable();
            },
            0.5f);
    // Matches the fade's duration; change both together, or the next toast would start during the
    // fade or after a gap.
    co_await Engine::WaitForSeconds(0.5f);
    // This routine is still running here, so its handle must be cleared first or ShowNext would
    // take the manager for busy and stop the chain.
    _currentProcess = {};
    ShowNext();
}

}  // namespace UI::BattleNotification
