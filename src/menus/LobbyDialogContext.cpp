/*
 * Runs the lobby screen: its unclaimed-reward marks, menu music, startup popups, XP flight,
 * tutorial steps and the buttons that open other dialogs. InitImpl collects the services,
 * subscribes to their events and calls Enable, which works out every mark afresh; after that, each
 * event refreshes the mark it concerns. Services may be missing, and a mark whose service is
 * missing is false. Delayed actions and event callbacks hold a weak pointer to _alive, which
 * Destroy and OnDestroy reset, so a late one returns before it touches the dialog.
 */
#include "menus/LobbyDialogContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/PopUpManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "app/widgets/Countdowns.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "garage/Driver3DRendererContext.h"
#include "garage/Kart3dRendererContext.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/PlayerProgressContext.h"
#include "netsession/DisconnectManager.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "progression/AchievementManager.h"
#include "progression/CalendarEventTicket.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;
using Enumerators::TutorialSectionType;
using Enumerators::TutorialStageState;

void LobbyDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("HasLeaderboardReward", this, &LobbyDialogContext::HasLeaderboardReward);
    table.Add("HasUnclaimedQuests", this, &LobbyDialogContext::HasUnclaimedQuests);
    table.Add("HasUnclaimedAchievements", this, &LobbyDialogContext::HasUnclaimedAchievements);
    table.Add("HasUnclaimedDailyRewards", this, &LobbyDialogContext::HasUnclaimedDailyRewards);
    table.Add("HasUnclaimedFreeDeals", this, &LobbyDialogContext::HasUnclaimedFreeDeals);
    // These two are registered with a setter as well, so a binding can write them; the reward
    // marks above can only be read.
    table.Add("IsActiveDriverRenderer", this, &LobbyDialogContext::IsActiveDriverRenderer,
              &LobbyDialogContext::SetIsActiveDriverRenderer);
    table.Add("IsActivePlayerProgress", this, &LobbyDialogContext::IsActivePlayerProgress,
              &LobbyDialogContext::SetIsActivePlayerProgress);
}

// Like the setters below, this announces the property even when the value is unchanged.
void LobbyDialogContext::SetHasLeaderboardReward(bool value) {
    _hasLeaderboardReward = value;
    OnPropertyChanged(this, &LobbyDialogContext::HasLeaderboardReward);
}
void LobbyDialogContext::SetHasUnclaimedQuests(bool value) {
    _hasUnclaimedQuests = value;
    OnPropertyChanged(this, &LobbyDialogContext::HasUnclaimedQuests);
}
void LobbyDialogContext::SetHasUnclaimedAchievements(bool value) {
    _hasUnclaimedAchievements = value;
    OnPropertyChanged(this, &LobbyDialogContext::HasUnclaimedAchievements);
}
void LobbyDialogContext::SetHasUnclaimedDailyRewards(bool value) {
    _hasUnclaimedDailyRewards = value;
    OnPropertyChanged(this, &LobbyDialogContext::HasUnclaimedDailyRewards);
}
void LobbyDialogContext::SetHasUnclaimedFreeDeals(bool value) {
    _hasUnclaimedFreeDeals = value;
    OnPropertyChanged(this, &LobbyDialogContext::HasUnclaimedFreeDeals);
}
void LobbyDialogContext::SetIsActiveDriverRenderer(bool value) {
    _isActiveDriverRenderer = value;
    OnPropertyChanged(this, &LobbyDialogContext::IsActiveDriverRenderer);
}
void LobbyDialogContext::SetIsActivePlayerProgress(bool value) {
    _isActivePlayerProgress = value;
    OnPropertyChanged(this, &LobbyDialogContext::IsActivePlayerProgress);
}

void LobbyDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    Engine::Debug::Log("OPENED LobbyDialog");
    _sceneManager = OptionalService<SceneManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _popUpManager = OptionalService<PopUpManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _soundManager = OptionalService<SoundManager>();
    _questManager = OptionalService<QuestManager>();
    _achievementManager = OptionalService<AchievementManager>();
    _dataManager = OptionalService<DataManager>();
    _dailyRewardsManager = OptionalService<DailyRewardsManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _tutorialManager = OptionalService<TutorialManager>();

    if (_soundManager) _soundManager->StopSound(SoundType::GameplayAmbient, 0);
    // Subscribes before Enable reads the current state, so a fetch that ends in between is not
    // missed.
    Subscribe();
    if (playerProgressContext) playerProgressContext->Init(_dataManager);
    SetScreenSleepTimeOut(SYSTEM_SLEEP_TIMEOUT);
    Enable();
    for (CalendarEventTicket* ticket : eventTickets)
        if (ticket) ticket->Init();

    // The callback tests this copy before it uses `this`, which may already be destroyed when the
    // frame comes.
    std::weak_ptr<int> alive = _alive;
    // The tutorial check can change the section or start a tutorial, so it waits a frame until
    // this opening has finished. The handle is cleared first inside the callback, so Destroy does
    // not kill a coroutine that has already run.
    _tutorialCrt = Utilities::DoActionNextFrame([this, alive] {
        if (alive.expired()) return;
        _tutorialCrt = {};
        CheckTutorial();
    });
}

// Connects only to what exists; a token of zero afterwards means there is no subscription, which
// Unsubscribe relies on.
void LobbyDialogContext::Subscribe() {
    std::weak_ptr<int> alive = _alive;
    if (_questManager)
        _questsToken = _questManager->OnQuestsFetched.Subscribe([this, alive](const QuestManager::QuestMap&) {
            if (!alive.expired()) OnQuestsFetched();
        });
    if (_achievementManager)
        _achievementsToken = _achievementManager->OnFetched.Subscribe([this, alive](const AchievementManager::ProgressMap&) {
            if (!alive.expired()) SetHasUnclaimedAchievements(_achievementManager->HasUnclaimedAchievements());
        });
    // Remembered separately because the data manager's current user can be replaced while the
    // lobby is open; Unsubscribe compares the two.
    _listenedUser = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (_listenedUser)
        _dailyRewardsToken = _listenedUser->DailyRewards().OnDailyRewardsUpdated.Subscribe([this, alive](const auto&) {
            if (!alive.expired()) SetHasUnclaimedDailyRewards(DailyRewardsWaiting());
        });
    if (_shopManager) {
        _dailyDealsToken = _shopManager->OnGetDailyDeals.Subscribe([this, alive](const auto&) {
            if (!alive.expired()) SetHasUnclaimedFreeDeals(_shopManager->HasUnclaimedFreeDailyDeal());
        });
        // The daily trophy road needs the catalogue.
        if (_shopManager->IsNullOrEmptyCatalogItems())
            _catalogToken = _shopManager->OnGetCatalogItems.Subscribe([this, alive](const auto&) {
                // Enable may have worked out this mark while the catalogue was still empty, so it
                // is done again when the items arrive.
                if (!alive.expired()) SetHasUnclaimedDailyRewards(DailyRewardsWaiting());
            });
    }
    if (refreshSimpleCountdown)
        _countdownToken = refreshSimpleCountdown->OnFinished.Subscribe([this, alive] {
            // When the countdown ends the quests are requested again; their arrival runs
            // OnQuestsFetched, which sets the countdown to the new expiration.
            if (!alive.expired() && _questManager) _questManager->GetClientActiveQuests({}, {}, true);
        });
}

// Can run twice, as Destroy may be followed by OnDestroy: the first call clears all tokens, so the
// second finds nothing to release.
void LobbyDialogContext::Unsubscribe() {
    // The registry lets go of its services first when the game quits: only those still
    // registered are told.
    if (_questManager && _questsToken && OptionalService<QuestManager>() == _questManager)
        _questManager->OnQuestsFetched.Unsubscribe(_questsToken);
    if (_achievementManager && _achievementsToken && OptionalService<AchievementManager>() == _achievementManager)
        _achievementManager->OnFetched.Unsubscribe(_achievementsToken);
    // The order of the tests matters. The data manager is used only after the registry confirms
    // it, and the remembered user only after it proves to be the current one; until then that
    // pointer is merely compared.
    if (_listenedUser && _dailyRewardsToken && _dataManager && OptionalService<DataManager>() == _dataManager &&
        _dataManager->CurrentUser() == _listenedUser)
        _listenedUser->DailyRewards().OnDailyRewardsUpdated.Unsubscribe(_dailyRewardsToken);
    if (_shopManager && OptionalService<Core::Managers::ShopManager>() == _shopManager) {
        if (_dailyDealsToken) _shopManager->OnGetDailyDeals.Unsubscribe(_dailyDealsToken);
        if (_catalogToken) _shopManager->OnGetCatalogItems.Unsubscribe(_catalogToken);
    }
    if (refreshSimpleCountdown && _countdownToken) refreshSimpleCountdown->OnFinished.Unsubscribe(_countdownToken);
    // Cleared for the skipped services too, since their events can no longer be reached.
    _questsToken = _achievementsToken = _dailyRewardsToken = _dailyDealsToken = _catalogToken = _countdownToken = 0;
    _listenedUser = nullptr;
}

