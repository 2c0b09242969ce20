/*
 * Runs the guided match as a list of nine steps on the tutorial's steps controller. Start hooks
 * the scene and round events and loads the scene; the finished scene change builds the list, the
 * end of the countdown starts it, and its completion leads to the match results. What belongs to
 * one list lives in a Build object: callbacks hold it weakly and test it before acting, so those
 * left from a stopped list do nothing. Step functions find their step by position, so the order of
 * adding is binding.
 */
#include "matchui/tutorial/TutorialSectionGameplay.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/model/User.h"
#include "combat/ItemGiver.h"
#include "combat/LootboxGiver.h"
#include "combat/PowerupsController.h"
#include "karts/BrakingOption.h"
#include "karts/Kart.h"
#include "karts/KartAIControllerTutorial.h"
#include "karts/KartJoysticks.h"
#include "match/DeathControllerTutorial.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesControllerTutorial.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/tutorial/HintArrow.h"
#include "matchui/tutorial/TutorialControlSelectionDialogContext.h"
#include "matchui/tutorial/TutorialLootboxSpawner.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialObjects.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "netsession/NetworkManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

using Dialogs::DialogTypeId;
using TarnwellKartPhysics::Kart;

namespace {

// Overlay arrow offset of the shooting and booster steps, in canvas units.
constexpr float Y_OFFSET_SHOOT = 60;
// The highlight tag of the booster control.
constexpr int BOOSTER_HIGHLIGHT_INDEX = 7;
// Passed explicitly for the station's exit control. The nitro pickup step is still running at that
// moment, and -1 would resolve to that step's own index, which has already been used to light the
// nitro item.
constexpr int STATION_BACK_HIGHLIGHT_INDEX = 6;

TarnwellKartPhysics::HUDDialogContext* Hud() { return TarnwellKartPhysics::HUDDialogContext::Instance(); }

::Model::User* UserOf(DataManager* data) {
    // A null argument falls back to the registry, so a data service that was registered after Init
    // is still found.
    if (data == nullptr) data = OptionalService<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}

// A null kart and one without Health both count as not alive. The shooting step waits for the
// negation and so completes in either case, while the zone step stays open.
bool Alive(const Kart* kart) { return kart != nullptr && kart->Health != nullptr && kart->Health->IsAlive(); }

}  // namespace

// The services it listened to may be gone by now (the registry disposes them first); the
// tutorial service's Stop or Dispose is where its subscriptions end.
TutorialSectionGameplay::~TutorialSectionGameplay() = default;

void TutorialSectionGameplay::Init() {
    TutorialSectionBase::Init();
    Type = TutorialSectionType::Gameplay;
    NextStage = TutorialSectionType::None;
    _notificationManager = OptionalService<NotificationManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _sceneManager = OptionalService<SceneManager>();
    _dataManager = OptionalService<DataManager>();
    _kartManager = OptionalService<KartManager>();
}

// A stop of the tutorial ends a lesson that was still running: its hooks and timers go.
void TutorialSectionGameplay::Dispose() {
    // StopBuild needs the build object to reach its timers and hooks, so the reset has to follow
    // it. Dropping the object then expires the weak references that popup callbacks may still
    // hold.
    StopBuild();
    _build.reset();
    UnsubscribeSceneAndRound();
    UnsubscribeRevive();
    UnsubscribeSteps();
}

// ---- Start and the match's events ---------------------------------------------------------------

void TutorialSectionGameplay::Start() {
    if (_dialogManager) _dialogManager->CloseAll();
    if (_gameplayManager) _gameplayManager->SetMode(Enumerators::GameplayMode::Tutorial);
    if (::Model::User* user = UserOf(_dataManager)) user->SettingsDataContainer().ResetForTutorial();
    // Subscribed before the load is requested, so the scene's completion is noticed however soon
    // it is reported.
    SubscribeSceneAndRound();
    if (_sceneManager) _sceneManager->LoadSinglePlayerGameScene(true);
    if (_tutorialManager && _tutorialManager->CurrentTutorialStage().CurrentState() == TutorialStageState::Replayed)
        _tutorialManager->SetUpTutorialDriver();
}

void TutorialSectionGameplay::SubscribeSceneAndRound() {
    // Makes a repeated Start harmless: without this the stored tokens would be overwritten, the
    // earlier handlers could no longer be removed, and one scene change would build the list
    // twice.
    UnsubscribeSceneAndRound();
    _sceneSubscribed = true;
    std::weak_ptr<int> alive = _alive;
    if (_sceneManager)
        _sceneToken = _sceneManager->OnSceneChangeComplete.Subscribe([this, alive] {
            if (!alive.expired()) SceneChangeCompleteHandler();
        });
    if (_gameplayManager) {
        _roundStartToken = _gameplayManager->OnRoundStartCountdownFinished.Subscribe([this, alive] {
            if (!alive.expired()) RoundStartedHandler();
        });
        _roundFinishToken = _gameplayManager->OnRoundFinished.Subscribe(
            [this, alive](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
                if (!alive.expired()) RoundFinishedHandler();
            });
    }
}

void TutorialSectionGameplay::UnsubscribeSceneAndRound() {
    if (!_sceneSubscribed) return;
    _sceneSubscribed = false;
    if (_sceneManager) _sceneManager->OnSceneChangeComplete.Unsubscribe(_sceneToken);
    if (_gameplayManager) {
        _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_roundStartToken);
        _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishToken);
    }
    _sceneToken = _roundStartToken = _roundFinishToken = 0;
}

