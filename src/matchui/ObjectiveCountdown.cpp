/*
 * Runs the objective's countdown on the HUD and switches it between a normal and a warning look.
 * Awake finds the services and has Register hook it to the round's objectives controller, at once
 * or when the round starts; Unregister takes the hooks off when the round finishes or the object
 * is destroyed. Status changes from that controller then drive the colour tween, the two feedback
 * effects and the looping sound. The callbacks hold a weak reference to _alive, so they do nothing
 * once OnDestroy has reset it.
 */
#include "matchui/ObjectiveCountdown.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "match/GameplayManager.h"
#include "match/ObjectivesController.h"
#include "matchui/FeedbackController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

void ObjectiveCountdown::Awake() {
    InitCountdown();
    _gameplayManager = OptionalService<GameplayManager>();
    _soundManager = OptionalService<SoundManager>();
    if (_gameplayManager == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    // A round already under way is joined directly instead of waiting for its start event.
    if (_gameplayManager->RoundStarted())
        Register();
    else
        _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe(
            [this, alive] {
                if (!alive.expired()) Register();
            },
            this);
    _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe(
        [this, alive](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
            if (!alive.expired()) Unregister();
        },
        this);
}

void ObjectiveCountdown::Register() {
    ObjectivesController* objectives = _gameplayManager->ObjectivesController();
    if (objectives == nullptr) return;
    Engine::Debug::Log("<color=magenta>Objective Countdown assigned!</color>");
    // Takes off the hooks of an earlier registration first, so registering again with the same
    // controller does not subscribe twice.
    Unregister();
    _objectives = objectives;
    std::weak_ptr<int> alive = _alive;
    objectives->OnObjectivesStopped.Subscribe(
        [this, alive] {
            if (!alive.expired()) StopTimeRunningOutSound();
        },
        this);
    objectives->OnObjectiveStatusChanged.Subscribe(
        [this, alive](Objective& objective) {
            if (!alive.expired()) OnObjectiveStatusChanged(objective);
        },
        this);
    objectives->SetObjectiveCountdown(this);
    // The start event has done its work once a controller was found. The early return above keeps
    // the subscription when there was none, so a later start can try again.
    _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
}

void ObjectiveCountdown::Unregister() {
    if (_objectives == nullptr) return;
    // The controller of a later scene entry replaced this one; only the one registered here is
    // told. Looked up again: the services may go before the scene does.
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    // The stored pointer is only compared here and is dereferenced after it matches the live
    // controller, since a replaced one may no longer exist.
    if (gameplay != nullptr && gameplay->ObjectivesController() == _objectives) {
        _objectives->OnObjectivesStopped.UnsubscribeOwner(this);
        _objectives->OnObjectiveStatusChanged.UnsubscribeOwner(this);
        // Another countdown may have taken the slot meanwhile, so only our own entry is cleared.
        if (_objectives->ObjectiveCountdown() == this) _objectives->SetObjectiveCountdown(nullptr);
    }
    _objectives = nullptr;
}

void ObjectiveCountdown::OnEnable() {
    // Resumes only a countdown that still had time left. The new start value comes from the
    // controller, not from the old count, and is rounded to whole seconds: 12.4 s left restarts at
    // 12.
    if (currentCountdown <= 0.0f || _gameplayManager == nullptr) return;
    ObjectivesController* objectives = _gameplayManager->ObjectivesController();
    if (objectives != nullptr && objectives->CurrentObjective() != nullptr)
        StartCountdown(Engine::Mathf::RoundToInt(objectives->GetRemainingDuration()));
    else
        Stop();
}

void ObjectiveCountdown::OnObjectiveStatusChanged(Objective& objective) {
    // The old tween would go on writing the text's colour against the new one.
    if (_colorTween) _colorTween->Kill();
    _colorTween.reset();
    // With changeViewTime at 15, an unreached zone warns at 14.9 s but not at exactly 15. Reaching
    // the zone takes the other branch and ends the warning.
    const bool runningOut = objective.type == Enumerators::ObjectiveType::ReachZone && !objective.isFulfilled &&
                            currentCountdown < changeViewTime;
    FeedbackController* feedback = FeedbackController::Instance();
    if (runningOut) {
        TweenColor(badClr);
        if (feedback != nullptr) {
            if (feedback->ZoneActivationFeedback != nullptr) feedback->ZoneActivationFeedback->Play();
            if (feedback->ObjectiveTimerFeedback != nullptr) feedback->ObjectiveTimerFeedback->Play();
        }
        // The status can change again while time runs out; the held handle keeps a second loop
        // from starting over the first.
        if (_timeRunningOutSound == nullptr && _soundManager != nullptr) {
            auto parameters = std::make_shared<SoundParameters>();
            parameters->Loop = true;
            if (const SoundSettings* settings = _soundManager->Settings())
                parameters->Priority = settings->priorities.ambientPriority;
            _timeRunningOutSound = _soundManager->PlaySound(SoundType::ObjectiveRunningOut, parameters);
        }
    } else {
        TweenColor(normalClr);
        if (feedback != nullptr) {
            if (feedback->ZoneActivationFeedback != nullptr) feedback->ZoneActivationFeedback->Stop();
            if (feedback->ObjectiveTimerFeedback != nullptr) feedback->ObjectiveTimerFeedback->Stop();
        }
        StopTimeRunningOutSound();
    }
}

void ObjectiveCountdown::TweenColor(Engine::Color to) {
    if (_countdownText == nullptr) return;
    _colorTween = Tweening::DOColor(_countdownText, to, 1.0f);
}

void ObjectiveCountdown::StopTimeRunningOutSound() {
    if (_timeRunningOutSound != nullptr) _timeRunningOutSound->Dispose(0.3f);
    // An empty handle makes IsTimeRunningOut false and lets the next warning start a new loop.
    _timeRunningOutSound.reset();
}

void ObjectiveCountdown::OnDestroy() {
    // Goes first, so that a callback arriving during the rest of the teardown is ignored.
    _alive.reset();
    Unregister();
    if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>()) {
        gameplay->OnRoundStarted.Unsubscribe(_roundStartedToken);
        gameplay->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    }
    if (_colorTween) _colorTween->Kill();
    _colorTween.reset();
    StopTimeRunningOutSound();
}

}  // namespace Marvane
