/*
 * Replaces the normal match reward by a local one while the tutorial runs in single-player mode.
 * One guard decides the result; behind it the marker item, the statistics and the player reload
 * are independent, and a missing service skips just its own part.
 */
#include "matchui/tutorial/TutorialRewardsController.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkManager.h"

namespace Marvane {

TutorialRewardsController::TutorialRewardsController()
    : _userAuthenticationManager(OptionalService<UserAuthenticationManager>()),
      _tutorialManager(OptionalService<TutorialManager>()),
      _dataManager(OptionalService<DataManager>()),
      _shopManager(OptionalService<Core::Managers::ShopManager>()) {}

bool TutorialRewardsController::GiveSinglePlayerRewards() {
    NetworkManager* network = NetworkManager::Instance();
    if (!_tutorialManager || !_tutorialManager->IsTutorial() || _tutorialManager->ReceivedDailyRewards() || !network ||
        !network->IsSinglePlayer())
        return false;
    // Set ahead of the work below, so a second call in the same run returns false even if a
    // service was absent.
    _tutorialManager->SetReceivedDailyRewards(true);

    GameBackend::ItemInstance marker;
    marker.ItemId = TutorialManager::COMPLETION_ITEM_ID;
    if (_shopManager) _shopManager->AddLocalInventoryItem(std::move(marker));

    DataManager* data = _dataManager.Get();
    if (data && data->UserStatistics()) data->UserStatistics()->SendDataToServer();
    if (_userAuthenticationManager) {
        std::weak_ptr<int> alive = _alive;
        Engine::Ref<DataManager> dataRef = _dataManager;
        _userAuthenticationManager->GetPlayerCombinedInfo(
            [alive, dataRef](const GameBackend::GetPlayerCombinedInfoResultPayload& info) {
                if (alive.expired()) return;
                // The data service and its user are looked up again, since the reply goes to
                // whoever is current when it arrives.
                if (DataManager* d = dataRef.Get(); d && d->CurrentUser()) d->CurrentUser()->UpdateData(info);
            });
    }
    return true;
}

}  // namespace Marvane
