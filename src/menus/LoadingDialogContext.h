#pragma once

#include <functional>
#include <vector>

#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"

namespace Core::Managers {
class ShopManager;
}

namespace Marvane {
class AchievementManager;
class DataManager;
class Preloader;
class QuestManager;
class TitleDataManager;
}  // namespace Marvane

namespace Marvane::Contexts {

// The client's first screen after sign-in: its bar waits until everything the menus need has
// arrived from the backend, then runs the caller's completion (after sign-in: the main scene and
// the lobby). The three "tried to load" conditions hold after a failed load too, so a failed
// quest, deal or achievement load does not keep the player here.
class LoadingDialogContext : public Dialogs::BaseDialogContext {
public:
    Preloader* preloader = nullptr;
    std::vector<LocalizedText> localizedTexts;

    // Registers the readiness conditions (none on the dedicated match server) and starts the bar.
    void LoadPreloader(std::function<void()> onComplete);

    // The readiness conditions, in the order they are registered.
    bool LoggedInToBackend() const;
    bool UserStatisticsLoaded() const;
    bool UserQuestsLoaded() const;
    bool DailyDealsLoaded() const;
    bool AchievementsLoaded() const;
    bool UserInventoryLoaded() const;
    bool StoreItemsLoaded() const;
    bool MinBuildVersionLoaded() const;
    bool NotGameMaintenance() const;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    // Every entry with a widget and a key shows its translation.
    void UpdateLocalization() override;

private:
    DataManager* _dataManager = nullptr;
    QuestManager* _questManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    AchievementManager* _achievementManager = nullptr;
    TitleDataManager* _titleDataManager = nullptr;
};

}  // namespace Marvane::Contexts