void TutorialSectionGameplay::UnsubscribeRevive() {
    if (_reviveToken == 0) return;
    // The cast gives null when there is no death controller or it is of another kind; then there
    // is nothing to unsubscribe from and just the token is cleared. A token of 0 means that no
    // revive hook is held.
    if (_kartManager)
        if (auto* deaths = dynamic_cast<DeathControllerTutorial*>(_kartManager->DeathController()))
            deaths->OnRevive.Unsubscribe(_reviveToken);
    _reviveToken = 0;
}

void TutorialSectionGameplay::UnsubscribeSteps() {
    if (!_stepsSubscribed) return;
    _stepsSubscribed = false;
    if (TutorialStepsController* steps = _tutorialManager ? _tutorialManager->StepsController() : nullptr) {
        steps->OnStepsCompleted.UnsubscribeOwner(this);
        steps->OnStepCompleted.UnsubscribeOwner(this);
    }
}

void TutorialSectionGameplay::SceneChangeCompleteHandler() {
    if (!_tutorialManager || !_tutorialManager->IsTutorial()) return;
    TutorialStepsController* steps = _tutorialManager->StepsController();
    // The event reports other scenes too. Arriving in one of them means the match was left, so the
    // steps and the build's timers stop. The scene hook stays, and a later arrival in the gameplay
    // scene builds a fresh list.
    if (!_sceneManager || _sceneManager->CurrentScene() != SceneType::Gameplay) {
        if (steps) steps->Stop();
        StopBuild();
        return;
    }
    InitGameplaySteps();
    std::weak_ptr<int> alive = _alive;
    // The list is ready before the message appears, and the player registry is initialised once
    // the message is dismissed. The server is looked up at that point instead of being captured,
    // because the session may have ended while the popup was open.
    Message("tutorial_text_message_3", [alive] {
        if (alive.expired()) return;
        NetworkManager* network = NetworkManager::Instance();
        if (ServerNetworkManager* server = network ? network->Server() : nullptr) server->InitPlayersRegistry();
    });
}

void TutorialSectionGameplay::RoundStartedHandler() {
    if (!_tutorialManager || !_tutorialManager->IsTutorial()) return;
    // The list was filled when the scene finished loading and begins to run here, after the
    // countdown. Starting it earlier would put the first step in front of a round that has not
    // begun.
    if (TutorialStepsController* steps = _tutorialManager->StepsController()) steps->Start();
}

void TutorialSectionGameplay::RoundFinishedHandler() {
    if (!_tutorialManager || !_tutorialManager->IsTutorial()) return;
    if (_notificationManager) _notificationManager->CloseSpecificDialog(DialogTypeId::TutorialInfoDialog);
    // Dropped with the round, because a revive after its end would otherwise rebuild and restart
    // the list over the results.
    UnsubscribeRevive();
}

void TutorialSectionGameplay::KartRevivedHandler(Kart* kart) {
    // Revives of the bot pass through the same event and are ignored; the player's own kart alone
    // starts the lesson over.
    if (kart != nullptr && kart == MyKart()) RestartGameplaySteps();
}

void TutorialSectionGameplay::RestartGameplaySteps() {
    // The controller stops before the build, so no step is running while its hooks are removed.
    // The objectives are then stopped and updated ahead of the new list, whose zone step reads the
    // current objective. Start is called at the end of this method because the usual starter,
    // RoundStartedHandler, answers the opening countdown and not a revive.
    if (TutorialStepsController* steps = _tutorialManager ? _tutorialManager->StepsController() : nullptr) steps->Stop();
    StopBuild();
    if (ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr) {
        objectives->Stop();
        objectives->UpdateObjectives();
    }
    InitGameplaySteps();
    if (TutorialStepsController* steps = _tutorialManager ? _tutorialManager->StepsController() : nullptr) steps->Start();
}

void TutorialSectionGameplay::OnStepCompletedHandler(const TutorialStepPtr&) {
    // Keeps the stage's step index level with the list, which is what lets -1 in TriggerOverlay
    // stand for the running step's highlight tag.
    if (_tutorialManager) _tutorialManager->CurrentTutorialStage().NextStep();
}

void TutorialSectionGameplay::AllStepsCompletedHandler() {
    // The handler takes itself off first, so finishing this list cannot bring it here a second
    // time.
    UnsubscribeSteps();
    TarnwellKartPhysics::KartJoystick::IsEnabled = true;
    UnsubscribeSceneAndRound();
    if (!_tutorialManager) return;
    TutorialStage& stage = _tutorialManager->CurrentTutorialStage();
    // Read before the state is changed and kept for later: a replayed stage stays Replayed, any
    // other becomes Finished, and the settings are switched back for a replay alone.
    const bool replayed = stage.CurrentState() == TutorialStageState::Replayed;
    if (!replayed) stage.SetCurrentTutorialState(TutorialStageState::Finished);
    if (stage.CurrentTutorialSection() != TutorialSectionType::Gameplay) return;
    SetMyKartState(false, false, -1);
    if (replayed)
        if (::Model::User* user = UserOf(_dataManager)) user->SettingsDataContainer().SwitchBackAfterTutorial();
    GameplayManager* gameplay = _gameplayManager;
    // Captures the gameplay service and not this section, so it can run directly or from the
    // message's callback.
    auto finish = [gameplay] {
        if (gameplay) gameplay->FinishAndShowResults(false, false, false, false, false, false);
    };
    // A skipped lesson goes straight to the results; otherwise they wait until the closing message
    // has been dismissed.
    if (_tutorialManager->SkipState()) {
        finish();
        return;
    }
    std::weak_ptr<int> alive = _alive;
    Message("tutorial_text_message_11", [alive, finish] {
        if (!alive.expired()) finish();
    });
}

// ---- The own kart ---------------------------------------------------------------------------------

