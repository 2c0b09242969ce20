#pragma once

#include <memory>

#include "platform/engine/Object.h"

namespace Core::Managers {
class ShopManager;
}

namespace Marvane {

class DataManager;
class TutorialManager;
class UserAuthenticationManager;

// The local reward of the single-player tutorial match.
class TutorialRewardsController {
public:
    // Takes its services from the registry.
    TutorialRewardsController();

    // Called first when a match hands out its rewards; true means the tutorial reward was given
    // and the normal report is skipped. Only in a running tutorial, once, in single-player mode:
    // the completion item joins this client's own inventory list (the backend is not asked to
    // grant it), the statistics are sent and the whole player is reloaded into the mirror.
    bool GiveSinglePlayerRewards();

private:
    UserAuthenticationManager* _userAuthenticationManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    Engine::Ref<DataManager> _dataManager;
    Core::Managers::ShopManager* _shopManager = nullptr;
    // The reload's reply may come after this controller is gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