// Uses _questManager without a test because it is called only from that manager's own
// subscription. The delay is turned from seconds into microseconds through a double, so a fraction
// survives: 1.5 seconds would add 1,500,000 microseconds to the expiration.
void LobbyDialogContext::OnQuestsFetched() {
    SetHasUnclaimedQuests(_questManager->HasUnclaimedQuests());
    // An expiration already past finishes the countdown without its event: no refetch loop.
    if (refreshSimpleCountdown)
        refreshSimpleCountdown->StartCountdown(
            _questManager->QuestsExpirationDate() +
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(QUESTS_REFRESH_DELAY)));
}

// Shared by Enable and by the daily-rewards and catalogue events, so all three apply the same
// rule.
bool LobbyDialogContext::DailyRewardsWaiting() const {
    return _dailyRewardsManager && _dailyRewardsManager->HasUnclaimedRewards();
}

// Brings the whole lobby up to date. InitImpl calls it after the services are set, and it must
// bear being called again, which is why the delayed work it starts first ends its predecessor.
void LobbyDialogContext::Enable() {
    BaseDialogContext::Enable();
#ifdef MARVANE_DEV_TOOLS
    if (serverBtn) serverBtn->SetActive(ShowMultiplayerButtons);
    if (clientBtn) clientBtn->SetActive(ShowMultiplayerButtons);
#endif
    if (_trainingModeButton) _trainingModeButton->SetActive(false);
    SetUpBackGround();

    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // Events may have been missed while the lobby was not enabled, so the marks are read from the
    // services here and not taken from their last values.
    SetHasLeaderboardReward(user && user->LastFetchedLeaderboardReward.has_value());
    SetHasUnclaimedDailyRewards(DailyRewardsWaiting());
    SetHasUnclaimedQuests(_questManager && _questManager->HasUnclaimedQuests());
    SetHasUnclaimedAchievements(_achievementManager && _achievementManager->HasUnclaimedAchievements());
    SetHasUnclaimedFreeDeals(_shopManager && _shopManager->HasUnclaimedFreeDailyDeal());

    const bool inTutorial = _tutorialManager && _tutorialManager->IsTutorial();
    SetIsActiveDriverRenderer(!inTutorial);
    if (playerProgressContext) playerProgressContext->UpdateUI();
    StartMenuMusic();

    if (auto* kart = Kart3dRendererContext::Instance()) kart->Reset();
    if (auto* driver = Driver3DRendererContext::Instance()) driver->Reset();
    if (ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr)
        panel->Enable();

    // During the tutorial neither the popups nor the XP flight start. The pending gain is not
    // removed either, so a later Enable can still show it.
    if (inTutorial) return;
    StartStartupCalls();
}

// The day's announcements go first: while one is pending the XP flight is dropped, and the
// gain is removed either way, so no gain ever flies twice.
void LobbyDialogContext::StartStartupCalls() {
    auto* calendar = OptionalService<CalendarEventsManager>();
    // Read now, before the popups are scheduled, because the decision about the flight below has
    // to be made in this call.
    const bool popupsPending = calendar && calendar->HasNotShownEventsAtStartup();
    int xpReward = 0;
    // Fills xpReward when a gain is waiting to be shown.
    const bool flightDue = playerProgressContext && playerProgressContext->NeedAnimation(xpReward);

    std::weak_ptr<int> alive = _alive;
    // A second Enable before the popups appear replaces the pending call, so they are not
    // requested twice.
    _popupsCrt = Utilities::KillCoroutine(_popupsCrt);
    _popupsCrt = Utilities::DoActionNextFrame(
        [this, alive] {
            if (alive.expired()) return;
            _popupsCrt = {};
            // Looked up again because the service found above may have gone by the time the frames
            // have passed.
            if (auto* service = OptionalService<CalendarEventsManager>()) service->ShowEventsAtStartup();
        },
        STARTUP_POPUPS_FRAMES);

    // With no flight due there is no gain to remove, so the user's progress is left untouched.
    if (!flightDue) return;
    if (!popupsPending) {
        _flyingXPCrt = Utilities::KillCoroutine(_flyingXPCrt);
        // The amount is captured by value, as the command it came from is removed below before
        // this callback runs.
        _flyingXPCrt = Utilities::DoActionNextFrame([this, alive, xpReward] {
            if (alive.expired()) return;
            _flyingXPCrt = {};
            FlyXp(xpReward);
        });
    }
    // Removed in this call and not in the callback, so a second Enable within the same frame no
    // longer finds the gain. With 30 XP waiting and a popup pending, for example, nothing flies
    // and the 30 is not offered again.
    if (::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr)
        user->ProgressContainer().RemoveLastAddCommand();
}