Kart* TutorialSectionGameplay::MyKart() const {
    // The registry is asked again when the kart service was absent at Init; a null result means
    // that there is no own kart at the moment, which callers have to accept.
    KartManager* karts = _kartManager ? _kartManager : OptionalService<KartManager>();
    return karts ? karts->MyKart() : nullptr;
}

void TutorialSectionGameplay::SetMyKartState(bool invincible, bool canMove, float duration) {
    // The flags go in the order invincible, can-move: (false, false) halts a kart that can be
    // hurt, (false, true) lets it go again. Without an own kart nothing happens.
    if (Kart* kart = MyKart()) kart->SetVehicleStatus(Kart::Status(invincible, canMove), duration);
}

void TutorialSectionGameplay::StopMyKart() {
    SetMyKartState(false, false, -1);
    if (Kart* kart = MyKart()) {
        // Written directly in addition to the status, so the kart neither accepts driving nor
        // carries its remaining speed on from the moment of the stop.
        kart->VehicleStatus.CanMove = false;
        kart->velMag = 0;
    }
}

// The flag alone would leave the body locked by the stop's status, and the kart standing.
void TutorialSectionGameplay::LetMyKartDrive(bool alsoNewStatus) {
    if (Kart* kart = MyKart()) {
        kart->VehicleStatus.CanMove = true;
        // Sets the whole constraint set to the rotation lock, which releases a locked position
        // while rotation stays frozen.
        if (Engine::Rigidbody* body = kart->rb.Get()) body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    }
    // False is passed where a later event brings the new status: the first shot in the shooting
    // step and the booster's use in the nitro step. Where no such event follows, callers pass
    // true.
    if (alsoNewStatus) SetMyKartState(false, true, -1);
}

void TutorialSectionGameplay::SetObjectiveArrowState(bool visible) {
    if (ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr)
        objectives->SetArrowVisible(visible);
}

// ---- Build helpers --------------------------------------------------------------------------------

bool TutorialSectionGameplay::Live(const WeakBuild& build) const {
    // Locking fails once the list has been freed, the comparison rejects one that a rebuild has
    // replaced, and the flag rejects one that was stopped but not yet released. After a true
    // result the caller may lock again without a null test, and the step functions depend on that.
    BuildPtr locked = build.lock();
    return locked && locked == _build && !locked->stopped;
}

void TutorialSectionGameplay::Complete(TutorialStep& step) {
    // Nothing is finished within this call. It replaces the step's condition by one that holds, so
    // the step counts as done when the condition is next evaluated. Replacing it twice does no
    // harm.
    step.condition = [] { return true; };
}

void TutorialSectionGameplay::StopBuild() {
    if (!_build) return;
    Build& build = *_build;
    // Set before the timers and hooks are taken down, so a callback that fires during the clean-up
    // already sees a list that is no longer live.
    build.stopped = true;
    build.letDriveCall = Utilities::KillSequence(build.letDriveCall);
    build.stationStopCall = Utilities::KillSequence(build.stationStopCall);
    build.leaveCompleteCall = Utilities::KillSequence(build.leaveCompleteCall);
    std::vector<std::function<void()>> unhooks;
    // Moved into a local list before being run, so an unhook that leads back here cannot disturb
    // the loop, and a second StopBuild finds nothing left to undo.
    unhooks.swap(build.unhooks);
    for (auto& unhook : unhooks)
        if (unhook) unhook();
}

void TutorialSectionGameplay::OpenGate(Build& build, int index) {
    TutorialObjects* objects = build.objects.Get();
    // Opening a gate means deactivating its object. The lesson uses indexes 0 to 6; in a scene
    // with five gates, 5 and 6 return here and change nothing.
    if (objects == nullptr || index < 0 || index >= static_cast<int>(objects->gates.size())) return;
    if (Engine::GameObject* gate = objects->gates[static_cast<std::size_t>(index)].Get()) gate->SetActive(false);
}

void TutorialSectionGameplay::UpdateHintArrow(Build& build, const TutorialStep& step) {
    TutorialObjects* objects = build.objects.Get();
    HintArrow* arrow = objects ? objects->hintArrow.Get() : nullptr;
    if (arrow == nullptr) {
        Engine::Debug::Log("Hint Arrow not found! Please, Assign it in the " +
                           (objects ? objects->gameObject()->name() : std::string("TutorialObjects")));
        return;
    }
    Engine::Transform* target = step.arrowTarget.Get();
    // A step without a target, or whose target has been destroyed, hides the arrow instead of
    // leaving it over the previous step's place.
    if (target == nullptr) {
        arrow->gameObject()->SetActive(false);
        return;
    }
    arrow->gameObject()->SetActive(true);
    // Three units above the target: one at height 1 gets the arrow at height 4. The arrow is
    // placed once and does not follow, which is why OnFirstShot attaches it to the moving bot.
    arrow->transform()->SetPosition(target->position() + Engine::Vector3::Up() * 3.0f);
    arrow->StartAnimation();
}

std::string TutorialSectionGameplay::Text(const char* key) const {
    // Without the localisation service the key itself is shown, so the message and its callback
    // still take their course.
    return _localizationManager ? _localizationManager->GetTranslation(key) : std::string(key);
}

void TutorialSectionGameplay::Message(const char* key, std::function<void()> callback, bool closeAllDialogs) {
    ShowText(Text(key), std::move(callback), closeAllDialogs);
}

void TutorialSectionGameplay::ShowText(const std::string& text, std::function<void()> callback, bool closeAllDialogs) {
    if (_tutorialManager) _tutorialManager->ShowMessage(text, std::move(callback), true, closeAllDialogs);
}

// ---- The list ---------------------------------------------------------------------------------------

