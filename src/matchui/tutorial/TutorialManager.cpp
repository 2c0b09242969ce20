/*
 * Runs the tutorial as a chain of sections kept in a table, with one current stage that says which
 * section is active. ChangeTutorialSection sets the stage and starts a section, CompleteStage
 * reports it and moves on to the next, and Stop tears everything down. Step events from the steps
 * controller are passed to analytics together with the current section. The skip flag is shared
 * state: while it is set, ShowMessage drops its messages. Init must run first, since it fetches
 * the services and builds the controllers and sections that the other methods use.
 */
#include "matchui/tutorial/TutorialManager.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/ShopManager.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialClosedController.h"
#include "matchui/tutorial/TutorialDriverRenderer.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "matchui/tutorial/TutorialReplayCounter.h"
#include "matchui/tutorial/TutorialRewardsController.h"
#include "matchui/tutorial/TutorialSections.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "matchui/tutorial/TutorialViews.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ViewTemplates.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

TutorialManager::TutorialManager() { TutorialViews::RegisterAll(); }

TutorialManager::~TutorialManager() {
    // The handlers capture this object, so they are removed before the members go. After an
    // earlier Dispose both calls find nothing to do, as _subscribed is false and the companions
    // are null.
    UnsubscribeFromEvents();
    DisposeCompanions();
}

void TutorialManager::Init() {
    // Each of these services may be absent and is then null, which is why the uses further down
    // test them first.
    _notificationManager = OptionalService<NotificationManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _sceneManager = OptionalService<SceneManager>();
    _dataManager = OptionalService<DataManager>();
    _analyticsManager = OptionalService<AnalyticsManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();

    _stepsController = std::make_unique<TutorialStepsController>();
    _overlayController = std::make_unique<TutorialOverlayController>();
    _rewardsController = std::make_unique<TutorialRewardsController>();
    _stage = TutorialStage();
    // The companions take the data service fetched above, and SubscribeToEvents needs
    // _stepsController to exist, otherwise the step events would not be subscribed.
    CreateCompanions();
    SubscribeToEvents();

    _sections.clear();
    _sections[TutorialSectionType::SetNickname] = std::make_unique<TutorialSectionNickname>();
    _sections[TutorialSectionType::Gameplay] = std::make_unique<TutorialSectionGameplay>();
    _sections[TutorialSectionType::Rewards] = std::make_unique<TutorialSectionRewards>();
    _sections[TutorialSectionType::Garage] = std::make_unique<TutorialSectionGarage>();
    _sections[TutorialSectionType::Shop] = std::make_unique<TutorialSectionShop>();
    _sections[TutorialSectionType::Matchmaking] = std::make_unique<TutorialSectionMatchmaking>();
    _sections[TutorialSectionType::Perks] = std::make_unique<TutorialSectionPerks>();
    _sections[TutorialSectionType::LevelProgress] = std::make_unique<TutorialSectionLevelProgress>();
    // Initialised in a second pass, so the controllers and the whole table exist before the first
    // section's Init runs.
    for (auto& [type, section] : _sections) section->Init();
}

void TutorialManager::Dispose() {
    UnsubscribeFromEvents();
    DisposeCompanions();
}

// Unsubscribing first is what makes the second call work: with _subscribed still true,
// SubscribeToEvents would return at once and _statistics would keep pointing at the previous
// player's controller.
void TutorialManager::Reset() {
    DisposeCompanions();
    CreateCompanions();
    UnsubscribeFromEvents();
    SubscribeToEvents();
}

void TutorialManager::CreateCompanions() {
    _replayCounter = std::make_unique<TutorialReplayCounter>(*this, _dataManager.Get());
    _closedController = std::make_unique<TutorialClosedController>(*this, _dataManager.Get(), _analyticsManager);
}

// Both are disposed before either is freed. The null checks allow repeated calls, as happens when
// Dispose is followed by the destructor.
void TutorialManager::DisposeCompanions() {
    if (_replayCounter) _replayCounter->Dispose();
    if (_closedController) _closedController->Dispose();
    _replayCounter.reset();
    _closedController.reset();
}

