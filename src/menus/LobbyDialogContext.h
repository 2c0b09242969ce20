#pragma once

#include <memory>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace Core::Managers {
class ShopManager;
}
namespace Engine {
class RectTransform;
}
namespace Model {
class User;
}
namespace Marvane::Dialogs {
class DialogManager;
}
namespace Marvane {
class AchievementManager;
class CalendarEventTicket;
class CountdownRealtimeSimple;
class DailyRewardsManager;
class DataManager;
class GameplayManager;
class PopUpManager;
class QuestManager;
class ResourcePanelManager;
class SceneManager;
class SoundManager;
class TutorialManager;
}  // namespace Marvane

namespace Marvane::Contexts {

class PlayerProgressContext;

// The hub screen of the menus, opened once loading has finished and on every return to the
// main menu: badges of waiting rewards, the buttons to every other menu, play and training
// behind the squad gate, the menu music, the tutorial's first steps, the day's event
// announcements and the flight of the last match's XP into the level widget. Its view names the
// buttons the currency bar aims its flying rewards at. Badges whose service is not in the
// registry read false.
class LobbyDialogContext : public Dialogs::BaseDialogContext {
public:
    // Seconds after the quests' expiration at which the lobby fetches them again.
    static constexpr double QUESTS_REFRESH_DELAY = 3;
    // The platform's "system setting" screen sleep time-out (-1 would keep the screen awake).
    static constexpr int SYSTEM_SLEEP_TIMEOUT = -2;
    // Seconds of game time before the menu music starts.
    static constexpr float MENU_MUSIC_DELAY = 0.5f;
    // Frames between enabling the lobby and the day's announcements.
    static constexpr int STARTUP_POPUPS_FRAMES = 3;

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

    // Template fields.
    // Started in array order when the lobby opens.
    std::vector<CalendarEventTicket*> eventTickets;
    PlayerProgressContext* playerProgressContext = nullptr;
    // Counts to the next quest refresh.
    CountdownRealtimeSimple* refreshSimpleCountdown = nullptr;
    // Where the XP flight starts.
    Engine::RectTransform* playBtn = nullptr;
    // Hidden whenever the lobby is enabled.
    Engine::GameObject* _trainingModeButton = nullptr;

    // Runs at the end of initialisation and whenever the lobby is the top screen again.
    void Enable() override;
    // Releases the subscriptions and the pending music, popup and flight calls.
    void Destroy() override;
    void OnDestroy() override;

    void SetScreenSleepTimeOut(int value);
    // The squad gate of play and training: at least 3 favourite karts; otherwise it opens the
    // complete-squad popup (confirming opens the kart screen) and answers false.
    bool IsSquadComplete();
    void UpdateModeButtonText() {}

    // Buttons.
    void OnPlayerProfileButtonClick();
    void OnDailyQuestButtonClick();
    void OnDailyRewardsButtonClick();
    // Only for a player with a backend id.
    void OnLeaderboardsButtonClick();
    void OnShopButtonClick();
    void OnInventoryButtonClick();
    void OnAchievementsButtonClick();
    void OnLevelProgressButtonClick();
    void OnCarButtonClick();
    void OnDriverButtonClick();
    void OnPilotButtonClick();
    // Play: the wait screen searches a match.
    void OnMatchmakingButtonClick();
    // Training: the wait screen opens a single-player match with bots, without the queue.
    void OnTrainButtonClick();
    void OnGameplayModeButtonClick();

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

    void Subscribe();
    void Unsubscribe();
    void OnQuestsFetched();
    bool DailyRewardsWaiting() const;
    void StartMenuMusic();
    void CheckTutorial();
    void StartStartupCalls();
    void FlyXp(int amount);
    void Open(Dialogs::DialogTypeId type, Dialogs::DialogStatePtr state = nullptr);

    SceneManager* _sceneManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    PopUpManager* _popUpManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    SoundManager* _soundManager = nullptr;
    QuestManager* _questManager = nullptr;
    AchievementManager* _achievementManager = nullptr;
    DataManager* _dataManager = nullptr;
    DailyRewardsManager* _dailyRewardsManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;

    ::Model::User* _listenedUser = nullptr;
    Engine::EventToken _questsToken = 0;
    Engine::EventToken _achievementsToken = 0;
    Engine::EventToken _dailyRewardsToken = 0;
    Engine::EventToken _dailyDealsToken = 0;
    Engine::EventToken _catalogToken = 0;
    Engine::EventToken _countdownToken = 0;

    Tweening::SequenceHandle _musicSequence;
    Engine::RoutineHandle _popupsCrt;
    Engine::RoutineHandle _flyingXPCrt;
    Engine::RoutineHandle _tutorialCrt;
    // Late calls check it, so a call that outlives the lobby is dropped.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    bool _hasLeaderboardReward = false;
    bool _hasUnclaimedQuests = false;
    bool _hasUnclaimedAchievements = false;
    bool _hasUnclaimedDailyRewards = false;
    bool _hasUnclaimedFreeDeals = true;
    bool _isActiveDriverRenderer = true;
    bool _isActivePlayerProgress = true;
};

}  // namespace Marvane::Contexts
