#include "menus/LobbyDialogContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#ifdef MARVANE_DEV_TOOLS
#include "app/SceneManager.h"
#include "netsession/DisconnectManager.h"
#endif
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts {

void LobbyDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("HasLeaderboardReward", this, &LobbyDialogContext::HasLeaderboardReward);
    table.Add("HasUnclaimedQuests", this, &LobbyDialogContext::HasUnclaimedQuests);
    table.Add("HasUnclaimedAchievements", this, &LobbyDialogContext::HasUnclaimedAchievements);
    table.Add("HasUnclaimedDailyRewards", this, &LobbyDialogContext::HasUnclaimedDailyRewards);
    table.Add("HasUnclaimedFreeDeals", this, &LobbyDialogContext::HasUnclaimedFreeDeals);
    table.Add("IsActiveDriverRenderer", this, &LobbyDialogContext::IsActiveDriverRenderer,
              &LobbyDialogContext::SetIsActiveDriverRenderer);
    table.Add("IsActivePlayerProgress", this, &LobbyDialogContext::IsActivePlayerProgress,
              &LobbyDialogContext::SetIsActivePlayerProgress);
}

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
    _dataManager = OptionalService<DataManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    Enable();
}

void LobbyDialogContext::Enable() {
    BaseDialogContext::Enable();
#ifdef MARVANE_DEV_TOOLS
    if (serverBtn) serverBtn->SetActive(ShowMultiplayerButtons);
    if (clientBtn) clientBtn->SetActive(ShowMultiplayerButtons);
#endif
    if (_trainingModeButton) _trainingModeButton->SetActive(false);
    SetUpBackGround();

    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    SetHasLeaderboardReward(user && user->LastFetchedLeaderboardReward.has_value());
    // The daily-reward badge comes with its service.
    SetHasUnclaimedDailyRewards(false);
    auto* quests = OptionalService<QuestManager>();
    SetHasUnclaimedQuests(quests && quests->HasUnclaimedQuests());
    auto* achievements = OptionalService<AchievementManager>();
    SetHasUnclaimedAchievements(achievements && achievements->HasUnclaimedAchievements());
    SetHasUnclaimedFreeDeals(_shopManager && _shopManager->HasUnclaimedFreeDailyDeal());

    SetIsActiveDriverRenderer(!(_tutorialManager && _tutorialManager->IsTutorial()));
    if (ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr)
        panel->Enable();
}

bool LobbyDialogContext::IsSquadComplete() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user && user->KartsDataContainer().FavoriteKarts().size() > 2) return true;
    auto* popups = OptionalService<NotificationManager>();
    if (!popups) return false;
    Dialogs::ConfirmationDialogContentData content;
    content.TitleText = GetTranslation("info_popup_complete_squad_title");
    content.ContentText = GetTranslation("info_popup_complete_squad_text");
    content.ConfirmButtonText = GetTranslation("garage_button_vehicles_type_squad");
    content.CancelButtonText = GetTranslation("gameplay_menu_cancel");
    popups->Open(Dialogs::DialogTypeId::ConfirmationDialog,
                 std::make_shared<Dialogs::ConfirmationDialogState>(
                     [] {
                         if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
                             dialogs->Open(Dialogs::DialogTypeId::CurrentKartDialog);
                     },
                     nullptr, content),
                 true);
    return false;
}

void LobbyDialogContext::OnMatchmakingButtonClick() {
    if (!IsSquadComplete()) return;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->Open(Dialogs::DialogTypeId::MatchmakingWaitDialog);
}

void LobbyDialogContext::OnTrainButtonClick() {
    if (!IsSquadComplete()) return;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
        dialogs->Open(Dialogs::DialogTypeId::MatchmakingWaitDialog, std::make_shared<MatchmakingWaitDialogState>(true, false));
}

#ifdef MARVANE_DEV_TOOLS
void LobbyDialogContext::OnServerButtonClick() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseAll();
    if (auto* scenes = OptionalService<SceneManager>()) scenes->LoadServerGameScene(true);
}

void LobbyDialogContext::OnClientButtonClick() {
    if (auto* disconnect = OptionalService<DisconnectManager>()) disconnect->StartTracking();
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseAll();
    if (auto* scenes = OptionalService<SceneManager>()) scenes->LoadClientGameScene();
}
#endif

}  // namespace Marvane::Contexts