// Tests the panel and the icon anew because a frame has passed since the flight was planned.
// Without a play button the flight starts at the origin.
void LobbyDialogContext::FlyXp(int amount) {
    ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr;
    if (!panel || !playerProgressContext || !playerProgressContext->xpIcon) return;
    Engine::Vector3 from = playBtn ? playBtn->position() : Engine::Vector3{};
    panel->ActivateFlyingAnimation(Engine::Vector2{from.x, from.y}, playerProgressContext->xpIcon->transform(), amount,
                                   Enumerators::StoreItemContentType::XP, ResourcePanelContext::SenderType::None);
}

void LobbyDialogContext::StartMenuMusic() {
    // Ends a delay still running, so repeated enabling restarts the wait instead of starting the
    // music twice.
    _musicSequence = Utilities::KillSequence(_musicSequence);
    std::weak_ptr<int> alive = _alive;
    _musicSequence = Utilities::DoActionDelayed(
        [this, alive] {
            // The lobby may have been hidden during the delay, and then its music must not start
            // over another screen. The alive test stands first because gameObject() already needs
            // the dialog.
            if (alive.expired() || !gameObject() || !gameObject()->activeInHierarchy()) return;
            if (!_soundManager) {
                Engine::Debug::LogError("SoundManager is null");
                return;
            }
            _soundManager->PlayMusic(SoundType::MenuBackground, false);
        },
        MENU_MUSIC_DELAY);
}

// Outside a tutorial this starts the first one unless it is completed. Within one, opening the
// lobby ends a section: from Shop it goes on to Matchmaking and from Rewards to Garage, while
// other sections stay as they are.
void LobbyDialogContext::CheckTutorial() {
    if (!_tutorialManager) return;
    if (!_tutorialManager->IsTutorial()) {
        if (!_tutorialManager->IsTutorialCompleted()) _tutorialManager->TryStartFirstTutorial();
        return;
    }
    const auto& stage = _tutorialManager->CurrentTutorialStage();
    // A replayed stage is not moved on by opening the lobby.
    if (stage.CurrentState() == TutorialStageState::Replayed) return;
    switch (stage.CurrentTutorialSection()) {
        case TutorialSectionType::Shop:
            _tutorialManager->ChangeTutorialSection(TutorialSectionType::Matchmaking, TutorialStageState::Started);
            break;
        case TutorialSectionType::Rewards:
            _tutorialManager->ChangeTutorialSection(TutorialSectionType::Garage, TutorialStageState::Started);
            break;
        default: break;
    }
}

void LobbyDialogContext::SetScreenSleepTimeOut(int value) { Engine::Screen::SetSleepTimeout(value); }

// Stops the pending work and the subscriptions before the base class tears the dialog down.
// Resetting _alive then turns away any callback that still arrives.
void LobbyDialogContext::Destroy() {
    _musicSequence = Utilities::KillSequence(_musicSequence);
    Unsubscribe();
    _popupsCrt = Utilities::KillCoroutine(_popupsCrt);
    _flyingXPCrt = Utilities::KillCoroutine(_flyingXPCrt);
    _tutorialCrt = Utilities::KillCoroutine(_tutorialCrt);
    _alive.reset();
    BaseDialogContext::Destroy();
}

void LobbyDialogContext::OnDestroy() {
    // A scene change destroys the view without Destroy: the same release, once.
    _musicSequence = Utilities::KillSequence(_musicSequence);
    Unsubscribe();
    // The coroutines are not killed on this path; it is this reset that makes them return at their
    // first test.
    _alive.reset();
    BaseDialogContext::OnDestroy();
}

