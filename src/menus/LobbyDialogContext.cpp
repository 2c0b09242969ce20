#include "menus/LobbyDialogContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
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

}  // namespace Marvane::Contexts
