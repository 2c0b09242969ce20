#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "matchui/tutorial/TutorialSectionBase.h"
#include "matchui/tutorial/TutorialStep.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class DataManager;
class GameplayManager;
class ItemGiver;
class KartManager;
class NotificationManager;
class SceneManager;
class TutorialObjects;
class TutorialStepsController;
class WZStation;
class WZStationDialogContext;
class WZStationSettings;

// The match lesson: a single-player tutorial match hosted in the app, scripted in nine steps on
// the tutorial step list. It freezes and frees the own kart, spawns the weapon pickup and the
// opponent, opens the gates and moves the hint arrow as the player goes, and ends the match
// with a closing message once the loot box is taken.
class TutorialSectionGameplay : public TutorialSectionBase {
public:
    // Scene units between the own kart and the opponent that count as in reach.
    static constexpr float SHOOTING_DISTANCE = 130;
    static constexpr int STEP_COUNT = 9;

    // What one build of the list keeps; a rebuild makes a new one and the old one's hooks and
    // timers go with it, so nothing of an earlier build acts on the restarted lesson.
    struct Build {
        Engine::Ref<TutorialObjects> objects;
        Engine::Ref<WZStation> station;
        // The opponent; none until the weapon step spawned it.
        Engine::Ref<TarnwellKartPhysics::Kart> bot;
        Engine::Ref<ItemGiver> weaponGiver;
        Engine::Ref<WZStationDialogContext> stationDialog;
        // The station dialog's settings, kept while the dialog may read them.
        std::shared_ptr<WZStationSettings> stationSettings;
        std::vector<TutorialStepPtr> steps;
        float shootingDistance = SHOOTING_DISTANCE;
        bool nitroUsed = false;
        bool lootboxCollected = false;
        bool nitroSelected = false;
        // The delayed calls of this build: the drive after the shooting step, the stop at the
        // station and the completion after leaving it.
        Tweening::SequenceHandle letDriveCall;
        Tweening::SequenceHandle stationStopCall;
        Tweening::SequenceHandle leaveCompleteCall;
        // Undo every subscription the build's steps made.
        std::vector<std::function<void()>> unhooks;
        bool stopped = false;
    };

    ~TutorialSectionGameplay() override;

    void Init() override;
    void Dispose() override;
    void Start() override;

    void InitGameplaySteps();
    void RestartGameplaySteps();
    // A new status for the own kart for `duration` seconds (-1: no restore).
    void SetMyKartState(bool invincible, bool canMove, float duration);
    void SetObjectiveArrowState(bool visible);

    void SceneChangeCompleteHandler();
    void RoundStartedHandler();
    void RoundFinishedHandler();
    void KartRevivedHandler(TarnwellKartPhysics::Kart* kart);
    void OnStepCompletedHandler(const TutorialStepPtr& step);
    void AllStepsCompletedHandler();

    // The current build; none before the first and after the lesson ended.
    const Build* CurrentBuild() const { return _build.get(); }

protected:
    NotificationManager* _notificationManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    DataManager* _dataManager = nullptr;
    KartManager* _kartManager = nullptr;

private:
    using BuildPtr = std::shared_ptr<Build>;
    using WeakBuild = std::weak_ptr<Build>;

    TarnwellKartPhysics::Kart* MyKart() const;
    // The three operations of a stop, in order.
    void StopMyKart();
    // The can-move flag of the current status set in place.
    void LetMyKartDrive(bool alsoNewStatus);
    void OpenGate(Build& build, int index);
    void UpdateHintArrow(Build& build, const TutorialStep& step);
    // The build may still act: it is the current one and was not stopped.
    bool Live(const WeakBuild& build) const;
    static void Complete(TutorialStep& step);
    // Kills the build's timers and drops its hooks.
    void StopBuild();
    // A message through the tutorial service, closing the open screens only when asked.
    void Message(const char* key, std::function<void()> callback, bool closeAllDialogs = true);
    void ShowText(const std::string& text, std::function<void()> callback, bool closeAllDialogs = true);
    std::string Text(const char* key) const;
    void SubscribeSceneAndRound();
    void UnsubscribeSceneAndRound();
    void UnsubscribeRevive();
    void SubscribeSteps(TutorialStepsController& steps);
    void UnsubscribeSteps();

    void StartUseJoystick(const WeakBuild& weak);
    void StartPickUpWeapon(const WeakBuild& weak);
    void StartGetToTarget(const WeakBuild& weak);
    void StartShootOpponent(const WeakBuild& weak);
    void OnFirstShot(const WeakBuild& weak);
    void CompleteShootOpponent(const WeakBuild& weak);
    void StartWZStation(const WeakBuild& weak);
    void OnStationEntered(const WeakBuild& weak);
    void StartPickUpNitro(const WeakBuild& weak);
    void OnNitroSelected(const WeakBuild& weak);
    void OnLeftStation(const WeakBuild& weak);
    void StartUseNitro(const WeakBuild& weak);
    void StartReachZone(const WeakBuild& weak);
    void StartPickUpLootbox(const WeakBuild& weak);
    void CompletePickUpLootbox(const WeakBuild& weak);

    BuildPtr _build;
    bool _sceneSubscribed = false;
    Engine::EventToken _sceneToken = 0;
    Engine::EventToken _roundStartToken = 0;
    Engine::EventToken _roundFinishToken = 0;
    Engine::EventToken _reviveToken = 0;
    bool _stepsSubscribed = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