void TutorialSectionGameplay::InitGameplaySteps() {
    // The old list is stopped and released even when this call returns early below. With no build
    // in place Live is false, so callbacks from the old list cannot act on a half-made one.
    StopBuild();
    _build.reset();
    TutorialStepsController* steps = _tutorialManager ? _tutorialManager->StepsController() : nullptr;
    if (steps == nullptr) return;
    // The highlight tags of the HUD and the station are fixed (3, 4, 7), so a rebuilt list must
    // count its steps from the start again or it would light elements that do not exist.
    _tutorialManager->CurrentTutorialStage().SetCurrentTutorialStepIndex(0);
    TutorialObjects* objects = TutorialObjects::Find();
    if (objects == nullptr) {
        Engine::Debug::Log("TutorialObjects component not found!");
        return;
    }
    _build = std::make_shared<Build>();
    Build& build = *_build;
    build.objects = objects;
    // Activating closes the gates. A rebuild after a death finds some of them opened by the
    // previous attempt, and the player has to earn them again.
    for (const auto& gate : objects->gates)
        if (Engine::GameObject* go = gate.Get()) go->SetActive(true);
    // Steps get a weak reference because the build holds the steps and the steps hold these
    // callbacks; a shared pointer would close a cycle and the list would never be freed.
    WeakBuild weak = _build;

    // Puts a step into the build, where it is found by position, and into the controller, which
    // runs it. Positions follow the calls below: 0 is the control choice, 3 the shooting, 4 the
    // station, 8 the lootbox. A step inserted in between shifts those behind it, and the fixed
    // indexes in the start functions must then be changed too. The start function runs for a live
    // list only.
    auto add = [&](std::string text, TutorialStepId id, void (TutorialSectionGameplay::*start)(const WeakBuild&)) {
        auto step = std::make_shared<TutorialStep>(std::move(text), nullptr, nullptr, nullptr, id);
        step->onStart = [this, weak, start] {
            if (Live(weak)) (this->*start)(weak);
        };
        build.steps.push_back(step);
        steps->Add(step);
        return step;
    };
    auto gateOnComplete = [this, weak](const TutorialStepPtr& step, int gate) {
        step->onComplete.Subscribe([this, weak, gate] {
            if (BuildPtr b = weak.lock(); b && Live(weak)) OpenGate(*b, gate);
        });
    };

    add("Choose the control type!", TutorialStepId::UseJoystick, &TutorialSectionGameplay::StartUseJoystick);
    // The HUD stays blocked until the first message is dismissed and the control choice opens. A
    // restart after a death blocks it again, as it returns to that step.
    if (auto* hud = Hud()) hud->SetBlockUIState(true);
    SetObjectiveArrowState(false);

    gateOnComplete(add(Text("tutorial_text_message_4"), TutorialStepId::PickUpWeapon, &TutorialSectionGameplay::StartPickUpWeapon), 0);
    TutorialStepPtr toTarget =
        add(Text("tutorial_text_get_to_the_target"), TutorialStepId::GetToTarget, &TutorialSectionGameplay::StartGetToTarget);
    // Both karts are looked up at each evaluation, because the bot does not exist until the weapon
    // step starts, and a missing kart keeps the step open. The limit is inclusive: with a
    // shootingDistance of 20, a distance of exactly 20 completes the step.
    toTarget->condition = [this, weak] {
        BuildPtr b = weak.lock();
        Kart* mine = MyKart();
        Kart* bot = b ? b->bot.Get() : nullptr;
        if (mine == nullptr || bot == nullptr) return false;
        return Engine::Vector3::Distance(mine->transform()->position(), bot->transform()->position()) <= b->shootingDistance;
    };
    gateOnComplete(toTarget, 1);
    // Added without a condition, which StartGetToTarget supplies once there is a bot to watch.
    TutorialStepPtr shoot =
        add(Text("tutorial_text_message_7"), TutorialStepId::ShootOpponent, &TutorialSectionGameplay::StartShootOpponent);
    shoot->onComplete.Subscribe([this, weak] {
        if (Live(weak)) CompleteShootOpponent(weak);
    });

    TutorialStepPtr station = add(Text("tutorial_text_message_24"), TutorialStepId::WZStation, &TutorialSectionGameplay::StartWZStation);
    build.station = objects->wzStation;
    if (build.station.Get() == nullptr) {
        Engine::Debug::LogError("WZStation is null!!!");
        // The list stops here and never runs out by itself; the end handler still listens, so
        // the HUD's skip (which finishes the list) ends the match instead of leaving it running.
        SubscribeSteps(*steps);
        return;
    }
    if (ObjectiveZone* entrance = build.station->entranceZone) station->arrowTarget = entrance->transform();
    UpdateHintArrow(build, *station);
    SetObjectiveArrowState(true);

    // Receives its condition through Complete, as the control, weapon and station steps do; here
    // that happens a moment after the player has left the station.
    add(Text("tutorial_text_message_6"), TutorialStepId::PickUpNitro, &TutorialSectionGameplay::StartPickUpNitro);
    TutorialStepPtr nitro = add(Text("tutorial_text_message_13"), TutorialStepId::UseNitro, &TutorialSectionGameplay::StartUseNitro);
    nitro->condition = [weak] {
        BuildPtr b = weak.lock();
        return b && b->nitroUsed;
    };
    gateOnComplete(nitro, 4);
    TutorialStepPtr zone = add(Text("tutorial_text_message_10"), TutorialStepId::ReachZone, &TutorialSectionGameplay::StartReachZone);
    zone->condition = [this] {
        // A dead player cannot complete the zone even when the objective already counts as
        // fulfilled; the revive starts the list over instead.
        if (!Alive(MyKart())) return false;
        ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr;
        Objective* current = objectives ? objectives->CurrentObjective() : nullptr;
        return current != nullptr && current->isFulfilled;
    };
    gateOnComplete(zone, 5);
    TutorialStepPtr lootbox =
        add(Text("tutorial_text_message_14"), TutorialStepId::PickUpLootbox, &TutorialSectionGameplay::StartPickUpLootbox);
    lootbox->condition = [weak] {
        BuildPtr b = weak.lock();
        return b && b->lootboxCollected;
    };
    lootbox->onComplete.Subscribe([this, weak] {
        if (Live(weak)) CompletePickUpLootbox(weak);
    });

    SubscribeSteps(*steps);
}

