/*
 * Holds the loading bar until the backend data is ready. InitImpl looks up the managers once,
 * LoadPreloader registers nine checks with the preloader and starts it, and each check reads the
 * current state whenever it is called. A manager that was missing at InitImpl stays null and keeps
 * its checks false, so InitImpl has to run before the checks can pass.
 */
#include "menus/LoadingDialogContext.h"

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/Preloader.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/BackendSession.h"
#include "backend/GameMaintenance.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "netsession/NetworkManager.h"
#include "platform/ui/Text.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"

namespace Marvane::Contexts {

void LoadingDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dataManager = OptionalService<DataManager>();
    _questManager = OptionalService<QuestManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _achievementManager = OptionalService<AchievementManager>();
    _titleDataManager = OptionalService<TitleDataManager>();
    UpdateLocalization();
}

void LoadingDialogContext::UpdateLocalization() {
    if (!_localizationManager) return;
    for (const LocalizedText& entry : localizedTexts)
        if (entry.text && !entry.key.empty()) entry.text->text = _localizationManager->GetTranslation(entry.key);
}

void LoadingDialogContext::LoadPreloader(std::function<void()> onComplete) {
    if (!preloader) {
        // The completion is dropped here: without a preloader, onComplete is not called.
        Engine::Debug::LogError("LoadingDialog has no preloader");
        return;
    }
    if (!NetworkManager::IsMatchmakingServer()) {
        Engine::Ref<LoadingDialogContext> self(this);
        // Turns a member predicate into a free callback. It holds a Ref, so once the dialog is
        // destroyed the check answers false instead of touching it, and a dead dialog never counts
        // as ready.
        auto condition = [self](bool (LoadingDialogContext::*predicate)() const) {
            return [self, predicate] {
                const LoadingDialogContext* c = self.Get();
                return c && (c->*predicate)();
            };
        };
        preloader->AddCondition(condition(&LoadingDialogContext::LoggedInToBackend));
        preloader->AddCondition(condition(&LoadingDialogContext::UserStatisticsLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::UserQuestsLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::DailyDealsLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::AchievementsLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::UserInventoryLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::StoreItemsLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::MinBuildVersionLoaded));
        preloader->AddCondition(condition(&LoadingDialogContext::NotGameMaintenance));
    }
    // Comes after the registrations, so the bar starts with its full set of conditions.
    preloader->Load(std::move(onComplete));
}

bool LoadingDialogContext::LoggedInToBackend() const { return BackendSession::IsSignedIn(); }

// The statistics object existing is not enough; it must also report that it has loaded.
bool LoadingDialogContext::UserStatisticsLoaded() const {
    const auto* statistics = _dataManager ? _dataManager->UserStatistics() : nullptr;
    return statistics && statistics->Loaded();
}

bool LoadingDialogContext::UserQuestsLoaded() const { return _questManager && _questManager->TriedToLoadQuests(); }

bool LoadingDialogContext::DailyDealsLoaded() const { return _shopManager && _shopManager->TriedToLoadDailyDeals(); }

bool LoadingDialogContext::AchievementsLoaded() const {
    return _achievementManager && _achievementManager->TriedToLoad();
}

// Tests for the inventory itself, not for an attempt to load it, so a failed load keeps the bar
// waiting. The store items below follow the same rule.
bool LoadingDialogContext::UserInventoryLoaded() const { return _shopManager && _shopManager->UserInventory(); }

bool LoadingDialogContext::StoreItemsLoaded() const { return _shopManager && _shopManager->StoreItems(); }

bool LoadingDialogContext::MinBuildVersionLoaded() const {
    return _titleDataManager && _titleDataManager->FetchedBuildVersion();
}

// The default is the reverse of the other checks: a missing app root or maintenance record counts
// as no maintenance and lets loading go on.
bool LoadingDialogContext::NotGameMaintenance() const {
    auto* root = Model::AppModel::InstanceIfAny();
    auto* maintenance = root ? root->GameMaintenance() : nullptr;
    return !maintenance || !maintenance->IsMaintenance;
}

}  // namespace Marvane::Contexts