// Common path of the menu buttons; without a dialog manager a press does nothing.
void LobbyDialogContext::Open(DialogTypeId type, Dialogs::DialogStatePtr state) {
    if (_dialogManager) _dialogManager->Open(type, std::move(state));
}

void LobbyDialogContext::OnPlayerProfileButtonClick() { Open(DialogTypeId::ProfileDialog); }
void LobbyDialogContext::OnDailyQuestButtonClick() { Open(DialogTypeId::DailyQuestsDialog); }
void LobbyDialogContext::OnDailyRewardsButtonClick() {
    Open(DialogTypeId::DailyRewardsDialog, std::make_shared<DailyRewards::DailyRewardsDialogState>(true, false, 0, false));
}
void LobbyDialogContext::OnLeaderboardsButtonClick() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // The leaderboard needs a player id from the backend; while there is none the press is
    // ignored.
    if (user && !user->backendPlayerId.empty()) Open(DialogTypeId::GlobalLeaderboardDialog);
}
void LobbyDialogContext::OnShopButtonClick() { Open(DialogTypeId::ShopDialog); }
void LobbyDialogContext::OnInventoryButtonClick() { Open(DialogTypeId::InventoryDialog); }
void LobbyDialogContext::OnAchievementsButtonClick() { Open(DialogTypeId::AchievementsDialog); }
void LobbyDialogContext::OnLevelProgressButtonClick() { Open(DialogTypeId::LevelProgressDialog); }
void LobbyDialogContext::OnCarButtonClick() { Open(DialogTypeId::CurrentKartDialog); }
void LobbyDialogContext::OnDriverButtonClick() { Open(DialogTypeId::CustomizeDriverDialog); }
void LobbyDialogContext::OnPilotButtonClick() { Open(DialogTypeId::GarageDialog); }
void LobbyDialogContext::OnGameplayModeButtonClick() { Engine::Debug::LogError("Mode changing disabled"); }

// More than a query: when it answers false it has normally opened a popup that offers the way to
// the kart dialog, so callers just return. A squad is complete from three favourite karts on: 3
// passes, 2 does not. A missing user counts as incomplete.
bool LobbyDialogContext::IsSquadComplete() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user && user->KartsDataContainer().FavoriteKarts().size() > 2) return true;
    auto* popups = OptionalService<NotificationManager>();
    // Without a notification manager the answer is still false, only without a popup.
    if (!popups) return false;
    Dialogs::ConfirmationDialogContentData content;
    content.TitleText = GetTranslation("info_popup_complete_squad_title");
    content.ContentText = GetTranslation("info_popup_complete_squad_text");
    content.ConfirmButtonText = GetTranslation("garage_button_vehicles_type_squad");
    content.CancelButtonText = GetTranslation("gameplay_menu_cancel");
    // The confirm action captures nothing and looks up the dialog manager when pressed, so it
    // works even if the lobby has been destroyed meanwhile.
    popups->Open(DialogTypeId::ConfirmationDialog,
                 std::make_shared<Dialogs::ConfirmationDialogState>(
                     [] {
                         if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
                             dialogs->Open(DialogTypeId::CurrentKartDialog);
                     },
                     nullptr, content),
                 true);
    return false;
}

void LobbyDialogContext::OnMatchmakingButtonClick() {
    if (!IsSquadComplete()) return;
    Open(DialogTypeId::MatchmakingWaitDialog);
}

// Opens the same dialog as matchmaking, under the same squad rule; only the state passed along
// tells the two apart.
void LobbyDialogContext::OnTrainButtonClick() {
    if (!IsSquadComplete()) return;
    Open(DialogTypeId::MatchmakingWaitDialog, std::make_shared<MatchmakingWaitDialogState>(true, false));
}

#ifdef MARVANE_DEV_TOOLS
void LobbyDialogContext::OnServerButtonClick() {
    if (_dialogManager) _dialogManager->CloseAll();
    if (_sceneManager) _sceneManager->LoadServerGameScene(true);
}

// Unlike the server button, this starts disconnect tracking, and does so before the dialogs close
// and the scene is loaded.
void LobbyDialogContext::OnClientButtonClick() {
    if (auto* disconnect = OptionalService<DisconnectManager>()) disconnect->StartTracking();
    if (_dialogManager) _dialogManager->CloseAll();
    if (_sceneManager) _sceneManager->LoadClientGameScene();
}
#endif

}  // namespace Marvane::Contexts