// Each removed first, so that each is subscribed once.
void TutorialSectionGameplay::SubscribeSteps(TutorialStepsController& steps) {
    UnsubscribeSteps();
    _stepsSubscribed = true;
    std::weak_ptr<int> alive = _alive;
    steps.OnStepsCompleted.Subscribe([this, alive] {
        if (!alive.expired()) AllStepsCompletedHandler();
    }, this);
    steps.OnStepCompleted.Subscribe([this, alive](const TutorialStepPtr& step) {
        if (!alive.expired()) OnStepCompletedHandler(step);
    }, this);
}

// ---- Steps ----------------------------------------------------------------------------------------

void TutorialSectionGameplay::StartUseJoystick(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    TutorialStepPtr step = b->steps[0];
    // Two popups follow one another: dismissing this text opens the control choice, and the choice
    // completes the step. The HUD is released in between, along with the opening of the choice.
    ShowText(step->description, [this, weak] {
        if (!Live(weak)) return;
        if (_notificationManager) _notificationManager->Open(DialogTypeId::TutorialControlSelectionDialog, nullptr, true);
        if (auto* hud = Hud()) hud->SetBlockUIState(false);
        auto& chosen = TutorialControlSelectionDialogContext::OnControlSelected;
        BuildPtr b = weak.lock();
        // The event is static and outlives any list, so the subscription is filed under the
        // build's address. Removing that owner first keeps a single handler even if this callback
        // should run twice.
        chosen.UnsubscribeOwner(b.get());
        chosen.Subscribe(
            [this, weak](ControlType type) {
                BuildPtr b = weak.lock();
                if (!b || !Live(weak)) return;
                // Removed before the choice is applied, so the first selection counts and a later
                // one does not reach this list.
                TutorialControlSelectionDialogContext::OnControlSelected.UnsubscribeOwner(b.get());
                Complete(*b->steps[0]);
                if (::Model::User* user = UserOf(_dataManager)) user->SettingsDataContainer().ChangeControls(type);
            },
            b.get());
        // The raw address serves as a key for the owner. It stays valid here because StopBuild
        // runs the unhooks while the build still exists.
        b->unhooks.push_back([owner = b.get()] { TutorialControlSelectionDialogContext::OnControlSelected.UnsubscribeOwner(owner); });
    });
}

void TutorialSectionGameplay::StartPickUpWeapon(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    TutorialObjects* objects = b->objects.Get();
    TutorialStepPtr step = b->steps[1];
    Engine::Transform* spawn = objects ? objects->weaponSpawnPoint.Get() : nullptr;
    const auto* record = objects ? PowerupsController::FindTemplate(objects->weaponType) : nullptr;
    // A pickup is made when both the weapon's template and a spawn point are there; a null from
    // either leaves the giver null and leads to the logged branch below.
    ItemGiver* giver = record != nullptr && spawn != nullptr
                           ? PowerupsController::CreateGiver(*record, spawn->position(), nullptr, nullptr)
                           : nullptr;
    if (giver != nullptr) {
        giver->transform()->SetParent(spawn, true);
        giver->PlaceAt(spawn->position());
        b->weaponGiver = giver;
        step->arrowTarget = giver->transform();
        SetObjectiveArrowState(true);
        Engine::Ref<ItemGiver> held = giver;
        Engine::EventToken token = giver->OnItemGiven.Subscribe([weak](ItemGiver*) {
            if (BuildPtr b = weak.lock(); b && !b->stopped) Complete(*b->steps[1]);
        });
        b->unhooks.push_back([held, token] {
            if (ItemGiver* g = held.Get()) g->OnItemGiven.Unsubscribe(token);
        });
    } else {
        Engine::Debug::LogError("The lesson's weapon pickup could not be made");
    }
    KartManager* karts = _kartManager ? _kartManager : OptionalService<KartManager>();
    if (karts == nullptr) return;
    // Spawned one step ahead, while the player fetches the weapon, so the next step has a target
    // to measure and point at as soon as it starts.
    b->bot = karts->SpawnTutorialBot();
    if (auto* deaths = dynamic_cast<DeathControllerTutorial*>(karts->DeathController())) {
        // The revive hook belongs to the section and survives StopBuild. This step runs again
        // after each restart, so the old hook is replaced; keeping both would make one revive
        // restart the lesson twice.
        if (_reviveToken != 0) deaths->OnRevive.Unsubscribe(_reviveToken);
        std::weak_ptr<int> alive = _alive;
        _reviveToken = deaths->OnRevive.Subscribe([this, alive](Kart* kart) {
            if (!alive.expired()) KartRevivedHandler(kart);
        });
    }
}

