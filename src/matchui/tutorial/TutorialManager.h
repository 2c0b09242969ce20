#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Enumerators.h"
#include "app/IService.h"
#include "matchui/tutorial/TutorialEnumerators.h"
#include "matchui/tutorial/TutorialStage.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Core::Managers {
class ShopManager;
}
namespace Marvane::Dialogs {
class DialogManager;
}
namespace Model {
class UserStatisticsController;
}

namespace Marvane {

class AnalyticsManager;
class DataManager;
class GameplayManager;
class NotificationManager;
class SceneManager;
class TutorialClosedController;
class TutorialDriverRenderer;
class TutorialOverlayController;
class TutorialReplayCounter;
class TutorialRewardsController;
class TutorialSectionBase;
class TutorialStepsController;

// The tutorial service: the first-run tutorial and its later lessons. It holds the one current
// stage, starts, completes and chains the sections, shows the tutorial message popup, owns the
// controllers the sections use, and raises the stage events analytics and screens follow.
// IsTutorial is where the rest of the game asks whether a tutorial runs. Main thread only.
class TutorialManager : public Marvane::IService {
public:
    using StageEvent = Engine::Event<TutorialManager*, std::optional<TutorialSectionType>, std::optional<TutorialStepId>>;
    using SectionTable = std::map<TutorialSectionType, std::unique_ptr<TutorialSectionBase>>;

    // A player level index: the perks lesson is never offered below it.
    static constexpr std::int32_t LEVEL_FOR_PERKS_TUTORIAL = 3;
    static constexpr Enumerators::KartId KART_FOR_PERKS_TUTORIAL = Enumerators::KartId::SportKart1;
    static constexpr Enumerators::KartId KART_FOR_GARAGE_TUTORIAL = Enumerators::KartId::OffTrackKart1;
    static constexpr const char* DRIVER_RENDERER_PATH = "Tutorial/TutorialDriverRenderer";
    // The inventory item whose presence marks the first-run tutorial as completed.
    static constexpr const char* COMPLETION_ITEM_ID = "LootboxTutorial";
    static constexpr const char* TAP_TO_CONTINUE_KEY = "tutorial_text_tap_to_continue";

    TutorialManager();
    ~TutorialManager() override;

    Engine::Event<> OnStopped;
    // True while a tutorial message is open.
    Engine::Event<bool> OnMessageStatusChanged;
    // The manager passes the section and no step; the step events pass both.
    StageEvent OnStageStarted;
    StageEvent OnStageCompleted;

    // Takes its services, creates its controllers and the stage, subscribes, and builds and
    // initialises the section table.
    void Init() override;
    // Unsubscribes (from the application root and the statistics only while they exist) and
    // disposes the replay counter and the closed-tutorial tracker.
    void Dispose() override;
    // After a sign-out: a new replay counter and closed-tutorial tracker for the current player,
    // and fresh subscriptions.
    void Reset();

    // The lobby's first-run entry: nothing on the match server, with the start flag off, once
    // completed, or while the gameplay lesson is current; otherwise the nickname lesson.
    void TryStartFirstTutorial();
    // The whole tutorial again from the nickname lesson, with the guide renderer.
    void Start();
    void ChangeTutorialSection(TutorialSectionType section, TutorialStageState state);
    // Reports `completedStage`; unless `nextStage` is None, starts it. IsTutorial stays set.
    void CompleteStage(TutorialSectionType completedStage, TutorialSectionType nextStage);
    void Stop();
    // Opens the tutorial message popup with an already translated text; `callback` runs after
    // it was dismissed. While SkipState is set nothing opens and the callback never runs.
    void ShowMessage(const std::string& message, std::function<void()> callback, bool disablePrevious = true,
                     bool closeAllDialogs = true);
    void SetUpTutorialDriver();
    void SkipGameplayTutorial();
    // The inventory holds "LootboxTutorial"; false before the inventory is loaded.
    bool IsTutorialCompleted() const;
    bool IsPerksTutorialDone() const;
    void SetRewardsAsClaimed() { _claimedDailyRewards = true; }
    void SetRewardsAsReceived() { _receivedDailyRewards = true; }

    bool IsTutorial() const { return _isTutorial; }
    void SetIsTutorial(bool value) { _isTutorial = value; }
    bool SkipState() const { return _skipState; }
    void SetSkipState(bool value) { _skipState = value; }
    bool ClaimedDailyRewards() const { return _claimedDailyRewards; }
    void SetClaimedDailyRewards(bool value) { _claimedDailyRewards = value; }
    bool ReceivedDailyRewards() const { return _receivedDailyRewards; }
    void SetReceivedDailyRewards(bool value) { _receivedDailyRewards = value; }

    TutorialStage& CurrentTutorialStage() { return _stage; }
    const TutorialStage& CurrentTutorialStage() const { return _stage; }
    TutorialOverlayController* OverlayController() const { return _overlayController.get(); }
    TutorialRewardsController* RewardsController() const { return _rewardsController.get(); }
    TutorialStepsController* StepsController() const { return _stepsController.get(); }
    // None while no guide renderer exists.
    TutorialDriverRenderer* DriverRenderer() const { return _driverRenderer.Get(); }
    TutorialReplayCounter* ReplayCounter() const { return _replayCounter.get(); }
    TutorialClosedController* ClosedController() const { return _closedController.get(); }
    // In the fixed order SetNickname .. LevelProgress.
    const SectionTable& Sections() const { return _sections; }

protected:
    bool _isTutorial = false;
    SectionTable _sections;

private:
    void SubscribeToEvents();
    void UnsubscribeFromEvents();
    void CreateCompanions();
    void DisposeCompanions();
    void OnStatisticsChanged();

    bool _claimedDailyRewards = false;
    bool _receivedDailyRewards = false;
    bool _skipState = false;
    TutorialStage _stage;
    std::unique_ptr<TutorialOverlayController> _overlayController;
    std::unique_ptr<TutorialRewardsController> _rewardsController;
    std::unique_ptr<TutorialStepsController> _stepsController;
    Engine::Ref<TutorialDriverRenderer> _driverRenderer;
    std::unique_ptr<TutorialReplayCounter> _replayCounter;
    std::unique_ptr<TutorialClosedController> _closedController;

    NotificationManager* _notificationManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    // A scene component: gone before this service when the core scene goes first.
    Engine::Ref<DataManager> _dataManager;
    AnalyticsManager* _analyticsManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    // The statistics controller subscribed to; the data service replaces it at every sign-out.
    ::Model::UserStatisticsController* _statistics = nullptr;
    bool _subscribed = false;
    // A message popup's OK action may run after this service was disposed; it checks first.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