void TutorialManager::SubscribeToEvents() {
    if (_subscribed) return;
    _subscribed = true;
    if (_sceneManager)
        _sceneManager->OnSceneChangeComplete.Subscribe(
            [this] {
                // A finished scene change ends a skip while the tutorial runs, so messages can
                // show again after SkipGameplayTutorial.
                if (_isTutorial) _skipState = false;
            },
            this);
    // Remembered so that UnsubscribeFromEvents can tell whether the data service still holds this
    // same controller.
    _statistics = _dataManager ? _dataManager->UserStatistics() : nullptr;
    if (_statistics) _statistics->OnChanged.Subscribe([this](::Model::UserStatistics&) { OnStatisticsChanged(); }, this);

    OnStageCompleted.Subscribe(
        [this](TutorialManager* manager, std::optional<TutorialSectionType> section, std::optional<TutorialStepId> step) {
            if (_analyticsManager) _analyticsManager->TutorialStageCompleted(manager, section, step);
        },
        this);
    OnStageStarted.Subscribe(
        [this](TutorialManager* manager, std::optional<TutorialSectionType> section, std::optional<TutorialStepId> step) {
            if (_analyticsManager) _analyticsManager->TutorialStageStarted(manager, section, step);
        },
        this);
    if (_stepsController) {
        // Steps go straight to analytics and do not raise OnStageCompleted or OnStageStarted. The
        // section is read when the event arrives, so it is the one current at that moment.
        _stepsController->OnStepCompleted.Subscribe(
            [this](const TutorialStepPtr& step) {
                if (_analyticsManager)
                    _analyticsManager->TutorialStageCompleted(this, _stage.CurrentTutorialSection(), step->stepId);
            },
            this);
        _stepsController->OnStepStarted.Subscribe(
            [this](const TutorialStepPtr& step) {
                if (_analyticsManager)
                    _analyticsManager->TutorialStageStarted(this, _stage.CurrentTutorialSection(), step->stepId);
            },
            this);
    }
}

// The statistics controller subscribed to is left alone once the data service holds another:
// the old one went with the signed-out player.
void TutorialManager::UnsubscribeFromEvents() {
    if (!_subscribed) return;
    _subscribed = false;
    if (_sceneManager) _sceneManager->OnSceneChangeComplete.UnsubscribeOwner(this);
    // The old pointer is compared before it is used: it is dereferenced only when the data service
    // still returns the same address.
    if (_statistics && _dataManager && _dataManager->UserStatistics() == _statistics)
        _statistics->OnChanged.UnsubscribeOwner(this);
    _statistics = nullptr;
    OnStageCompleted.UnsubscribeOwner(this);
    OnStageStarted.UnsubscribeOwner(this);
    if (_stepsController) {
        _stepsController->OnStepCompleted.UnsubscribeOwner(this);
        _stepsController->OnStepStarted.UnsubscribeOwner(this);
    }
}

// Each statistics change overwrites both reward flags with whether the completion item is owned,
// replacing whatever the setters stored before.
void TutorialManager::OnStatisticsChanged() {
    const bool completed = IsTutorialCompleted();
    _claimedDailyRewards = completed;
    _receivedDailyRewards = completed;
}

void TutorialManager::TryStartFirstTutorial() {
    if (NetworkManager::IsMatchmakingServer()) return;
    // Without a gameplay manager the default-constructed settings decide.
    const bool enabled = _gameplayManager ? _gameplayManager->Settings().enableTutorialOnStart : GameplaySettings().enableTutorialOnStart;
    if (!enabled) {
        Engine::Debug::Log("<color=orange>Tutorial on start disabled!</color>");
        return;
    }
    if (IsTutorialCompleted() || _stage.CurrentTutorialSection() == TutorialSectionType::Gameplay) return;
    if (_overlayController) _overlayController->TriggerOverlay(false, 0, false, -1);
    ChangeTutorialSection(TutorialSectionType::SetNickname, TutorialStageState::Started);
    SetUpTutorialDriver();
}

void TutorialManager::Start() {
    ChangeTutorialSection(TutorialSectionType::SetNickname, TutorialStageState::Started);
    SetUpTutorialDriver();
}

// The overlay, the flags and the stage are set before the section's Start, so Start already sees
// the new section as current and its messages are not dropped by an old skip. OnStageStarted is
// raised after Start, and also when the table has no entry for the section and an error was
// logged.
void TutorialManager::ChangeTutorialSection(TutorialSectionType section, TutorialStageState state) {
    if (_overlayController) _overlayController->CreateOverlayInstance();
    _isTutorial = true;
    _skipState = false;
    _stage.Set(0, section, state);
    auto it = _sections.find(section);
    if (it != _sections.end() && it->second)
        it->second->Start();
    else
        Engine::Debug::LogError(std::string(Enumerators::EnumName(section)) + " section of tutorial is not implemented!");
    OnStageStarted.Raise(this, section, std::nullopt);
}