void TutorialSectionGameplay::StartGetToTarget(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    Kart* bot = b->bot.Get();
    TutorialStepPtr step = b->steps[2];
    step->arrowTarget = bot ? bot->transform() : nullptr;
    UpdateHintArrow(*b, *step);
    // The next step is prepared here because its condition has to be in place when that step
    // begins. It keeps its own reference to the bot and so does not depend on the build.
    TutorialStepPtr shoot = b->steps[3];
    shoot->arrowTarget = step->arrowTarget;
    Engine::Ref<Kart> held = bot;
    // A bot already gone (its kill animation ended and it was removed) is no longer alive.
    shoot->condition = [held] { return !Alive(held.Get()); };
}

void TutorialSectionGameplay::StartShootOpponent(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    if (auto* brake = Engine::FindObjectOfType<TarnwellKartPhysics::BrakingOption>()) brake->TriggerFullStop();
    // The bot's own set-up (1 s after its spawn) must not come after this and make it invincible.
    if (KartManager* karts = _kartManager ? _kartManager : OptionalService<KartManager>()) karts->FinishTutorialBotSetUp();
    // Frozen but not invincible: the bot waits where it stands and can be hit while the player
    // reads the message.
    if (Kart* bot = b->bot.Get()) bot->SetVehicleStatus(Kart::Status(false, false), -1);
    StopMyKart();
    Message("tutorial_text_message_5", [this, weak] {
        if (!Live(weak)) return;
        BuildPtr b = weak.lock();
        // Driving resumes when the message is dismissed, yet the new status waits for the first
        // shot, which OnFirstShot answers.
        LetMyKartDrive(false);
        Kart* mine = MyKart();
        if (mine != nullptr && mine->Weapon != nullptr) {
            Engine::Ref<Kart> shooter = mine;
            // The token is known only after Subscribe returns, but the callback needs it to remove
            // itself. The shared box solves this: the assignment fills it, and the callback and
            // the unhook read the same value. The later one-time hooks in this lesson work the
            // same way.
            auto token = std::make_shared<Engine::EventToken>(0);
            *token = mine->Weapon->OnShootCallback.Subscribe([this, weak, shooter, token](float) {
                if (Kart* k = shooter.Get(); k && k->Weapon) k->Weapon->OnShootCallback.Unsubscribe(*token);
                if (Live(weak)) OnFirstShot(weak);
            });
            // Covers a list that is stopped before the player has fired, when the callback has had
            // no chance to remove itself.
            b->unhooks.push_back([shooter, token] {
                if (Kart* k = shooter.Get(); k && k->Weapon) k->Weapon->OnShootCallback.Unsubscribe(*token);
            });
        }
        TriggerOverlay(true, Y_OFFSET_SHOOT, false, -1);
    });
    UpdateHintArrow(*b, *b->steps[3]);
}

void TutorialSectionGameplay::OnFirstShot(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    SetMyKartState(false, true, -1);
    Kart* bot = b->bot.Get();
    if (bot != nullptr) {
        // Replaces the frozen status given at the start of the step, which would keep the bot from
        // following the waypoints below.
        bot->SetVehicleStatus(Kart::Status::GetDefault(), 5);
        TutorialObjects* objects = b->objects.Get();
        auto* driver = bot->GetComponent<AI::KartAIControllerTutorial>();
        if (objects != nullptr && !objects->botWaypoints.empty() && driver != nullptr) {
            // Waypoints that no longer exist are left out, so four entries with one destroyed give
            // a path of three. The driver is held by reference for the end of the path, as the bot
            // may be shot before it gets there.
            std::vector<Engine::Transform*> path;
            for (const auto& point : objects->botWaypoints)
                if (Engine::Transform* t = point.Get()) path.push_back(t);
            Engine::Ref<AI::KartAIControllerTutorial> held = driver;
            driver->FollowPath(path, [held] {
                if (AI::KartAIControllerTutorial* d = held.Get()) d->Stop();
            });
        }
        TutorialObjects* scene = b->objects.Get();
        if (HintArrow* arrow = scene ? scene->hintArrow.Get() : nullptr) {
            // Running tweens have to end before the arrow changes its parent, or they would go on
            // writing positions over the one set below.
            arrow->KillTweens();
            Engine::GameObject* roof = bot->weaponSlotRoof.Get();
            // Attached to the bot's roof slot, or to the bot itself without one, so that the arrow
            // travels along. The offset of two units is local to that parent.
            arrow->transform()->SetParent(roof ? roof->transform() : bot->transform(), true);
            arrow->transform()->SetLocalPosition(Engine::Vector3::Up() * 2.0f);
            arrow->StartAnimation();
        }
    }
    TriggerOverlay(false, Y_OFFSET_SHOOT, false, -1);
}

void TutorialSectionGameplay::CompleteShootOpponent(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    TutorialObjects* objects = b->objects.Get();
    if (HintArrow* arrow = objects ? objects->hintArrow.Get() : nullptr) {
        arrow->KillTweens();
        // Brings the arrow back under the scene's tutorial objects. Left on the bot it would be
        // destroyed together with it, and later steps would have no arrow.
        arrow->transform()->SetParent(objects->transform(), true);
        arrow->gameObject()->SetActive(false);
    } else {
        Engine::Debug::Log("Hint arrow destroyed!");
    }
    OpenGate(*b, 2);
    StopMyKart();
    // A timer still pending is ended first, so one release at most is waiting. The kart stands for
    // the delay of 2 and then drives with a new status, as no later event would bring one.
    b->letDriveCall = Utilities::KillSequence(b->letDriveCall);
    b->letDriveCall = Utilities::DoActionDelayed(
        [this, weak] {
            if (!Live(weak)) return;
            // The timer has run, so its handle is cleared and StopBuild does not try to end a
            // finished sequence.
            weak.lock()->letDriveCall = {};
            LetMyKartDrive(true);
        },
        2.0f);
}

