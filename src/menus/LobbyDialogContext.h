#pragma once

#include "app/dialogs/BaseDialogContext.h"

namespace Core::Managers {
class ShopManager;
}
namespace Marvane {
class DataManager;
class ResourcePanelManager;
class TutorialManager;
}  // namespace Marvane

namespace Marvane::Contexts {

// The hub screen of the menus, opened once loading has finished and on every return to the
// main menu. Its view names the buttons the currency bar aims its flying rewards at. Badges
// whose service is not in the registry read false.
class LobbyDialogContext : public Dialogs::BaseDialogContext {
public:
    // An unclaimed global-leaderboard season reward is waiting.
    bool HasLeaderboardReward() const { return _hasLeaderboardReward; }
    bool HasUnclaimedQuests() const { return _hasUnclaimedQuests; }
    bool HasUnclaimedAchievements() const { return _hasUnclaimedAchievements; }
    bool HasUnclaimedDailyRewards() const { return _hasUnclaimedDailyRewards; }
    // A free daily deal is waiting in the shop.
    bool HasUnclaimedFreeDeals() const { return _hasUnclaimedFreeDeals; }
    // The 3D driver beside the menu is shown; hidden in the tutorial.
    bool IsActiveDriverRenderer() const { return _isActiveDriverRenderer; }
    void SetIsActiveDriverRenderer(bool value);
    // The player-level widget is shown.
    bool IsActivePlayerProgress() const { return _isActivePlayerProgress; }
    void SetIsActivePlayerProgress(bool value);

    // Runs at the end of initialisation and whenever the lobby is the top screen again.
    void Enable() override;

    // The squad gate of play and training: at least 3 favourite karts; otherwise it opens the
    // complete-squad popup (confirming opens the kart screen) and answers false.
    bool IsSquadComplete();
    // Play: the wait screen searches a match.
    void OnMatchmakingButtonClick();
    // Training: the wait screen opens a single-player match with bots, without the queue.
    void OnTrainButtonClick();

    // Hidden whenever the lobby is enabled.
    Engine::GameObject* _trainingModeButton = nullptr;

#ifdef MARVANE_DEV_TOOLS
    // Developer switch of the server and client buttons; nothing in the game sets it.
    static inline bool ShowMultiplayerButtons = false;
    // Shown on each enable only while ShowMultiplayerButtons is on.
    Engine::GameObject* serverBtn = nullptr;
    Engine::GameObject* clientBtn = nullptr;
    // Closes the screens and hosts the gameplay scene in this app.
    void OnServerButtonClick();
    // Closes the screens and joins the gameplay scene as a client, out of the matchmaking queue.
    void OnClientButtonClick();
#endif

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetHasLeaderboardReward(bool value);
    void SetHasUnclaimedQuests(bool value);
    void SetHasUnclaimedAchievements(bool value);
    void SetHasUnclaimedDailyRewards(bool value);
    void SetHasUnclaimedFreeDeals(bool value);

    DataManager* _dataManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;

    bool _hasLeaderboardReward = false;
    bool _hasUnclaimedQuests = false;
    bool _hasUnclaimedAchievements = false;
    bool _hasUnclaimedDailyRewards = false;
    bool _hasUnclaimedFreeDeals = true;
    bool _isActiveDriverRenderer = true;
    bool _isActivePlayerProgress = true;
};

}  // namespace Marvane::Contexts