// Completion is raised before the next section starts, so listeners hear the end of one before the
// start of the other, and the stage has not yet moved on. With None, as in SkipGameplayTutorial,
// only the completion is raised and the stage keeps its section.
void TutorialManager::CompleteStage(TutorialSectionType completedStage, TutorialSectionType nextStage) {
    OnStageCompleted.Raise(this, completedStage, std::nullopt);
    if (nextStage != TutorialSectionType::None) ChangeTutorialSection(nextStage, TutorialStageState::Started);
}

// IsTutorial is cleared first, so code that runs during the teardown already sees the tutorial as
// ended. Every section is disposed, not just the current one, but the entries stay in the table
// for a later start. OnStopped comes last, after the renderer and overlay were dealt with.
void TutorialManager::Stop() {
    _isTutorial = false;
    Engine::Debug::Log("<color=orange>--- Tutorial stopped! ---</color>");
    for (auto& [type, section] : _sections)
        if (section) section->Dispose();
    if (TutorialDriverRenderer* renderer = _driverRenderer.Get()) Engine::Object::Destroy(renderer->gameObject());
    // Dropped at once, so SetUpTutorialDriver can create a new renderer even while the old object
    // is still waiting to be destroyed.
    _driverRenderer.Reset();
    if (_overlayController) _overlayController->DestroyOverlayInstance();
    OnStopped.Raise();
}

void TutorialManager::ShowMessage(const std::string& message, std::function<void()> callback, bool disablePrevious,
                                  bool closeAllDialogs) {
    if (_skipState) return;
    // Open dialogs are closed before the new popup opens, because closing them afterwards would
    // take the popup with them. This applies in the gameplay scene only; elsewhere closeAllDialogs
    // has no effect.
    if (_sceneManager && _sceneManager->CurrentScene() == SceneType::Gameplay && closeAllDialogs && _dialogManager)
        _dialogManager->CloseAll();
    // The action keeps a weak copy of the token, which expires when this manager is destroyed. The
    // test has to come before any member is touched, since the captured this would then be
    // dangling.
    std::weak_ptr<int> alive = _alive;
    auto onOk = [this, alive, callback = std::move(callback)] {
        if (alive.expired()) return;
        // Raised before the callback runs: if the callback opens the next message, listeners get
        // false and then true, and end on the right state. In the other order the new message
        // would be reported as closed.
        OnMessageStatusChanged.Raise(false);
        if (callback) callback();
    };
    if (_notificationManager)
        _notificationManager->Open(Dialogs::DialogTypeId::TutorialInfoDialog,
                                   std::make_shared<TutorialInfoDialogState>(message, TAP_TO_CONTINUE_KEY, std::move(onOk)),
                                   disablePrevious);
    OnMessageStatusChanged.Raise(true);
    if (_overlayController) _overlayController->TriggerOverlay(false, 0, false, -1);
}

void TutorialManager::SetUpTutorialDriver() {
    // One renderer at a time; a second call keeps the existing one.
    if (_driverRenderer) return;
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(DRIVER_RENDERER_PATH);
    if (!view) return;
    _driverRenderer = view->GetComponent<TutorialDriverRenderer>();
}

// The skip flag is set before the steps are finished, so a message requested while they finish is
// dropped along with its callback. Passing None leaves IsTutorial set, which is what lets the next
// finished scene change clear the flag again.
void TutorialManager::SkipGameplayTutorial() {
    _skipState = true;
    if (_stepsController) _stepsController->FinishSteps();
    if (_stage.CurrentTutorialSection() == TutorialSectionType::Gameplay)
        CompleteStage(TutorialSectionType::Gameplay, TutorialSectionType::None);
}

bool TutorialManager::IsTutorialCompleted() const {
    const Core::Managers::ShopManager::Inventory* inventory = _shopManager ? _shopManager->UserInventory() : nullptr;
    if (!inventory) return false;
    return std::any_of(inventory->begin(), inventory->end(),
                       [](const GameBackend::ItemInstance& item) { return item.ItemId == COMPLETION_ITEM_ID; });
}

// True here means there is no perks lesson to offer, not that the player has seen it. Without a
// user it is true. With the threshold of 3, a level index of 2 also gives true, while from index 3
// on the player's stored flag decides.
bool TutorialManager::IsPerksTutorialDone() const {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (!user) return true;
    return user->TutorialDataContainer().GetTutorialUserData().TutorialPerksIsDone ||
           user->ProgressContainer().GetCurrentLevel().LevelIndex < LEVEL_FOR_PERKS_TUTORIAL;
}

}  // namespace Marvane