void TutorialSectionGameplay::StartWZStation(const WeakBuild& weak) {
    Message("tutorial_text_message_20", [this, weak] {
        if (!Live(weak)) return;
        BuildPtr b = weak.lock();
        WZStation* station = b->station.Get();
        if (station == nullptr) return;
        Engine::Ref<WZStation> held = station;
        auto token = std::make_shared<Engine::EventToken>(0);
        *token = station->OnEnter.Subscribe([this, weak, held, token](WZStation*) {
            // One entry is enough: the hook removes itself before acting, so driving in again does
            // not start the dialog a second time.
            if (WZStation* s = held.Get()) s->OnEnter.Unsubscribe(*token);
            if (Live(weak)) OnStationEntered(weak);
        });
        b->unhooks.push_back([held, token] {
            if (WZStation* s = held.Get()) s->OnEnter.Unsubscribe(*token);
        });
    });
}

void TutorialSectionGameplay::OnStationEntered(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    b->stationStopCall = Utilities::KillSequence(b->stationStopCall);
    // The stop follows the entry after a delay of 0.5, which lets the kart roll on into the
    // station first. The message below is requested at once and does not wait for it.
    b->stationStopCall = Utilities::DoActionDelayed(
        [this, weak] {
            if (!Live(weak)) return;
            weak.lock()->stationStopCall = {};
            StopMyKart();
        },
        0.5f);
    Message("tutorial_text_message_21", [this, weak] {
        if (!Live(weak)) return;
        BuildPtr b = weak.lock();
        if (_dialogManager == nullptr) return;
        auto settings = std::make_shared<WZStationSettings>();
        settings->stationStayDuration = 60;
        settings->invincibilityDuration = 3;
        settings->entranceCooldown = 1;
        settings->buyItemCooldown = 1;
        // The dialog's state receives a bare pointer to these settings, so the build keeps the
        // shared owner. Without it the object would be destroyed when this callback returns, with
        // the dialog still open.
        b->stationSettings = settings;
        auto* dialog = dynamic_cast<WZStationDialogContext*>(_dialogManager->Open(
            DialogTypeId::WZStationDialog, std::make_shared<WZStationDialogState>(settings.get(), false)));
        if (dialog == nullptr) return;
        b->stationDialog = dialog;
        dialog->SetupTutorial();
        if (WZStation* station = b->station.Get()) station->SetupTutorialItemsInSlots();
        TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
        Engine::Ref<WZStationDialogContext> held = dialog;
        auto token = std::make_shared<Engine::EventToken>(0);
        *token = dialog->OnEnterClick.Subscribe([weak, held, token] {
            if (WZStationDialogContext* d = held.Get()) d->OnEnterClick.Unsubscribe(*token);
            // The click on the dialog's enter control completes the station step, not the drive
            // into the station itself.
            if (BuildPtr b = weak.lock(); b && !b->stopped) Complete(*b->steps[4]);
        });
        b->unhooks.push_back([held, token] {
            if (WZStationDialogContext* d = held.Get()) d->OnEnterClick.Unsubscribe(*token);
        });
    });
}

void TutorialSectionGameplay::StartPickUpNitro(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    // Taken before the message is requested, while the station screen is still the last dialog. If
    // another one is on top, the reference from OnStationEntered stays.
    if (_dialogManager)
        if (auto* top = dynamic_cast<WZStationDialogContext*>(_dialogManager->GetLast())) b->stationDialog = top;
    // The closing false leaves open dialogs in place. Closing them would remove the station screen
    // whose nitro item is about to be lit.
    Message(
        "tutorial_text_message_22",
        [this, weak] {
            if (!Live(weak)) return;
            BuildPtr b = weak.lock();
            if (WZStationsController* stations = _gameplayManager ? _gameplayManager->WZStationsController() : nullptr)
                stations->SetupTutorialStation(b->station.Get());
            WZStationDialogContext* dialog = b->stationDialog.Get();
            if (dialog == nullptr) return;
            dialog->SetupNitroObject([this, weak] {
                if (Live(weak)) OnNitroSelected(weak);
            });
            TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
        },
        false);
}

void TutorialSectionGameplay::OnNitroSelected(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    // Once: a second selection of the item asks nothing more of the player.
    if (b->nitroSelected) return;
    b->nitroSelected = true;
    // Leaving is watched from the selection on, before the message about the exit appears, so a
    // player who leaves quickly is still noticed.
    if (WZStationsController* stations = _gameplayManager ? _gameplayManager->WZStationsController() : nullptr) {
        auto token = std::make_shared<Engine::EventToken>(0);
        // Not null here, because the stations controller was reached through it. The hooks keep
        // this pointer and ask it for the controller again, since that may have gone by the time
        // they run.
        GameplayManager* gameplay = _gameplayManager;
        *token = stations->OnLeaveWZStation.Subscribe([this, weak, gameplay, token](float) {
            if (WZStationsController* s = gameplay->WZStationsController()) s->OnLeaveWZStation.Unsubscribe(*token);
            if (Live(weak)) OnLeftStation(weak);
        });
        b->unhooks.push_back([gameplay, token] {
            if (WZStationsController* s = gameplay->WZStationsController()) s->OnLeaveWZStation.Unsubscribe(*token);
        });
    }
    TriggerOverlay(false, Y_OFFSET_MEDIUM, false, -1);
    Message(
        "tutorial_text_message_23",
        [this, weak] {
            if (!Live(weak)) return;
            BuildPtr b = weak.lock();
            if (WZStationDialogContext* dialog = b->stationDialog.Get())
                dialog->SetupExitObject([this, weak] {
                    if (Live(weak)) TriggerOverlay(false, Y_OFFSET_MEDIUM, false, STATION_BACK_HIGHLIGHT_INDEX);
                });
            // Lights the exit control under its own index and sets the arrow-position flag, which
            // the lesson's other requests leave false. The exit callback above hides it with the
            // same index; -1 would address a different element.
            TriggerOverlay(true, Y_OFFSET_MEDIUM, true, STATION_BACK_HIGHLIGHT_INDEX);
        },
        false);
}

void TutorialSectionGameplay::OnLeftStation(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    OpenGate(*b, 3);
    // The gate opens at once, but the step completes after a delay of 1, so the nitro step and its
    // full stop do not catch the kart right at the exit.
    b->leaveCompleteCall = Utilities::KillSequence(b->leaveCompleteCall);
    b->leaveCompleteCall = Utilities::DoActionDelayed(
        [weak] {
            BuildPtr b = weak.lock();
            if (!b || b->stopped) return;
            b->leaveCompleteCall = {};
            Complete(*b->steps[5]);
        },
        1.0f);
}

void TutorialSectionGameplay::StartUseNitro(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    UpdateHintArrow(*b, *b->steps[6]);
    Kart* mine = MyKart();
    if (mine != nullptr && mine->Booster != nullptr) {
        Engine::Ref<Kart> user = mine;
        auto token = std::make_shared<Engine::EventToken>(0);
        *token = mine->Booster->OnUsed.Subscribe([this, weak, user, token](KartBooster*) {
            if (Kart* k = user.Get(); k && k->Booster) k->Booster->OnUsed.Unsubscribe(*token);
            if (!Live(weak)) return;
            weak.lock()->nitroUsed = true;
            SetMyKartState(false, true, -1);
            // The index must be explicit: this step stands at position 6, which is the tag of the
            // station's exit control, while the booster control carries 7.
            TriggerOverlay(false, Y_OFFSET_SHOOT, false, BOOSTER_HIGHLIGHT_INDEX);
        });
        b->unhooks.push_back([user, token] {
            if (Kart* k = user.Get(); k && k->Booster) k->Booster->OnUsed.Unsubscribe(*token);
        });
    }
    StopMyKart();
    Message("tutorial_text_message_9", [this, weak] {
        if (!Live(weak)) return;
        LetMyKartDrive(false);
        TriggerOverlay(true, Y_OFFSET_SHOOT, false, BOOSTER_HIGHLIGHT_INDEX);
    });
}

void TutorialSectionGameplay::StartReachZone(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    auto* objectives =
        dynamic_cast<ObjectivesControllerTutorial*>(_gameplayManager ? _gameplayManager->ObjectivesController() : nullptr);
    // Enabled before it is read below, so the arrow points at the zone of the objective the step's
    // condition will check.
    if (objectives != nullptr) objectives->EnableCurrentObjective();
    TutorialStepPtr step = b->steps[7];
    Objective* current = objectives ? objectives->CurrentObjective() : nullptr;
    ObjectiveZone* zone = current ? current->zone.Get() : nullptr;
    // Without an objective or a zone the target is null, and UpdateHintArrow then hides the arrow.
    step->arrowTarget = zone ? zone->transform() : nullptr;
    UpdateHintArrow(*b, *step);
}

void TutorialSectionGameplay::StartPickUpLootbox(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    TutorialObjects* objects = b->objects.Get();
    TutorialStepPtr step = b->steps[8];
    step->arrowTarget = objects ? objects->lootboxSpawnPoint : Engine::Ref<Engine::Transform>();
    UpdateHintArrow(*b, *step);
    StopMyKart();
    // The kart stands while the message is open. The new status is given right away, because
    // collecting the lootbox, unlike a shot or a boost, brings none.
    Message("tutorial_text_message_15", [this, weak] {
        if (Live(weak)) LetMyKartDrive(true);
    });
    TutorialLootboxSpawner* spawner = objects ? objects->tutorialLootboxSpawner.Get() : nullptr;
    LootboxGiver* box = spawner ? spawner->Lootbox() : nullptr;
    if (box == nullptr) {
        Engine::Debug::Log("Lootbox not found!");
        return;
    }
    Engine::Ref<LootboxGiver> held = box;
    auto token = std::make_shared<Engine::EventToken>(0);
    *token = box->OnItemGiven.Subscribe([weak, held, token](LootboxGiver*) {
        if (LootboxGiver* g = held.Get()) g->OnItemGiven.Unsubscribe(*token);
        BuildPtr b = weak.lock();
        if (!b || b->stopped) return;
        // This step finishes through the flag and not through Complete, because its condition was
        // already set when the list was built.
        b->lootboxCollected = true;
        TutorialObjects* objects = b->objects.Get();
        if (HintArrow* arrow = objects ? objects->hintArrow.Get() : nullptr) arrow->gameObject()->SetActive(false);
    });
    b->unhooks.push_back([held, token] {
        if (LootboxGiver* g = held.Get()) g->OnItemGiven.Unsubscribe(*token);
    });
}

void TutorialSectionGameplay::CompletePickUpLootbox(const WeakBuild& weak) {
    BuildPtr b = weak.lock();
    if (Kart* kart = MyKart()) {
        // Halts the kart by flag and speed alone; unlike StopMyKart, no new status is sent here.
        kart->VehicleStatus.CanMove = false;
        kart->velMag = 0;
    }
    OpenGate(*b, 6);
    SetObjectiveArrowState(false);
    // Comes last because completing the stage can set off listeners elsewhere, and by then the
    // kart, the gate and the arrow should be settled. None as the next section matches NextStage
    // from Init: no lesson follows.
    if (_tutorialManager) _tutorialManager->CompleteStage(TutorialSectionType::Gameplay, TutorialSectionType::None);
}

}  // namespace Marvane
